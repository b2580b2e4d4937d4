// The editor's top bar: the maker's logo at the left, the brand lettering and tag line in a tab at the
// centre, and the preset box, preset arrows, theme switch and menu button at the right.
#pragma once

#include "IconButton.h"
#include "PresetBox.h"
#include "ThemeToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

class Header : public juce::Component
{
public:
    // title: the product name; only its text after the first "-" is drawn from it.
    Header (juce::String title, juce::String subtitle);
    ~Header() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Public so the owner can wire their callbacks and set the preset name.
    PresetBox presetBox;
    IconButton prevButton{IconButton::previous};
    IconButton nextButton{IconButton::next};
    IconButton menuButton{IconButton::menu};
    ThemeToggle themeToggle;

private:
    void paintLogo (juce::Graphics& g);
    void paintBrand (juce::Graphics& g, float cx);

    juce::String title;
    juce::String subtitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

// The light-theme copy of the logo: each pixel keeps its hue and alpha, takes 1.4 times its
// saturation (at most 1) and 0.55 of its brightness.
juce::Image makeLightThemeLogo (const juce::Image& logo);

} // namespace zuna
