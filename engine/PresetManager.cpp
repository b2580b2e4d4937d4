#include "engine/PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& s, std::vector<FactoryPreset> presets)
    : state (s), factoryPresets (std::move (presets))
{
}

bool PresetManager::isExcluded (const juce::String& parameterId) const
{
    return excludedIds.contains (parameterId);
}

void PresetManager::setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter.endChangeGesture();
}

void PresetManager::applyFactoryPreset (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size())
        return;

    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || isExcluded (ranged->getParameterID()))
            continue;

        const auto& range = ranged->getNormalisableRange();
        const auto plainDefault =
            range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, ranged->getDefaultValue())));
        setPlainValue (*ranged, plainDefault);
    }

    const auto& preset = factoryPresets[(size_t) index];
    for (const auto& [id, value] : preset.values)
        if (auto* parameter = state.getParameter (id))
            setPlainValue (*parameter, value);

    currentName = preset.name;
}
