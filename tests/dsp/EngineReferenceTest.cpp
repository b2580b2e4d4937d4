// The engine against the plain sample-by-sample reference: every mode and switch, mono and stereo, odd block
// sizes and band changes between blocks. Output, reductions, meters and the analysis feed stay within 1e-5.
#include "dsp/EngineRun.h"
#include "dsp/ReferenceDeEsser.h"
#include "dsp/TestSignals.h"
#include "engine/DeEsserEngine.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace testsignals;

namespace
{
// Bounds the error in sample values; quantities in dB use the wider 1e-3 below.
constexpr float tolerance = 1e-5f;

struct Setup
{
    int mode;
    bool autoThreshold, link, listen;
};

// The tuple holds mode, autoThreshold, link and listen. The unpacking in the test and the order of
// the Combine arguments must both match it, and because three of the four are bool, a swap would
// still compile.
class EngineMatchesReference : public ::testing::TestWithParam<std::tuple<int, bool, bool, bool>>
{
};

// Largest absolute difference between samples at the same index. Signals of unequal length start
// at 1e30, so they fail against every tolerance used here.
float worstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = a.size() == b.size() ? 0.0f : 1e30f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// Parameters that move from block to block: band, amount, range, speed and mix.
void varyParams (DeEsserEngine::Params& p, int block)
{
    // The divisors 7, 11, 5, 13, 3 and 17 make the values change at different blocks, so many
    // combinations occur. The frequency, for example, steps at block 7, the width at block 11, and
    // block 35 is back at 7100 Hz.
    const float freqs[] = {7100.0f, 4500.0f, 11000.0f, 2000.0f, 16000.0f};
    const float widths[] = {0.9f, 0.3f, 2.0f, 1.4f};
    p.freq = freqs[(block / 7) % 5];
    p.width = widths[(block / 11) % 4];
    p.amount = 0.2f + 0.1f * (float)((block / 5) % 8);
    // Gives 0, 12 and 24 dB in turn, so blocks 0 to 12 run with a range that allows no reduction
    // at all.
    p.rangeDb = (float)((block / 13) % 3) * 12.0f;
    p.speed = 0.3f * (float)((block / 3) % 4);
    p.mix = (block / 17) % 2 == 0 ? 1.0f : 0.35f;
}
} // namespace

TEST_P (EngineMatchesReference, OutputMetersAndFeed)
{
    const auto [mode, autoThreshold, link, listen] = GetParam();
    // One round of these sizes covers 3653 samples. A signal of 60000 samples takes 16 rounds and
    // seven more blocks, the last cut to 923, which makes 135 blocks.
    const int blockSizes[] = {1, 7, 64, 128, 129, 300, 1024, 2000};

    for (double fs : {48000.0, 44100.0})
        for (int channels : {2, 1})
        {
            DeEsserEngine engine;
            ReferenceDeEsser reference;
            engine.prepare (fs, channels);
            reference.prepare (fs, channels);

            Signal in = {programme (fs, 60000, 11u), programme (fs, 60000, 12u)};
            for (size_t i = 0; i < in[1].size(); ++i)
                in[1][i] *= 0.7f; // the channels differ in level so the link has work to do
            // Both sides process in place, so each needs its own copy of the input.
            Signal a = in, b = in;
            std::vector<float> feedBefore, feedAfter;
            float worstGr = 0.0f, worstMeters = 0.0f;
            int block = 0;

            for (int start = 0, step = 0; start < (int)in[0].size(); ++block)
            {
                const int n = std::min (blockSizes[(size_t)step++ % std::size (blockSizes)], (int)in[0].size() - start);
                for (auto* p : {&engine.params, &reference.params})
                {
                    // varyParams leaves the four switches alone; they are set from the test case
                    // right after it.
                    varyParams (*p, block);
                    p->mode = mode;
                    p->autoThreshold = autoThreshold;
                    p->link = link;
                    p->listen = listen;
                }

                float* ea[] = {a[0].data() + start, a[1].data() + start};
                float* rb[] = {b[0].data() + start, b[1].data() + start};
                // Two channels are passed even when only one was prepared. The reference then
                // leaves channel 1 untouched, and the output check over both channels demands the
                // same of the engine.
                engine.process (ea, 2, n);
                reference.process (rb, 2, n);
                start += n;

                for (int ch = 0; ch < channels; ++ch)
                    worstGr = std::max (worstGr, std::abs (engine.grSmoothed[ch] - reference.gr[ch]));
                // The reference overwrites these three values in every block, so they have to be
                // compared inside the loop. The maximum reduction accumulates and is compared once
                // after it.
                worstMeters = std::max ({worstMeters, std::abs (engine.inputPeak.load() - reference.inPeak),
                                         std::abs (engine.outputPeak.load() - reference.outPeak),
                                         std::abs (engine.gainReductionDb.load() - reference.grNow)});

                // Emptying the feed after each block keeps it from filling up over the run, so it
                // can be compared with the complete record in the reference.
                std::vector<float> fb (32768), fa (32768);
                const int got = engine.analysisFifo.read (fb.data(), fa.data(), 32768);
                feedBefore.insert (feedBefore.end(), fb.begin(), fb.begin() + got);
                feedAfter.insert (feedAfter.end(), fa.begin(), fa.begin() + got);
            }

            const auto where = ::testing::Message() << "fs " << fs << " channels " << channels;
            EXPECT_GT (block, 100) << where;
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (worstDifference (a[(size_t)ch], b[(size_t)ch]), tolerance) << where << " ch " << ch;
            EXPECT_LT (worstGr, 1e-3f) << where; // dB; the gains it gives are what the output check covers
            EXPECT_LT (worstMeters, 1e-3f) << where;
            EXPECT_NEAR (engine.maxGainReductionDb.load(), reference.maxGr, 1e-3f) << where;
            if (!listen)
            {
                // With hardly any reduction both sides would agree without exercising the gain
                // path, so the signal has to push the reference past 6 dB.
                EXPECT_GT (reference.maxGr, 6.0f) << where;
            }

            // The feed holds whole chunks of the reference's channel 0 pairs, in order.
            const auto chunks = (size_t)(reference.feedBefore.size() / 256 * 256);
            // The division comes first to round down: 60000 pairs give 234 chunks, or 59904 pairs,
            // and the last 96 are cut from the reference before comparing.
            ASSERT_EQ (feedBefore.size(), chunks) << where;
            reference.feedBefore.resize (chunks);
            reference.feedAfter.resize (chunks);
            // The samples before processing are only delayed, with no arithmetic on them, so they
            // must be identical. Those after processing get the tolerance.
            EXPECT_EQ (countDifferences (feedBefore, reference.feedBefore), 0) << where;
            EXPECT_LT (worstDifference (feedAfter, reference.feedAfter), tolerance) << where;
        }
}

INSTANTIATE_TEST_SUITE_P (AllModes, EngineMatchesReference,
                          ::testing::Combine (::testing::Values (0, 1, 2), ::testing::Bool(), ::testing::Bool(),
                                              ::testing::Bool()));
