// Loads the built plug-in bundle once per test through JUCE's VST3 hosting, as a DAW would.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

class HostFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the message loop run so that asynchronous notifications from the plug-in arrive.
    static void pumpMessages (int milliseconds = 200);

    // Prepares the plug-in for the given layout and rate, as a host does before playback.
    void prepare (const juce::AudioChannelSet& set, double sampleRate, int blockSize);

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
