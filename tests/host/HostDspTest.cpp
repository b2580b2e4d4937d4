// The de-esser heard through VST3: a loud sibilant-band tone is lowered, a low tone is left alone, the reported
// latency is the delay the audio really has, at 44100, 48000 and 96000 Hz, also through the host's bypass, and a
// non-finite input sample is silence.
#include "HostFixture.h"
#include "dsp/TestSignals.h"

#include <cmath>
#include <functional>
#include <limits>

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

namespace
{
// Plays `in` through the plug-in in blocks of blockSize, bypassing the blocks that `bypassed` picks, as a host
// toggles its bypass.
template <typename Pick>
std::vector<std::vector<float>> playThrough (juce::AudioPluginInstance& plugin,
                                             const std::vector<std::vector<float>>& in, Pick bypassed)
{
    auto out = in;
    juce::MidiBuffer midi;
    const int length = (int)in[0].size();
    for (int start = 0, block = 0; start < length; start += blockSize, ++block)
    {
        const int n = std::min (blockSize, length - start);
        juce::AudioBuffer<float> buffer (2, n);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in[(size_t)ch].data() + start, n);
        if (bypassed (block))
            plugin.processBlockBypassed (buffer, midi);
        else
            plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t)ch].data() + start);
    }
    return out;
}

std::vector<std::vector<float>> stereoProgramme (double rate, int length)
{
    return {testsignals::programme (rate, length, 61u), testsignals::programme (rate, length, 62u)};
}
} // namespace

// The host's bypass keeps the reported latency: bypassed throughout the audio is the input one latency later, and
// at "Range" 0, where processing is that same delay, toggling the bypass at any block changes no sample.
TEST_F (HostFixture, BypassKeepsTheReportedLatency)
{
    auto* range = parameterNamed (*plugin, "Range");
    ASSERT_NE (range, nullptr);
    range->setValueNotifyingHost (0.0f);

    const struct
    {
        double rate;
        int latency;
    } cases[] = {{44100.0, 44}, {48000.0, 48}, {96000.0, 96}};

    for (const auto& c : cases)
    {
        const auto in = stereoProgramme (c.rate, 12 * blockSize);
        const auto pickers = {std::function<bool (int)> ([] (int) { return true; }),
                              std::function<bool (int)> ([] (int block) { return block % 3 != 0; })};
        for (const auto& bypassed : pickers)
        {
            plugin->releaseResources();
            prepare (juce::AudioChannelSet::stereo(), c.rate, blockSize);
            EXPECT_TRUE (latencyReaches (c.latency)) << c.rate;

            const auto out = playThrough (*plugin, in, bypassed);
            for (size_t ch = 0; ch < 2; ++ch)
            {
                int differences = 0;
                for (size_t i = 0; i < in[ch].size(); ++i)
                    differences += out[ch][i] != (i >= (size_t)c.latency ? in[ch][i - (size_t)c.latency] : 0.0f);
                EXPECT_EQ (differences, 0) << c.rate << " Hz, channel " << ch << ", always bypassed " << bypassed (0);
            }
        }
    }
}

// A NaN or an infinity from upstream is silence: the output stays finite and is exactly that of the input with
// those samples at 0, processed and bypassed.
TEST_F (HostFixture, NonFiniteInputIsSilence)
{
    auto zeroedPlugin = openInstance (48000.0, blockSize);
    ASSERT_NE (zeroedPlugin, nullptr);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (zeroedPlugin->setBusesLayout (layout));
    zeroedPlugin->prepareToPlay (48000.0, blockSize);
    plugin->releaseResources();
    prepare (juce::AudioChannelSet::stereo(), 48000.0, blockSize);

    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    auto in = stereoProgramme (48000.0, 24 * blockSize);
    auto zeroed = in;
    const int places[] = {700, 701, 2000, 5000, 5001, 5002, 9000};
    for (size_t k = 0; k < std::size (places); ++k)
        for (size_t ch = 0; ch < 2; ++ch)
            if ((k + ch) % 2 == 0)
            {
                in[ch][(size_t)places[k]] = bad[(k + ch) % 3];
                zeroed[ch][(size_t)places[k]] = 0.0f;
            }

    const auto bypassed = [] (int block) { return block % 4 == 3; };
    const auto out = playThrough (*plugin, in, bypassed);
    const auto expected = playThrough (*zeroedPlugin, zeroed, bypassed);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (std::all_of (out[ch].begin(), out[ch].end(), [] (float x) { return std::isfinite (x); })) << ch;
        EXPECT_EQ (out[ch], expected[ch]) << ch;
    }
    // The detection was at work on that input.
    double inSum = 0.0, outSum = 0.0;
    for (size_t i = 10000; i < zeroed[0].size() - 100; ++i)
    {
        inSum += (double)zeroed[0][i] * zeroed[0][i];
        outSum += (double)expected[0][i + 48] * expected[0][i + 48];
    }
    EXPECT_GT (inSum, outSum * 1.05);
    zeroedPlugin->releaseResources();
}
