// The popup menus one owner has open, closed at once when the owner goes: the framework itself notices that a
// menu's target was deleted only on a later timer or focus change, or never while another program has the focus.
// The control a menu was opened from is painted again when the menu closes: behind a modal menu it gets no mouse
// exit, so it would keep showing the hover it had.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zuna
{

class OpenMenus
{
public:
    OpenMenus() = default;
    ~OpenMenus();

    // Runs `showMenu`, which shows one menu asynchronously (PopupMenu::showMenuAsync) from `control`, and keeps the
    // menu's window. When the menu closes, whatever its result, `control` repaints, showing its hover as the mouse
    // is then; and again when a window that the menu's choice opened modal over it (a dialog) closes.
    void open (juce::Component& control, const std::function<void()>& showMenu);

    // Dismisses every menu shown here that is still open, with its submenus, and takes their windows off the
    // screen before returning. Each result arrives later as 0, as for a menu closed with Escape.
    void closeAll();

private:
    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (OpenMenus)
};

} // namespace zuna
