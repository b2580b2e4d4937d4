// Value texts of the float parameters, and the frequency and decibel formatters the editor shares.
#pragma once

#include <juce_core/juce_core.h>

juce::String formatFrequency (float hz);
juce::String formatDecibels (float db);

juce::String frequencyText (float value, int maximumLength);
juce::String octaveText (float value, int maximumLength);
juce::String percentText (float value, int maximumLength);
juce::String rangeText (float value, int maximumLength);
juce::String speedText (float value, int maximumLength);
