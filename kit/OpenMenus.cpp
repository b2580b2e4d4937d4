// Keeps the windows of the menus shown through it and takes them down on request or when it goes.
#include "kit/OpenMenus.h"

#include <algorithm>

namespace zuna
{

OpenMenus::~OpenMenus()
{
    closeAll();
}

void OpenMenus::open (const std::function<void()>& showMenu)
{
    windows.erase (std::remove_if (windows.begin(), windows.end(),
                                   [] (const auto& window) { return window.getComponent() == nullptr; }),
                   windows.end());

    // The framework creates the menu's window and makes it the topmost modal component before it returns.
    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto modalBefore = modal.getNumModalComponents();
    showMenu();
    if (modal.getNumModalComponents() > modalBefore)
        windows.emplace_back (juce::Component::getCurrentlyModalComponent());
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
