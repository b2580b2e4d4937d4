// The preset model: factory presets, the current preset name and moving the parameters to a preset.
#pragma once

#include "engine/FactoryPreset.h"
#include <juce_audio_processors/juce_audio_processors.h>

class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, std::vector<FactoryPreset> factoryPresets);

    void applyFactoryPreset (int index);
    bool isExcluded (const juce::String& parameterId) const;
    static void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue);

    juce::StringArray excludedIds;
    juce::AudioProcessorValueTreeState& state;
    const std::vector<FactoryPreset> factoryPresets;
    juce::String currentName { "Default" };
};
