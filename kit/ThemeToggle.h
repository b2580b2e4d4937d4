// The header's dark/light switch: every release flips the process-wide theme, records it in the
// theme file and then tells the owner, which repaints.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zuna
{

class ThemeToggle : public juce::Component
{
public:
    ThemeToggle();
    ~ThemeToggle() override;

    void paint (juce::Graphics& g) override;
    // Acts on every release, wherever it ends; does not repaint itself.
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeToggle)
};

} // namespace zuna
