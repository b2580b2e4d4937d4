// Keeps the windows of the menus shown through it and takes them down on request or when it goes.
#include "kit/OpenMenus.h"

#include <algorithm>

namespace zuna
{

namespace
{
// Repaints `control` once `modal` has left its modal state; if the control is then still blocked, by a modal window
// opened by what closed this one, waits for that one in turn. Looked at once the framework has run every
// completion of the closed window, since one of those may open the next.
void repaintWhenClosed (juce::Component& modal, juce::Component::SafePointer<juce::Component> control)
{
    juce::ModalComponentManager::getInstance()->attachCallback (
        &modal, juce::ModalCallbackFunction::create (
                    [control] (int)
                    {
                        juce::MessageManager::callAsync (
                            [control]
                            {
                                auto* shownAt = control.getComponent();
                                if (shownAt == nullptr)
                                    return;
                                shownAt->repaint();
                                if (shownAt->isCurrentlyBlockedByAnotherModalComponent())
                                    if (auto* next = juce::Component::getCurrentlyModalComponent())
                                        repaintWhenClosed (*next, control);
                            });
                    }));
}
} // namespace

OpenMenus::~OpenMenus()
{
    closeAll();
}

void OpenMenus::open (juce::Component& control, const std::function<void()>& showMenu)
{
    windows.erase (std::remove_if (windows.begin(), windows.end(),
                                   [] (const auto& window) { return window.getComponent() == nullptr; }),
                   windows.end());

    // The framework creates the menu's window and makes it the topmost modal component before it returns.
    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto modalBefore = modal.getNumModalComponents();
    showMenu();
    if (modal.getNumModalComponents() > modalBefore)
    {
        auto* window = juce::Component::getCurrentlyModalComponent();
        windows.emplace_back (window);
        repaintWhenClosed (*window, &control);
    }
}

void OpenMenus::closeAll()
{
    for (auto& safe : windows)
    {
        if (auto* window = safe.getComponent())
        {
            // A menu given its owner's look-and-feel must not keep it: the window lives on until the framework
            // deletes it.
            window->setLookAndFeel (nullptr);
            // Escape is the framework's own dismissal of a menu, its submenus with it; PopupMenu offers no other for
            // one menu.
            window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            if (auto* hidden = safe.getComponent())
                hidden->removeFromDesktop();
        }
    }
    windows.clear();
}

} // namespace zuna
