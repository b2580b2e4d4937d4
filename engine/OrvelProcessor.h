// The plug-in's audio processor: buses, parameters, programs, state and the de-essing engine.
#pragma once

#include "engine/DeEsserEngine.h"
#include "engine/ParameterGuard.h"
#include "engine/PresetManager.h"
#include <juce_audio_processors/juce_audio_processors.h>

// Parameter changes reach the sound by polling: beginBlock copies the values into the engine at
// the start of a block, on the audio thread, so neither the editor nor a preset has to call the
// engine.
class OrvelProcessor : public juce::AudioProcessor
{
public:
    OrvelProcessor();
    ~OrvelProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    // Looked up from the current preset name on each call; a name that matches no factory preset,
    // such as a user preset's, gives 0.
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Declared ahead of presets and the pointers below because members are built in declaration
    // order: presets takes a reference to this store, and each pointer is asked from it by id.
    juce::AudioProcessorValueTreeState apvts;
    PresetManager presets;
    DeEsserEngine engine;

    // These point at the store's own atomics, fetched once so that the audio thread needs no
    // lookup by id. They carry plain units: Smooth at 58 is read as 58 and scaled to 0.58 by
    // beginBlock.
    std::atomic<float>* const freqParam;
    std::atomic<float>* const widthParam;
    std::atomic<float>* const amountParam;
    std::atomic<float>* const rangeParam;
    std::atomic<float>* const speedParam;
    std::atomic<float>* const mixParam;
    std::atomic<float>* const modeParam;
    std::atomic<float>* const listenParam;
    std::atomic<float>* const autoThrParam;
    std::atomic<float>* const linkParam;

private:
    // Clears the channels without input and takes the parameter snapshot; returns how many channels the engine may
    // write, 0 when there is nothing to process.
    template <typename Sample> int beginBlock (juce::AudioBuffer<Sample>& buffer) noexcept;

    // Declared last so that the parameters exist when its constructor counts them, and so that it
    // is destroyed first, while the members it could still be notified about are intact.
    ParameterGuard parameterGuard{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelProcessor)
};
