// The framework's popup menu windows as tests see them, and waiting until the framework has finished with a closed
// menu or dialog: it deletes the window once the window's result has been delivered.
#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testmenus
{
struct MenuWindows
{
    int onDesktop = 0; // shown or hidden, not yet deleted
    int shown = 0;
    juce::Component* first = nullptr; // the first one shown (the top-level menu when no submenu is open)
};

inline MenuWindows menuWindows()
{
    MenuWindows found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu")
        {
            ++found.onDesktop;
            if (c->isVisible())
            {
                ++found.shown;
                if (found.first == nullptr)
                    found.first = c;
            }
        }
    return found;
}

template <typename WindowType> bool deletedByTheFramework (const juce::Component::SafePointer<WindowType>& window)
{
    return testloop::pumpUntil ([&] { return window == nullptr; });
}
} // namespace testmenus
