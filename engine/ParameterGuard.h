// Keeps every parameter of a processor at a normalised value that is a number within 0..1, whatever a host sends:
// the framework's wrappers pass a host's value on as it is.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class ParameterGuard : private juce::AudioProcessorListener
{
public:
    // Create it in the processor's constructor, after the parameters and before any other listener: the processor
    // calls its listeners last-added first, so the guard's correction is what every listener sees last.
    explicit ParameterGuard (juce::AudioProcessor& processor);
    ~ParameterGuard() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    const int numParameters;
    std::unique_ptr<std::atomic<float>[]> lastValid; // per parameter, the last value that was a number in 0..1

    JUCE_DECLARE_NON_COPYABLE (ParameterGuard)
};
