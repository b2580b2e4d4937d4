// The popup menus one owner has open, closed at once when the owner goes: the framework itself notices that a
// menu's target was deleted only on a later timer or focus change, or never while another program has the focus.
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

    // Runs `showMenu`, which shows one menu asynchronously (PopupMenu::showMenuAsync), and keeps the menu's window.
    void open (const std::function<void()>& showMenu);

    // Dismisses every menu shown here that is still open, with its submenus, and takes their windows off the
    // screen before returning. Each result arrives later as 0, as for a menu closed with Escape.
    void closeAll();

private:
    std::vector<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (OpenMenus)
};

} // namespace zuna
