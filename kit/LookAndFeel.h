// The kit's look-and-feel: Poppins fonts and the kit's colours for the framework's own widgets,
// the kit's button body, and every rotary slider drawn as the kit's knob.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zuna
{

// Button properties read by the look-and-feel: "primary" (true: accent style), "dark" (present:
// dark plain style with white text). Slider property "bipolar" (present): knob arcs from the top.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::Font getLabelFont (juce::Label& label) override;

    // Alert windows: bold title, regular message and text fields (the framework's defaults would resolve through the
    // process-wide default look-and-feel, which a plug-in must leave alone).
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};

// Writes the current theme's colours and the current main accent into the look-and-feel's colour table.
void applyPalette (juce::LookAndFeel_V4& lookAndFeel);

// A new look-and-feel with the current theme's colour table, for a window that lives apart from any editor; whoever
// shows the window keeps it for as long as the window uses it.
std::unique_ptr<juce::LookAndFeel> makeLookAndFeel();

} // namespace zuna
