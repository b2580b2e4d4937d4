// The reduction readout: a glowing letter "S" that brightens with the current reduction relative to
// "range", the reduction in dB under it and the caption "dB NOW". It only paints what the tick stores.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SGlyph : public juce::Component
{
public:
    SGlyph();

    void paint (juce::Graphics& g) override;

    // Radius and colour of the glow around the letter for a level of 0 .. 1.
    static int glowRadius (float level);
    static juce::Colour glowColour (float level);
    // Top colour of the letter's gradient: the main accent brightened by a quarter of the level.
    static juce::Colour letterTopColour (float level);

    // The value line as drawn: "0.0" at or below the threshold, otherwise minus sign and one decimal.
    juce::String valueText() const;
    juce::Colour valueColour() const;

    float level = 0.0f;       // reduction / max ("range", 1), 0 .. 1
    float reductionDb = 0.0f; // smoothed reduction, positive dB

    static constexpr float shownThresholdDb = 0.05f;
    static constexpr float letterTop = 8.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SGlyph)
};
