/*
 * Turns parameter values into display text; the two-argument functions ignore the requested
 * length, so the text may be longer.
 */
#include "engine/ValueTexts.h"

juce::String formatFrequency (float hz)
{
    // 12500 becomes "12.5 kHz" and 1250 becomes "1.25 kHz".
    if (hz >= 10000.0f)
        return juce::String ((double) (hz / 1000.0f), 1) + " kHz";
    if (hz >= 1000.0f)
        return juce::String ((double) (hz / 1000.0f), 2) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String formatDecibels (float db)
{
    // Zeroing these values also drops their sign, so -0.03 shows no minus.
    constexpr float zeroBelow = 0.05f;
    if (std::abs (db) < zeroBelow)
        db = 0.0f;

    const juce::String magnitude ((double) std::abs (db), 0);
    const juce::String sign = db < 0.0f ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"))
                              : db > 0.0f ? juce::String ("+")
                                          : juce::String();
    return sign + magnitude + " dB";
}

juce::String frequencyText (float value, int)
{
    return formatFrequency (value);
}

juce::String octaveText (float value, int)
{
    return juce::String ((double) value, 2) + " oct";
}

juce::String percentText (float value, int)
{
    return juce::String (juce::roundToInt (value)) + " %";
}

// Negated, so a value of 12 is shown with a minus sign.
juce::String rangeText (float value, int)
{
    return formatDecibels (-value);
}

juce::String speedText (float value, int)
{
    // A boundary belongs to the upper word: 34 is MEDIUM, 67 is FAST.
    if (value < 34.0f)
        return "SLOW";
    if (value < 67.0f)
        return "MEDIUM";
    return "FAST";
}
