// The kit's segmented switch for a choice parameter: a row of equal segments, one per label, with the
// current choice highlighted. It changes the parameter only by a complete gesture on a release inside it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zuna
{

class Segmented : public juce::Component
{
public:
    // The parameter's plain values must be the segment indexes 0 to labels.size() - 1. An id that
    // names no parameter gives a switch that highlights the first segment and ignores clicks.
    Segmented (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::StringArray labels);
    ~Segmented() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::StringArray labels;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    int selected = 0; // written only by the attachment's callback

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
};

} // namespace zuna
