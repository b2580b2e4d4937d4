// Loads the built plug-in bundle once per test through JUCE's VST3 hosting, as a DAW would.
#pragma once

#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

class HostFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the message loop until the host sees the plug-in's latency as `samples`: after a prepare the plug-in
    // reports a new latency in a restart request, which reaches the host through the message loop.
    testing::AssertionResult latencyReaches (int samples);

    // Another instance of the built bundle, as a host opens one for another track or a reopened project; null (with
    // the failure reported) when it cannot be loaded.
    std::unique_ptr<juce::AudioPluginInstance> openInstance (double sampleRate, int blockSize);

    // Prepares the plug-in for the given layout and rate, as a host does before playback.
    void prepare (const juce::AudioChannelSet& set, double sampleRate, int blockSize);

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// A JUCE VST3 host keeps the plug-in's state as base64 text inside its own XML block, and the framework's VST3
// wrapper appends a trailer of its own to the plug-in's bytes. The plug-in's own block inside a host's block (empty
// when there is none), and the host's block with the plug-in's bytes replaced, the trailer kept.
juce::MemoryBlock pluginBytesOf (const juce::MemoryBlock& hostBlock);
juce::MemoryBlock withPluginBytes (const juce::MemoryBlock& hostBlock, const juce::MemoryBlock& pluginBytes);
