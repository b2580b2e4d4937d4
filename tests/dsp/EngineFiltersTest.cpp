// The engine's filter design, lookahead, preparation and time constants.
#include "engine/DeEsserEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The frequency a filter's pre-warped gain stands for.
double cutoffOf (const DeEsserEngine::Svf& f, double fs)
{
    // Inverts g = tan(pi * f / fs). For g = 0.501309 at 48 kHz, atan gives about 0.46469, which
    // times 48000 / pi is 7100 Hz.
    return std::atan ((double)f.g) * fs / pi;
}

// Advances a prepared engine by silence in a single block, which also makes it design its filters
// if the band has changed. Both buffers exist whatever the channel count, so the pointer array is
// valid for one or two channels.
void runSilence (DeEsserEngine& e, int numSamples)
{
    std::vector<float> l ((size_t)numSamples, 0.0f), r ((size_t)numSamples, 0.0f);
    float* channels[] = {l.data(), r.data()};
    e.process (channels, e.numChannels, numSamples);
}

// The rate and the two band parameters go in; the Q and the two centre frequencies are the
// expected results after limiting.
struct BandCase
{
    double fs;
    float freq, width;
    double q, centreHz, softHz;
};

// The fixture only carries the parameter. Each test builds its own engine, so no filter state
// passes between cases.
class EngineBandTest : public ::testing::TestWithParam<BandCase>
{
};
} // namespace

TEST (EngineFilters, DefaultsAt48k)
{
    DeEsserEngine e;
    e.prepare (48000.0, 2);
    // Preparing does not design the filters; that normally happens in the next processed block.
    // The direct call lets the coefficients be checked without running audio.
    e.updateFilters();

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int stage : {DeEsserEngine::detectorBand, DeEsserEngine::audioBand})
        {
            const auto& f = e.filters[stage][ch];
            // k is 1 / Q, here 1 / 1.18297, and g is tan(pi * 7100 / 48000).
            EXPECT_NEAR (f.k, 0.845330f, 1e-6f);
            EXPECT_NEAR (f.g, 0.501309f, 1e-6f);
            EXPECT_FLOAT_EQ (f.a1, 1.0f / ((f.g + f.k) * f.g + 1.0f));
            EXPECT_FLOAT_EQ (f.a2, f.a1 * f.g);
            EXPECT_FLOAT_EQ (f.a3, f.a2 * f.g);
        }

        for (int stage : {DeEsserEngine::audioSoftBand, DeEsserEngine::detectorSoftBand})
        {
            // This k is 1 / 0.45, a fixed Q that does not follow the width. The soft centre sits
            // at 1.25 times the band frequency: 7100 * 1.25 = 8875 Hz.
            EXPECT_EQ (e.filters[stage][ch].k, 2.2222223f);
            EXPECT_NEAR (cutoffOf (e.filters[stage][ch], 48000.0), 8875.0, 0.05);
        }

        const auto& ref = e.filters[DeEsserEngine::referenceLowPass][ch];
        EXPECT_EQ (ref.k, 1.4144272f);
        // The reference filter uses 1 / 0.707, not the square root of 2. The two differ only from
        // the fourth decimal on, so the exact comparisons keep one from being swapped for the
        // other.
        EXPECT_NE (ref.k, 1.4142135f);
        EXPECT_EQ (ref.g, (float)std::tan (2500.0 * pi / 48000.0));
    }
}

TEST_P (EngineBandTest, CentresAndQ)
{
    const auto c = GetParam();
    DeEsserEngine e;
    e.prepare (c.fs, 2);
    e.params.freq = c.freq;
    e.params.width = c.width;
    e.updateFilters();

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (1.0 / e.filters[DeEsserEngine::detectorBand][ch].k, c.q, 1e-4);
        // The detector and the audio path must use the same band, otherwise the reduction would be
        // driven by content other than what it acts on.
        EXPECT_EQ (e.filters[DeEsserEngine::audioBand][ch].k, e.filters[DeEsserEngine::detectorBand][ch].k);
        EXPECT_NEAR (cutoffOf (e.filters[DeEsserEngine::detectorBand][ch], c.fs), c.centreHz, 0.05);
        EXPECT_NEAR (cutoffOf (e.filters[DeEsserEngine::audioBand][ch], c.fs), c.centreHz, 0.05);
        EXPECT_NEAR (cutoffOf (e.filters[DeEsserEngine::audioSoftBand][ch], c.fs), c.softHz, 0.05);
        EXPECT_NEAR (cutoffOf (e.filters[DeEsserEngine::detectorSoftBand][ch], c.fs), c.softHz, 0.05);
        // The 0.45 fs cap takes over from 2500 Hz only at rates below about 5556 Hz.
        EXPECT_NEAR (cutoffOf (e.filters[DeEsserEngine::referenceLowPass][ch], c.fs), std::min (2500.0, 0.45 * c.fs),
                     0.05);
    }
}

// Inside the limits, the expected Q fits 0.75 * 2^(w/2) / (2^w - 1) for width w: a width of 2
// gives 0.75 * 2 / 3 = 0.5. The soft centre is capped on its own, from 1.25 times the requested
// frequency: 16000 asks for 20000 and gets 17640 at 44.1 kHz. At 22.05 kHz both caps apply and the
// soft centre ends up below the band centre.
INSTANTIATE_TEST_SUITE_P (
    Limits, EngineBandTest,
    ::testing::Values (BandCase{48000.0, 7100.0f, 0.9f, 1.18297, 7100.0, 8875.0},
                       BandCase{44100.0, 16000.0f, 2.0f, 0.5, 16000.0, 17640.0}, // soft centre capped at 0.4 fs
                       BandCase{44100.0, 2000.0f, 0.3f, 3.6002, 2000.0, 2500.0},
                       BandCase{22050.0, 16000.0f, 0.9f, 1.18297, 9922.5, 8820.0}, // centre capped at 0.45 fs
                       BandCase{48000.0, 7100.0f, 0.05f, 6.0, 7100.0, 8875.0},     // Q capped at 6
                       BandCase{48000.0, 7100.0f, 6.0f, 0.3, 7100.0, 8875.0}));    // Q floored at 0.3

TEST (EngineFilters, LookaheadFollowsSampleRate)
{
    // The lookahead is one millisecond rounded to whole samples, but at least one: 44.1 gives 44,
    // while 0.1 rounds to 0 and is raised to 1.
    const struct
    {
        double fs;
        int samples;
    } cases[] = {{48000.0, 48}, {44100.0, 44},   {96000.0, 96},
                 {22050.0, 22}, {192000.0, 192}, {2500.0, 3} /* 2.5 rounds away from zero */,
                 {500.0, 1},    {100.0, 1}};

    // One engine goes through all the rates, so the delay lines have to shrink as well as grow.
    DeEsserEngine e;
    for (const auto& c : cases)
    {
        e.prepare (c.fs, 2);
        EXPECT_EQ (e.lookaheadSamples, c.samples) << c.fs;
        EXPECT_EQ (e.sampleRate.load(), c.fs);
        EXPECT_EQ (e.delayLines[0].size(), (size_t)c.samples);
        EXPECT_EQ (e.delayLines[1].size(), (size_t)c.samples);
    }
}

// Rates no host sends leave a usable engine instead of an overflowed length or a delay line of gigabytes.
TEST (EngineFilters, AbsurdRatesKeepTheLookaheadBounded)
{
    DeEsserEngine e;
    // NaN fails every ordinary comparison and HUGE_VAL is infinity, so a limit has to handle both
    // before the value is converted to an integer.
    for (double fs : {std::nan (""), -48000.0, 0.0, 1e12, HUGE_VAL})
    {
        e.prepare (fs, 2);
        EXPECT_GE (e.lookaheadSamples, 1) << fs;
        EXPECT_LE (e.lookaheadSamples, DeEsserEngine::maxLookaheadSamples) << fs;
        EXPECT_EQ (e.delayLines[0].size(), (size_t)e.lookaheadSamples);
    }
    // A bad rate leaves nothing behind that spoils the next normal preparation.
    e.prepare (48000.0, 2);
    EXPECT_EQ (e.lookaheadSamples, 48);
}

TEST (EngineFilters, ChannelCountIsOneOrTwo)
{
    const int requested[] = {-3, 0, 1, 2, 3, 8};
    const int expected[] = {1, 1, 1, 2, 2, 2};
    DeEsserEngine e;
    for (size_t i = 0; i < std::size (requested); ++i)
    {
        e.prepare (48000.0, requested[i]);
        EXPECT_EQ (e.numChannels, expected[i]);
        EXPECT_EQ (e.delayLines[1].size(), 48u); // both lines are sized whatever the channel count
    }
}

TEST (EngineFilters, PrepareClearsStateButKeepsCoefficientsMetersAndFeed)
{
    DeEsserEngine e;
    e.prepare (48000.0, 2);
    std::vector<float> l (1000), r (1000);
    // 0.9 radians per sample is about 6875 Hz at 48 kHz, inside the default band, so the run
    // builds up gain reduction as well as filter state.
    for (int i = 0; i < 1000; ++i)
        l[(size_t)i] = r[(size_t)i] = 0.5f * (float)std::sin (i * 0.9);
    float* channels[] = {l.data(), r.data()};
    e.process (channels, 2, 1000);

    const auto before = e.filters[DeEsserEngine::referenceLowPass][1];
    const float inPeak = e.inputPeak.load();
    const int ready = e.analysisFifo.fifo.getNumReady();
    const int chunkPos = e.chunkPos;
    // Without these two checks, the zeros expected after preparing could pass on an engine that
    // had never held any state.
    ASSERT_NE (before.ic1eq, 0.0f);
    ASSERT_GT (e.grSmoothed[0], 0.0f);

    // Going down to one channel shows that channel 1 is cleared too, although it is no longer in
    // use.
    e.prepare (44100.0, 1);

    for (const auto& stage : e.filters)
        for (const auto& f : stage)
        {
            EXPECT_EQ (f.ic1eq, 0.0f);
            EXPECT_EQ (f.ic2eq, 0.0f);
        }

    const auto& after = e.filters[DeEsserEngine::referenceLowPass][1];
    // The coefficients still belong to 48 kHz at this point. They are replaced when the next block
    // designs the filters for the new rate.
    EXPECT_EQ (after.g, before.g);
    EXPECT_EQ (after.a1, before.a1);
    EXPECT_EQ (after.low, before.low);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (e.bandEnv[ch], 0.0f);
        EXPECT_EQ (e.refEnv[ch], 0.0f);
        EXPECT_EQ (e.grSmoothed[ch], 0.0f);
        for (float v : e.delayLines[ch])
            EXPECT_EQ (v, 0.0f);
    }

    EXPECT_EQ (e.delayWritePos, 0);
    // No real frequency equals -1, so this value alone forces the redesign, and the last width can
    // stay as it was.
    EXPECT_EQ (e.lastFreq, -1.0f);
    EXPECT_EQ (e.lastWidth, 0.9f);
    EXPECT_EQ (e.inputPeak.load(), inPeak);
    // The 1000 samples left three chunks ready and 232 samples in the unfinished one. Preparing
    // again keeps both, so the feed continues where it stopped.
    EXPECT_EQ (e.analysisFifo.fifo.getNumReady(), ready);
    EXPECT_EQ (e.chunkPos, chunkPos);
}

TEST (EngineFilters, RecomputedOnlyWhenTheBandChanges)
{
    DeEsserEngine e;
    e.prepare (48000.0, 2);
    runSilence (e, 16);
    const float designed = e.filters[DeEsserEngine::audioBand][0].g;

    // A marker survives blocks with the same band...
    e.filters[DeEsserEngine::audioBand][0].g = 123.0f;
    runSilence (e, 16);
    EXPECT_EQ (e.filters[DeEsserEngine::audioBand][0].g, 123.0f);

    // ...and is overwritten when only the width changes, or after a prepare.
    e.params.width = 1.2f;
    runSilence (e, 16);
    EXPECT_NE (e.filters[DeEsserEngine::audioBand][0].g, 123.0f);
    EXPECT_EQ (e.filters[DeEsserEngine::audioBand][0].g, designed); // the centre did not move
    // The width acts on k alone, which is why g returns to its designed value while k moves away
    // from the default.
    EXPECT_NE (e.filters[DeEsserEngine::audioBand][0].k, 0.845330f);

    e.filters[DeEsserEngine::audioBand][0].g = 123.0f;
    // Rate and band are the same as before, so only the reset done by preparing can cause this
    // redesign.
    e.prepare (48000.0, 2);
    runSilence (e, 16);
    EXPECT_EQ (e.filters[DeEsserEngine::audioBand][0].g, designed);
}

// Release times per speed: a held reduction decays to 1/e of itself in T, with nothing left to reduce.
TEST (EngineFilters, ReleaseTimeFollowsSpeed)
{
    // The three times become 5000, 2300 and 500 samples. They follow 0.1 - 0.09 * speed seconds,
    // so 0.6 gives 0.046.
    const double fs = 50000.0; // whole samples for every time constant
    const struct
    {
        float speed;
        double seconds;
    } cases[] = {{0.0f, 0.1}, {0.6f, 0.046}, {1.0f, 0.01}};

    for (const auto& c : cases)
    {
        DeEsserEngine e;
        e.prepare (fs, 1);
        e.params.speed = c.speed;
        // The reduction is set after preparing, which would have cleared it. Silence then gives a
        // target of 0, so the value only decays, from 12 dB to about 4.41 dB after one time
        // constant.
        e.grSmoothed[0] = 12.0f;
        runSilence (e, (int)std::lround (fs * c.seconds));
        EXPECT_NEAR (e.grSmoothed[0], 12.0 * std::exp (-1.0), 12.0 * 5e-4) << c.speed;
    }
}

// The reduction attack is 0.6 ms whatever the speed.
TEST (EngineFilters, AttackTimeIgnoresSpeed)
{
    const double fs = 50000.0;
    for (float speed : {0.0f, 0.6f, 1.0f})
    {
        DeEsserEngine e;
        e.prepare (fs, 1);
        e.params.speed = speed;
        e.params.autoThreshold = false;
        e.params.amount = 1.0f;   // threshold -50 dB
        e.params.rangeDb = 12.0f; // the target is pinned at the range while the band envelope is near 0 dB
        // An envelope of 1 is 0 dB, 50 dB over the threshold. At the gain computer's slope of 0.8
        // that asks for 40 dB, so the target stays at the 12 dB range even as the envelope falls
        // during the 30 silent samples.
        e.bandEnv[0] = 1.0f;
        runSilence (e, (int)std::lround (fs * 0.0006));
        // One time constant of a rise from 0 covers 1 - 1/e of the way, about 7.59 dB of the 12.
        EXPECT_NEAR (e.grSmoothed[0], 12.0 * (1.0 - std::exp (-1.0)), 12.0 * 1e-4) << speed;
    }
}
