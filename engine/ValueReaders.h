// Readers of the float parameters' value texts: text typed in a host, or read back from a text the parameter showed,
// turned into a value. Pure functions, safe on any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Each reader takes the number at the start of the text in the parameter's own unit, with or without that unit, in
// any letter case and spacing, with an ASCII hyphen or a minus sign; nothing when the text holds no number.
std::optional<float> readFrequency (const juce::String& text); // Hz; "k" or "kHz" after the number for kilohertz
std::optional<float> readOctaves (const juce::String& text);
std::optional<float> readPercent (const juce::String& text);
std::optional<float> readReduction (const juce::String& text); // dB of reduction, with or without the minus sign
std::optional<float> readSpeed (const juce::String& text);     // also the names "SLOW", "MEDIUM" and "FAST"

using ValueReader = std::optional<float> (*) (const juce::String&);
using ValueText = juce::String (*) (float, int);

// The value a parameter takes for a text: what `read` finds, clamped to the range and put on its steps, or
// `defaultValue` when the text holds no number. A text that `show` gives for some step reads back to the nearest
// step that shows it: the number in a rounded text can lie just outside its own text ("10.00 kHz" is shown only below
// 10 kHz, where two decimals are used).
float valueForText (const juce::String& text, ValueReader read, ValueText show,
                    const juce::NormalisableRange<float>& range, float defaultValue);
