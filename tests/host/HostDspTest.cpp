// The de-esser heard through VST3: a loud sibilant-band tone is lowered, a low tone is left alone, and the
// reported latency is the delay the audio really has, at 44100, 48000 and 96000 Hz.
#include "HostFixture.h"

#include <cmath>

namespace
{
constexpr int blockSize = 512;
constexpr double pi = 3.14159265358979323846;

// Plays a sine through the plug-in for one second and returns how many dB quieter the last quarter came out.
double reductionOfSine (juce::AudioPluginInstance& plugin, double rate, double hz, float amplitude)
{
    const int total = (int)rate;
    const int measureFrom = total - total / 4;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double inSum = 0.0, outSum = 0.0;

    for (int start = 0; start < total; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = amplitude * (float)std::sin (2.0 * pi * hz * (start + i) / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
            if (start + i >= measureFrom)
                inSum += (double)x * x;
        }
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            if (start + i >= measureFrom)
                outSum += (double)buffer.getSample (0, i) * buffer.getSample (0, i);
    }
    return 10.0 * std::log10 (inSum / std::max (outSum, 1e-30));
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace

TEST_F (HostFixture, SibilanceIsReducedAndLowToneIsNot)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        plugin->releaseResources();
        prepare (juce::AudioChannelSet::stereo(), rate, blockSize);

        // Default settings: "Range" 12 dB caps what a loud whistle in the band loses.
        const double sibilant = reductionOfSine (*plugin, rate, 7100.0, 0.5f);
        EXPECT_GT (sibilant, 9.0) << rate;
        EXPECT_LT (sibilant, 12.5) << rate;

        plugin->releaseResources();
        prepare (juce::AudioChannelSet::stereo(), rate, blockSize);
        EXPECT_NEAR (reductionOfSine (*plugin, rate, 150.0, 0.5f), 0.0, 0.1) << rate;
    }
}

TEST_F (HostFixture, AudioIsDelayedByTheReportedLatency)
{
    auto* range = parameterNamed (*plugin, "Range");
    ASSERT_NE (range, nullptr);

    const struct
    {
        double rate;
        int latency;
    } cases[] = {{44100.0, 44}, {48000.0, 48}, {96000.0, 96}, {48000.0, 48}};

    for (const auto& c : cases)
    {
        plugin->releaseResources();
        prepare (juce::AudioChannelSet::stereo(), c.rate, blockSize);
        EXPECT_TRUE (latencyReaches (c.latency)) << c.rate;

        // With nothing to reduce the output is the input, exactly one latency later.
        range->setValueNotifyingHost (0.0f);
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        buffer.setSample (0, 100, 0.5f);
        buffer.setSample (1, 200, -0.25f);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        EXPECT_EQ (buffer.getSample (0, 100 + c.latency), 0.5f) << c.rate;
        EXPECT_EQ (buffer.getSample (1, 200 + c.latency), -0.25f) << c.rate;
        buffer.setSample (0, 100 + c.latency, 0.0f);
        buffer.setSample (1, 200 + c.latency, 0.0f);
        EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f) << c.rate;
        range->setValueNotifyingHost (0.5f);
    }
}
