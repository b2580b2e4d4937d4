// The kit's vertical segment meter with its caption: a level meter fills upward along the accent ramp
// with a peak marker, a gain-reduction meter fills downward in amber. Its owner supplies the values.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

class Meter : public juce::Component
{
public:
    enum Kind
    {
        level = 0,
        gainReduction = 1
    };

    // Transparent to the mouse, so clicks reach whatever lies below.
    Meter (int kind, const juce::String& caption);
    ~Meter() override;

    // Level 0..1 and peak -1..1 (0 or less: no marker), both limited. Stores and repaints only when
    // one of them moved by more than the repaint threshold since the last stored pair.
    void setLevels (float newLevel, float newPeak);

    void paint (juce::Graphics& g) override;

private:
    int kind = level;
    juce::String caption;
    float levelValue = 0.0f;
    float peakValue = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

// A linear gain as a 0..1 meter height above floorDb (a negative number of decibels).
float gainToMeterProportion (float gain, float floorDb);

} // namespace zuna
