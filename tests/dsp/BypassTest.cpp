// The host's bypass: the input comes out delayed by the reported latency, in both precisions and at every rate, the
// delay keeps its history across switches in both directions, and the detection runs on underneath, so the
// processed blocks after a bypass are those of a stream that was never bypassed.
#include "dsp/EngineRun.h"
#include "dsp/ProcessorTestUtils.h"
#include "dsp/TestSignals.h"
#include "engine/ParamIds.h"

#include <gtest/gtest.h>

using namespace testsignals;

namespace
{
// What each block of a stream is given to.
enum class Call
{
    process,
    bypass,
    bypassDouble
};

// Plays `in` through the processor in blocks of the sizes given in turn, each block through the call given in turn.
template <size_t NumSizes, size_t NumCalls>
Signal play (OrvelProcessor& p, const Signal& in, const int (&sizes)[NumSizes], const Call (&calls)[NumCalls])
{
    const int numChannels = (int)in.size();
    const int length = (int)in[0].size();
    Signal out (in.size(), std::vector<float> ((size_t)length));
    juce::MidiBuffer midi;
    size_t block = 0;
    for (int start = 0; start < length; ++block)
    {
        const int n = std::min (sizes[block % NumSizes], length - start);
        const Call call = calls[block % NumCalls];
        if (call == Call::bypassDouble)
        {
            juce::AudioBuffer<double> buffer (numChannels, n);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, (double)in[(size_t)ch][(size_t)(start + i)]);
            p.processBlockBypassed (buffer, midi);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t)ch][(size_t)(start + i)] = (float)buffer.getSample (ch, i);
        }
        else
        {
            juce::AudioBuffer<float> buffer (numChannels, n);
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, in[(size_t)ch].data() + start, n);
            if (call == Call::process)
                p.processBlock (buffer, midi);
            else
                p.processBlockBypassed (buffer, midi);
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t)ch].data() + start);
        }
        start += n;
    }
    return out;
}

void prepare (OrvelProcessor& p, int numChannels, double rate)
{
    p.setPlayConfigDetails (numChannels, numChannels, rate, 4096);
    p.prepareToPlay (rate, 4096);
}

Signal programmeOf (int numChannels, double rate, int length)
{
    Signal s;
    for (int ch = 0; ch < numChannels; ++ch)
        s.push_back (programme (rate, length, 31u + (std::uint32_t)ch));
    return s;
}

const int oddSizes[] = {512, 37, 1, 300, 129, 2048, 64};
} // namespace

// Bypassed throughout, in either precision, mono and stereo: the input exactly one latency later.
TEST (Bypass, PlaysTheInputDelayedByTheLatency)
{
    const struct
    {
        double rate;
        int latency;
    } rates[] = {{44100.0, 44}, {48000.0, 48}, {96000.0, 96}};

    for (const auto& r : rates)
        for (int numChannels : {1, 2})
            for (Call call : {Call::bypass, Call::bypassDouble})
            {
                OrvelProcessor p;
                prepare (p, numChannels, r.rate);
                ASSERT_EQ (p.getLatencySamples(), r.latency);
                EXPECT_EQ (p.getBypassParameter(), nullptr); // the host's own bypass is the one used

                const auto in = programmeOf (numChannels, r.rate, 6000);
                const Call calls[] = {call};
                const auto out = play (p, in, oddSizes, calls);
                for (int ch = 0; ch < numChannels; ++ch)
                    EXPECT_EQ (countDifferences (out[(size_t)ch], delayed (in[(size_t)ch], r.latency)), 0)
                        << r.rate << " Hz, " << numChannels << " channels, double " << (call == Call::bypassDouble)
                        << ", channel " << ch;
            }
}

// At "range" 0 processing is that same delay, so switching between bypass and processing, either way and at any
// block, changes no sample, in every mode and at every rate.
TEST (Bypass, SwitchingAtRangeZeroChangesNoSample)
{
    const Call calls[] = {Call::process, Call::bypass, Call::bypass, Call::process, Call::bypassDouble};
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int mode = 0; mode < 3; ++mode)
            for (int numChannels : {1, 2})
            {
                OrvelProcessor p;
                prepare (p, numChannels, rate);
                setPlain (p, ParamIds::range, 0.0f);
                setPlain (p, ParamIds::mode, (float)mode);
                setPlain (p, ParamIds::autoThr, (float)(mode % 2));
                setPlain (p, ParamIds::mix, mode == 1 ? 60.0f : 100.0f);

                const auto in = programmeOf (numChannels, rate, 8000);
                const auto out = play (p, in, oddSizes, calls);
                for (int ch = 0; ch < numChannels; ++ch)
                    EXPECT_EQ (countDifferences (out[(size_t)ch], delayed (in[(size_t)ch], p.getLatencySamples())), 0)
                        << rate << " Hz, mode " << mode << ", " << numChannels << " channels, channel " << ch;
            }
}

// While reducing: the bypassed blocks are the delayed input, and every processed block is exactly what it would be
// had the stream never been bypassed. Bypassed blocks publish no reduction, the delayed input as the output peak,
// and the delayed input as both streams of the analysis feed.
TEST (Bypass, DetectionRunsOnSoProcessingResumesUnchanged)
{
    const double rate = 48000.0;
    const auto in = programmeOf (2, rate, 20000);
    const int sizes[] = {400};

    OrvelProcessor always;
    prepare (always, 2, rate);
    const Call processAll[] = {Call::process};
    const auto reference = play (always, in, sizes, processAll);
    ASSERT_GT (always.engine.maxGainReductionDb.load(), 6.0f);

    OrvelProcessor p;
    prepare (p, 2, rate);
    const Call calls[] = {Call::process, Call::process, Call::bypass, Call::bypass, Call::bypass};
    const auto out = play (p, in, sizes, calls);

    int bypassedBlocks = 0, heardSamples = 0;
    for (int start = 0, block = 0; start < 20000; start += 400, ++block)
    {
        const bool bypassed = calls[block % 5] == Call::bypass;
        bypassedBlocks += bypassed ? 1 : 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& expected = bypassed ? delayed (in[(size_t)ch], p.getLatencySamples()) : reference[(size_t)ch];
            for (int i = start; i < start + 400; ++i)
            {
                if (out[(size_t)ch][(size_t)i] != expected[(size_t)i])
                {
                    ADD_FAILURE() << "block " << block << " bypassed " << bypassed << " channel " << ch << " sample "
                                  << i;
                    return;
                }
                heardSamples += expected[(size_t)i] != reference[(size_t)ch][(size_t)i] ? 1 : 0;
            }
        }
    }
    EXPECT_EQ (bypassedBlocks, 30);
    EXPECT_GT (heardSamples, 1000); // the bypass is heard: the reference was reducing

    // The meters and the feed of bypassed blocks (the last block above was bypassed, so the feed's part-filled
    // chunk holds bypassed pairs too).
    p.engine.maxGainReductionDb.store (0.0f);
    std::vector<float> before (32768), after (32768);
    while (p.engine.analysisFifo.read (before.data(), after.data(), 32768) > 0)
    {
    }
    const Call bypassOnly[] = {Call::bypass};
    const auto bypassedOut = play (p, in, sizes, bypassOnly);
    EXPECT_EQ (p.engine.gainReductionDb.load(), 0.0f);
    EXPECT_EQ (p.engine.maxGainReductionDb.load(), 0.0f);
    EXPECT_GT (p.engine.grSmoothed[0], 0.0f); // still detected, not applied
    float lastPeak = 0.0f;
    for (int i = 20000 - 400; i < 20000; ++i)
        lastPeak = std::max ({lastPeak, std::abs (bypassedOut[0][(size_t)i]), std::abs (bypassedOut[1][(size_t)i])});
    EXPECT_EQ (p.engine.outputPeak.load(), lastPeak);

    const int n = p.engine.analysisFifo.read (before.data(), after.data(), 32768);
    ASSERT_GT (n, 256 * 70);
    before.resize ((size_t)n);
    after.resize ((size_t)n);
    EXPECT_EQ (before, after);
}
