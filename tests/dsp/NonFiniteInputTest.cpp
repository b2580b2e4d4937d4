// A NaN or an infinity in the input is silence to the engine: the output, the meters, the analysis feed and every
// state are exactly those of the same input with those samples at 0, in every mode, with listen on, in one channel
// or two, processed or bypassed.
#include "dsp/EngineRun.h"
#include "dsp/ProcessorTestUtils.h"
#include "dsp/TestSignals.h"
#include "engine/DeEsserEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace testsignals;

namespace
{
// Two copies of the same programme, one with a NaN or infinity at chosen samples and one with 0
// there, must lead to exactly equal results. The pair comes from damage. The first test drives two
// engines in step, compares their meters after each block, and compares outputs, carried state and
// feed once the signal has ended. The second sends the pair through two processors that switch
// between bypass and processing. Equality alone would accept an infinity on both sides, so the
// results are checked for being finite as well.
constexpr int length = 9000;
// 9000 samples give 27 blocks of 333 and a last one of 9, so after the start no block edge falls
// on a multiple of 256, the feed's chunk size.
constexpr int blockSize = 333;

// Both signals equal the clean one except at the same 706 samples of one channel, so any
// difference in the results comes from how the bad values are handled.
struct Damaged
{
    Signal bad, zeroed;
};

// `value` in one channel: the first samples, one sample alone, and a run across slices and blocks.
Damaged damage (const Signal& clean, size_t channel, float value)
{
    Damaged d{clean, clean};
    // With blocks of 333, the last run starts in the block at 3996, fills the one at 4329 and ends
    // in the one at 4662. Each run must end before the signal does, as the loop below indexes
    // without a check.
    const struct
    {
        int start, count;
    } runs[] = {{0, 3}, {1000, 1}, {2500, 1}, {2501 + 48, 1}, {4000, 700}};
    for (const auto& r : runs)
        for (int i = r.start; i < r.start + r.count; ++i)
        {
            d.bad[channel][(size_t)i] = value;
            d.zeroed[channel][(size_t)i] = 0.0f;
        }
    return d;
}

// Joins the two halves of the feed end to end, so one comparison covers both. The 32768 places
// leave ample room for the 8960 samples per half that the test expects.
std::vector<float> feedOf (DeEsserEngine& e)
{
    std::vector<float> before (32768), after (32768);
    const int n = e.analysisFifo.read (before.data(), after.data(), 32768);
    before.resize ((size_t)n);
    after.resize ((size_t)n);
    before.insert (before.end(), after.begin(), after.end());
    return before;
}

// An empty vector passes too, which is why the size of the feed has a check of its own.
bool allFinite (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return std::isfinite (x); });
}

// Every state that carries from sample to sample, side by side.
std::vector<float> stateOf (const DeEsserEngine& e)
{
    std::vector<float> s;
    for (const auto& stage : e.filters)
        for (const auto& f : stage)
            s.insert (s.end(), {f.ic1eq, f.ic2eq, f.low});
    // Runs to maxChannels and not to the channels in use, so a one-channel case also covers the
    // state of channels it never fed.
    for (int ch = 0; ch < DeEsserEngine::maxChannels; ++ch)
    {
        s.insert (s.end(), {e.bandEnv[ch], e.refEnv[ch], e.grSmoothed[ch]});
        s.insert (s.end(), e.delayLines[ch].begin(), e.delayLines[ch].end());
    }
    // The chunk arrays are taken whole, however far the current chunk has got.
    s.insert (s.end(), std::begin (e.chunkBefore), std::end (e.chunkBefore));
    s.insert (s.end(), std::begin (e.chunkAfter), std::end (e.chunkAfter));
    return s;
}

// Plain loads reset nothing, so the maximum is still there when the case ends.
std::vector<float> metersOf (const DeEsserEngine& e)
{
    return {e.inputPeak.load(), e.outputPeak.load(), e.gainReductionDb.load(), e.maxGainReductionDb.load()};
}
} // namespace

TEST (NonFiniteInput, IsSilenceToTheEngine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double fs = 48000.0;

    int reducingCases = 0, cases = 0;
    for (float value : {nan, inf, -inf})
        for (int numChannels : {1, 2})
            for (size_t channel = 0; channel < (size_t)numChannels; ++channel)
                for (int mode = 0; mode < 3; ++mode)
                    for (bool listen : {false, true})
                    {
                        const auto where = testing::Message()
                                           << "value " << value << ", " << numChannels << " channels, bad channel "
                                           << channel << ", mode " << mode << ", listen " << listen;
                        Signal clean;
                        // Each channel has its own seed, so the two differ: 41 puts the whistle at
                        // 6800 + 6 * 150 = 7700 Hz, 42 puts it at 6800 Hz.
                        for (int ch = 0; ch < numChannels; ++ch)
                            clean.push_back (programme (fs, length, 41u + (std::uint32_t)ch));
                        const auto input = damage (clean, channel, value);

                        DeEsserEngine bad, zeroed;
                        for (auto* e : {&bad, &zeroed})
                        {
                            e->prepare (fs, numChannels);
                            e->params.mode = mode;
                            e->params.listen = listen;
                            // The switches follow the case number: case 0 has both on, case 1 only
                            // link, case 2 only autoThreshold, case 3 neither, and then it
                            // repeats. The count must not move until both engines are set, or the
                            // pair would run with different settings.
                            e->params.autoThreshold = (cases % 2) == 0;
                            e->params.link = (cases % 4) < 2;
                        }
                        ++cases;

                        // Side by side, block by block, so that the meters of every block are compared.
                        auto badOut = input.bad, zeroedOut = input.zeroed;
                        std::vector<float*> badChannels ((size_t)numChannels), zeroedChannels ((size_t)numChannels);
                        bool metersAgree = true;
                        for (int start = 0; start < length; start += blockSize)
                        {
                            const int n = std::min (blockSize, length - start);
                            for (size_t ch = 0; ch < (size_t)numChannels; ++ch)
                            {
                                badChannels[ch] = badOut[ch].data() + start;
                                zeroedChannels[ch] = zeroedOut[ch].data() + start;
                            }
                            bad.process (badChannels.data(), numChannels, n);
                            zeroed.process (zeroedChannels.data(), numChannels, n);
                            // One mismatch keeps this false for the rest of the case, while both
                            // engines still process every block.
                            metersAgree = metersAgree && metersOf (bad) == metersOf (zeroed);
                        }

                        EXPECT_TRUE (metersAgree) << where;
                        // A NaN never equals itself, so it would already have failed the
                        // comparison; this adds the case of both engines ending on the same
                        // infinity.
                        EXPECT_TRUE (allFinite (metersOf (bad))) << where;
                        for (size_t ch = 0; ch < (size_t)numChannels; ++ch)
                        {
                            EXPECT_TRUE (allFinite (badOut[ch])) << where << ", channel " << ch;
                            EXPECT_EQ (countDifferences (badOut[ch], zeroedOut[ch]), 0) << where << ", channel " << ch;
                        }
                        const auto state = stateOf (bad);
                        EXPECT_TRUE (allFinite (state)) << where;
                        EXPECT_EQ (state, stateOf (zeroed)) << where;
                        const auto feed = feedOf (bad);
                        // Only whole chunks are expected: 9000 / 256 is 35 in integers, so 35 *
                        // 256 = 8960 samples in each half and 17920 in all. The last 40 samples do
                        // not complete a chunk.
                        EXPECT_EQ (feed.size(), 2u * 256u * (length / 256)) << where;
                        EXPECT_TRUE (allFinite (feed)) << where;
                        EXPECT_EQ (feed, feedOf (zeroed)) << where;
                        // Judged on the engine that got zeros, so a bad value cannot make a case
                        // look active.
                        reducingCases += zeroed.grSmoothed[0] > 0.0f || zeroed.maxGainReductionDb.load() > 1.0f;
                    }
    // Three values, three pairs of channel count and bad channel, three modes and two listen
    // settings: 3 * 3 * 3 * 2 = 54.
    EXPECT_EQ (cases, 54);
    EXPECT_GT (reducingCases, 20); // the detection was at work in the cases compared
}

// The bypass reads the input through the same lookahead: bad samples come out as silence, and leave nothing behind
// for the processing that follows.
TEST (NonFiniteInput, IsSilenceToTheBypassToo)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values)
    {
        const Signal clean = {programme (48000.0, length, 51u), programme (48000.0, length, 52u)};
        const auto input = damage (clean, 1, value);

        Signal outputs[2];
        for (int run = 0; run < 2; ++run)
        {
            // A new processor for each run, so nothing carries over from the bad input to the
            // zeroed one.
            OrvelProcessor p;
            p.setPlayConfigDetails (2, 2, 48000.0, blockSize);
            p.prepareToPlay (48000.0, blockSize);
            const auto& in = run == 0 ? input.bad : input.zeroed;
            outputs[run] = in;
            juce::MidiBuffer midi;
            for (int start = 0, block = 0; start < length; start += blockSize, ++block)
            {
                const int n = std::min (blockSize, length - start);
                float* channels[] = {outputs[run][0].data() + start, outputs[run][1].data() + start};
                // The buffer refers to the output's own memory, so each block is processed in
                // place and nothing has to be copied back.
                juce::AudioBuffer<float> buffer (channels, 2, n);
                // Blocks 1, 4, 7 and so on are processed, the rest bypassed. The long run thus
                // starts in bypassed block 12, goes on through processed block 13 and ends in
                // bypassed block 14.
                if (block % 3 == 1)
                    p.processBlock (buffer, midi);
                else
                    p.processBlockBypassed (buffer, midi);
            }
        }
        // Channel 0 was never damaged, but it must not show any trace of channel 1 either.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE (allFinite (outputs[0][ch])) << value << ", channel " << ch;
            EXPECT_EQ (countDifferences (outputs[0][ch], outputs[1][ch]), 0) << value << ", channel " << ch;
        }
    }
}
