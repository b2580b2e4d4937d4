// The editor's way to write and read a parameter's plain value by its id.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Snaps and clamps `plainValue` through the parameter's range and sends it to the host, without a change
// gesture (callers that want one wrap the call). An id without a parameter is ignored.
void setParamById (juce::AudioProcessorValueTreeState& apvts, const juce::String& id, float plainValue);

// The parameter's current plain value, from the store's atomic raw value; 0 for an id without a parameter.
float getParamById (const juce::AudioProcessorValueTreeState& apvts, const juce::String& id);
