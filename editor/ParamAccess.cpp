// Plain-value access to the parameter store by id.
#include "editor/ParamAccess.h"

// Looks the parameter up by id on each call; writes convert plain units to the 0 to 1 value the
// host call takes, reads need no conversion.
void setParamById (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plainValue)
{
    if (auto* parameter = apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float getParamById (const juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    if (const auto* raw = apvts.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}
