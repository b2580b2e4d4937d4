// A square header button that draws a left chevron, a right chevron or a gear and reports a click
// released inside it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zuna
{

class IconButton : public juce::Component
{
public:
    enum Kind
    {
        previous = 0,
        next = 1,
        menu = 2
    };

    // Any kind other than previous and menu draws the right chevron.
    explicit IconButton (int kind);
    ~IconButton() override;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    int kind = next;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace zuna
