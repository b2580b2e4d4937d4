// The kit's on/off switch for a boolean parameter: a pill track with a round thumb and a caption to
// its right. It changes the parameter only by a complete gesture on a release inside it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zuna
{

class Toggle : public juce::Component
{
public:
    // An id that names no parameter gives a switch that shows off and ignores clicks.
    Toggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption);
    ~Toggle() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String caption;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool on = false; // written only by the attachment's callback

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};

} // namespace zuna
