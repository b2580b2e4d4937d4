// The nine factory presets, also offered to the host as programs.
#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values; // "freq", "width", "amount", "range", "speed", "mode"
};

FactoryPreset makeFactoryPreset (const juce::String& name, float freq, float width, float amount, float range,
                                 float speed, float mode);

std::vector<FactoryPreset> createFactoryPresets();
