// The kit's labelled rotary control: a 270-degree knob bound to one parameter by id, with its caption
// and value text underneath and optional range labels beside its bottom.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace zuna
{

class Knob : public juce::Component
{
public:
    using ValueToText = std::function<juce::String (float)>;

    // An id that names no parameter leaves the slider unbound, with no double-click return value.
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption,
          int diameter, ValueToText valueToText = {}, const juce::String& minLabel = {},
          const juce::String& maxLabel = {});
    ~Knob() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool isLarge() const;
    juce::String valueText() const;

    juce::Slider slider;
    juce::RangedAudioParameter* parameter = nullptr;
    // Declared after the slider so it detaches before the slider goes.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String caption;
    ValueToText valueToText;
    juce::String minLabel;
    juce::String maxLabel;
    int diameter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace zuna
