// OrvelProcessor::processBlock around the engine: the parameter snapshot, extra channels, empty blocks,
// denormal flushing and the latency that prepareToPlay reports.
#include "dsp/ProcessorTestUtils.h"
#include "dsp/TestSignals.h"
#include "engine/ParamIds.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <xmmintrin.h>

using namespace testsignals;

// Sets each parameter to a plain value, runs one block and reads what processBlock copied into the
// engine's parameters. Silence is enough as input, since only the copying and the filter design
// are checked.
TEST (ProcessBlock, SnapshotsTheTenParameters)
{
    OrvelProcessor p;
    p.prepareToPlay (48000.0, 256);
    setPlain (p, ParamIds::freq, 5000.0f);
    setPlain (p, ParamIds::width, 1.5f);
    setPlain (p, ParamIds::amount, 30.0f);
    setPlain (p, ParamIds::range, 6.0f);
    setPlain (p, ParamIds::speed, 20.0f);
    setPlain (p, ParamIds::mix, 50.0f);
    setPlain (p, ParamIds::mode, 2.0f);
    setPlain (p, ParamIds::listen, 1.0f);
    setPlain (p, ParamIds::autoThr, 0.0f);
    setPlain (p, ParamIds::link, 0.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    // A reference, not a copy, so the checks after the second processBlock see the new values.
    const auto& q = p.engine.params;
    // The copy must equal the stored value exactly. The plain 5000 gets a tolerance because
    // setPlain goes through the 0 to 1 range and back, which can round.
    EXPECT_EQ (q.freq, p.freqParam->load());
    EXPECT_NEAR (q.freq, 5000.0f, 0.5f);
    EXPECT_EQ (q.width, p.widthParam->load());
    // Amount, speed and mix are percentages in the parameters and fractions in the engine: 30
    // becomes 0.3.
    EXPECT_EQ (q.amount, p.amountParam->load() * 0.01f);
    EXPECT_NEAR (q.amount, 0.3f, 1e-6f);
    EXPECT_EQ (q.rangeDb, p.rangeParam->load());
    EXPECT_EQ (q.speed, p.speedParam->load() * 0.01f);
    EXPECT_EQ (q.mix, p.mixParam->load() * 0.01f);
    EXPECT_EQ (q.mode, 2);
    EXPECT_TRUE (q.listen);
    EXPECT_FALSE (q.autoThreshold);
    EXPECT_FALSE (q.link);
    EXPECT_EQ (p.engine.lastFreq, q.freq); // the filters were designed for the new band

    // Turning each switch the other way shows that it follows its parameter; one pass alone could
    // have matched a fixed value.
    setPlain (p, ParamIds::mode, 0.0f);
    setPlain (p, ParamIds::listen, 0.0f);
    setPlain (p, ParamIds::autoThr, 1.0f);
    setPlain (p, ParamIds::link, 1.0f);
    p.processBlock (buffer, midi);
    EXPECT_EQ (q.mode, 0);
    EXPECT_FALSE (q.listen);
    EXPECT_TRUE (q.autoThreshold);
    EXPECT_TRUE (q.link);
}

TEST (ProcessBlock, ClearsChannelsWithoutInputAndSkipsEmptyBlocks)
{
    OrvelProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (3, 512);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    p.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (2, 0, 512), 0.0f);
    // The lookahead at 48 kHz is 48 samples, so the first 48 outputs are the empty delay and the
    // check covers the 464 after them.
    EXPECT_GT (buffer.getMagnitude (0, 48, 464), 0.4f);
    EXPECT_GT (buffer.getMagnitude (1, 48, 464), 0.4f);
    EXPECT_EQ (p.engine.inputPeak.load(), 0.5f);
    EXPECT_EQ (midi.getNumEvents(), 1);

    // A peak is a maximum of absolute values and cannot be negative, so finding -1 again shows
    // that the empty block did not update the meter.
    p.engine.inputPeak.store (-1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (p.engine.inputPeak.load(), -1.0f);
}

// After a loud block and a long silence every filter state and envelope is exactly zero or normal: the call
// flushes denormals, and it restores the caller's floating-point mode.
TEST (ProcessBlock, FlushesDenormalsAndRestoresTheMode)
{
    OrvelProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    const auto loud = programme (48000.0, 512, 5u);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, loud.data(), 512);

    const unsigned mode = _mm_getcsr();
    _mm_setcsr (mode & ~0x8040u); // flush-to-zero and denormals-are-zero off, as a host might leave them
    p.processBlock (buffer, midi);
    // 2000 blocks of 512 are about 21 seconds, over 200 times the longest release in the reference
    // (0.1 s). Without flushing, decaying values would have entered the denormal range long before
    // the end.
    for (int block = 0; block < 2000; ++block)
    {
        // Processing is in place, so the buffer must be cleared each time or the previous output
        // would become the next input.
        buffer.clear();
        p.processBlock (buffer, midi);
    }
    // The mode is read before the test puts back its own, as otherwise the check would only see
    // the test's restore.
    const unsigned after = _mm_getcsr();
    _mm_setcsr (mode);
    EXPECT_EQ (after & 0x8040u, 0u);

    // FLT_MIN is the smallest normal float, so a nonzero value below it in size is denormal.
    auto normalOrZero = [] (float v) { return v == 0.0f || std::abs (v) >= FLT_MIN; };
    for (const auto& stage : p.engine.filters)
        for (const auto& f : stage)
        {
            EXPECT_TRUE (normalOrZero (f.ic1eq)) << f.ic1eq;
            EXPECT_TRUE (normalOrZero (f.ic2eq)) << f.ic2eq;
        }
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (normalOrZero (p.engine.bandEnv[ch]));
        EXPECT_TRUE (normalOrZero (p.engine.refEnv[ch]));
        EXPECT_TRUE (normalOrZero (p.engine.grSmoothed[ch]));
    }
}

TEST (ProcessBlock, LatencyFollowsTheSampleRate)
{
    OrvelProcessor p;
    setPlain (p, ParamIds::range, 0.0f); // nothing is reduced, so the output is the input delayed
    // The latency is one millisecond rounded to whole samples: 44.1 becomes 44 and 22.05 becomes
    // 22. One processor goes through all rates, up and down, so prepareToPlay has to replace the
    // earlier latency each time.
    const struct
    {
        double rate;
        int latency;
    } cases[] = {{44100.0, 44}, {96000.0, 96}, {22050.0, 22}, {48000.0, 48}};

    for (const auto& c : cases)
    {
        p.prepareToPlay (c.rate, 512);
        EXPECT_EQ (p.getLatencySamples(), c.latency);
        EXPECT_EQ (p.engine.lookaheadSamples, c.latency);
        EXPECT_EQ (p.engine.sampleRate.load(), c.rate);

        // The processed audio is delayed by exactly the reported latency.
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        buffer.setSample (0, 10, 0.25f);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // Equality can be exact because no reduction means a gain of exactly one. At 44.1 kHz the
        // impulse at sample 10 comes out at sample 54, with pure silence before it.
        EXPECT_EQ (buffer.getSample (0, 10 + c.latency), 0.25f);
        EXPECT_EQ (buffer.getMagnitude (0, 0, 10 + c.latency), 0.0f);
    }
}
