// What the engine does to audio: transparency without reduction, listen, the gain computer, the automatic
// threshold, the stereo link, mono operation, and the reduction of loud band content.
#include "dsp/EngineRun.h"
#include "dsp/ReferenceDeEsser.h"
#include "dsp/TestSignals.h"
#include "engine/DeEsserEngine.h"

#include <gtest/gtest.h>

using namespace testsignals;

namespace
{
Signal stereoProgramme (double fs, int numSamples)
{
    return {programme (fs, numSamples, 1u), programme (fs, numSamples, 2u)};
}

const int allModes[] = {DeEsserEngine::wide, DeEsserEngine::split, DeEsserEngine::soft};
} // namespace

// Without reduction, or at mix 0, every mode plays the input delayed by exactly the lookahead.
TEST (EngineAudio, TransparentWithoutReduction)
{
    for (double fs : {48000.0, 44100.0})
        for (int mode : allModes)
            for (bool mixZero : {false, true})
            {
                DeEsserEngine e;
                e.prepare (fs, 2);
                e.params.mode = mode;
                e.params.rangeDb = mixZero ? 24.0f : 0.0f;
                e.params.mix = mixZero ? 0.0f : 1.0f;
                e.params.amount = 1.0f;
                const auto in = stereoProgramme (fs, 20000);
                const auto out = runBlocks (e, in, 333);

                EXPECT_EQ (e.maxGainReductionDb.load() > 3.0f, mixZero);
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_EQ (countDifferences (out[(size_t)ch], delayed (in[(size_t)ch], e.lookaheadSamples)), 0)
                        << "fs " << fs << " mode " << mode << " mix zero " << mixZero << " channel " << ch;
            }
}

// Listen plays the band of the delayed input (the soft band in SOFT), with no reduction and no mix.
TEST (EngineAudio, ListenPlaysTheBand)
{
    const double fs = 48000.0;
    const auto in = stereoProgramme (fs, 12000);

    for (int mode : allModes)
    {
        DeEsserEngine e;
        e.prepare (fs, 2);
        e.params.mode = mode;
        e.params.listen = true;
        const auto out = runBlocks (e, in, 500);
        ASSERT_GT (e.maxGainReductionDb.load(), 3.0f); // the detector is still reducing, unheard

        const int stage = mode == DeEsserEngine::soft ? DeEsserEngine::audioSoftBand : DeEsserEngine::audioBand;
        for (int ch = 0; ch < 2; ++ch)
        {
            ReferenceDeEsser::Filter band;
            const auto& designed = e.filters[stage][ch];
            band.g = designed.g;
            band.k = designed.k;
            band.a1 = designed.a1;
            band.a2 = designed.a2;
            band.a3 = designed.a3;
            const auto d = delayed (in[(size_t)ch], e.lookaheadSamples);
            float worst = 0.0f;
            for (size_t i = 0; i < d.size(); ++i)
                worst = std::max (worst, std::abs (out[(size_t)ch][i] - band.tick (d[i])));
            EXPECT_LT (worst, 1e-6f) << "mode " << mode;
        }

        // Neither the mix nor the range changes what is heard.
        DeEsserEngine other;
        other.prepare (fs, 2);
        other.params.mode = mode;
        other.params.listen = true;
        other.params.mix = 0.3f;
        other.params.rangeDb = 0.0f;
        const auto heard = runBlocks (other, in, 500);
        EXPECT_EQ (countDifferences (heard[0], out[0]), 0);
        EXPECT_EQ (countDifferences (heard[1], out[1]), 0);
    }
}

TEST (EngineGainComputer, KneePointsAndRange)
{
    const struct
    {
        float over, range, reduction;
    } cases[] = {{-20.0f, 12.0f, 0.0f},  {-3.0f, 12.0f, 0.0f}, {0.0f, 12.0f, 0.6f},
                 {3.0f, 12.0f, 2.4f},    {10.0f, 12.0f, 8.0f}, {20.0f, 12.0f, 12.0f},
                 {100.0f, 24.0f, 24.0f}, {10.0f, 0.0f, 0.0f},  {100.0f, 0.0f, 0.0f}};

    for (const auto& c : cases)
        EXPECT_NEAR (DeEsserEngine::gainComputerDb (c.over, c.range), c.reduction, 1e-5f) << c.over << " " << c.range;

    // The knee joins both lines without a step and rises monotonically.
    EXPECT_GT (DeEsserEngine::gainComputerDb (-2.99f, 12.0f), 0.0f);
    EXPECT_NEAR (DeEsserEngine::gainComputerDb (2.999f, 24.0f), DeEsserEngine::gainComputerDb (3.001f, 24.0f), 2e-3f);
    float last = 0.0f;
    for (float over = -5.0f; over < 40.0f; over += 0.01f)
    {
        const float r = DeEsserEngine::gainComputerDb (over, 24.0f);
        ASSERT_GE (r, last) << over;
        ASSERT_LE (r, 24.0f);
        last = r;
    }
}

TEST (EngineGainComputer, AutomaticThresholdIgnoresBandsAtOrBelowMinus62)
{
    for (float bandDb : {-62.0f, -63.0f, -80.0f, -120.0f})
        for (float refDb : {-300.0f, -120.0f, -62.0f, 0.0f})
            for (float amount : {0.0f, 0.58f, 1.0f})
            {
                const float over = DeEsserEngine::autoThresholdOverDb (bandDb, refDb, 2.0f - 22.0f * amount);
                EXPECT_EQ (over, -20.0f);
                EXPECT_EQ (DeEsserEngine::gainComputerDb (over, 24.0f), 0.0f);
            }

    // From -54 dB up the band is judged against the reference alone.
    EXPECT_FLOAT_EQ (DeEsserEngine::autoThresholdOverDb (-54.0f, -80.0f, -10.0f), -54.0f + 80.0f + 10.0f);
    EXPECT_FLOAT_EQ (DeEsserEngine::autoThresholdOverDb (-10.0f, -30.0f, 2.0f), 18.0f);
    EXPECT_FLOAT_EQ (DeEsserEngine::autoThresholdOverDb (-58.0f, -100.0f, 0.0f), 0.5f * 42.0f - 0.5f * 20.0f);
}

// A quiet whistle in the band with nothing else never triggers the automatic threshold; 14 dB louder it does.
TEST (EngineGainComputer, QuietBandNeverReducesWithAutomaticThreshold)
{
    const double fs = 48000.0;
    DeEsserEngine quiet, louder;
    for (auto* e : {&quiet, &louder})
    {
        e->prepare (fs, 1);
        e->params.amount = 1.0f;
        e->params.rangeDb = 24.0f;
    }

    const Signal soft = {sine (7100.0, fs, 0.0005f, 48000)}; // band envelope stays below -62 dB
    const auto out = runBlocks (quiet, soft, 256);
    EXPECT_EQ (quiet.maxGainReductionDb.load(), 0.0f);
    EXPECT_EQ (countDifferences (out[0], delayed (soft[0], quiet.lookaheadSamples)), 0);

    runBlocks (louder, Signal{sine (7100.0, fs, 0.0025f, 48000)}, 256);
    EXPECT_GT (louder.maxGainReductionDb.load(), 3.0f);
}

TEST (EngineStereo, LinkMakesBothChannelsFollowTheLarger)
{
    const double fs = 48000.0;
    const Signal in = {sine (200.0, fs, 0.0005f, 24000), sine (7100.0, fs, 0.5f, 24000)};

    for (bool link : {true, false})
    {
        DeEsserEngine e;
        e.prepare (fs, 2);
        e.params.link = link;
        auto signal = in;
        for (int start = 0; start < 24000; start += 480)
        {
            float* channels[] = {signal[0].data() + start, signal[1].data() + start};
            e.process (channels, 2, 480);
            if (link)
            {
                ASSERT_EQ (e.grSmoothed[0], e.grSmoothed[1]);
            }
        }

        EXPECT_GT (e.grSmoothed[1], 6.0f);
        EXPECT_EQ (e.grSmoothed[0], link ? e.grSmoothed[1] : 0.0f);
        EXPECT_EQ (e.gainReductionDb.load(), e.grSmoothed[0]);
    }
}

// An engine prepared for one channel leaves a second buffer channel alone, and its link does nothing.
TEST (EngineStereo, OneChannelEngineLeavesTheSecondChannelAlone)
{
    const double fs = 48000.0;
    const auto in = stereoProgramme (fs, 9000);

    Signal outputs[2];
    for (bool link : {true, false})
    {
        DeEsserEngine e;
        e.prepare (fs, 1);
        e.params.link = link;
        outputs[link ? 1 : 0] = runBlocks (e, in, 512);
        EXPECT_EQ (countDifferences (outputs[link ? 1 : 0][1], in[1]), 0);
        EXPECT_GT (e.maxGainReductionDb.load(), 3.0f);
        EXPECT_EQ (e.grSmoothed[1], 0.0f);
        EXPECT_EQ (e.bandEnv[1], 0.0f);
    }

    EXPECT_EQ (countDifferences (outputs[0][0], outputs[1][0]), 0);
}

// A loud whistle at the band centre is lowered by about what the gain computer predicts for its envelope,
// which rides between the sine's mean and peak power; a low tone is left alone.
TEST (EngineAudio, LoudBandIsReducedAndLowToneIsNot)
{
    const double fs = 48000.0;
    const float amplitude = 0.05f;
    const float threshold = -10.0f - 40.0f * 0.58f;
    const double peakDb = 20.0 * std::log10 (amplitude);
    const float most = DeEsserEngine::gainComputerDb ((float)peakDb - threshold, 24.0f);
    const float least = DeEsserEngine::gainComputerDb ((float)(peakDb - 3.0103) - threshold, 24.0f);
    const int n = 48000, tail = 12000;

    for (int mode : {(int)DeEsserEngine::wide, (int)DeEsserEngine::split})
    {
        DeEsserEngine e;
        e.prepare (fs, 1);
        e.params.mode = mode;
        e.params.autoThreshold = false;
        e.params.rangeDb = 24.0f;
        const Signal in = {sine (7100.0, fs, amplitude, n)};
        const auto out = runBlocks (e, in, 256);
        const double reduction = rmsDb (in[0].data() + n - tail, tail) - rmsDb (out[0].data() + n - tail, tail);
        EXPECT_GT (reduction, least - 0.25) << mode;
        EXPECT_LT (reduction, most + 0.25) << mode;
        EXPECT_GT (e.grSmoothed[0], least - 0.25f);
        EXPECT_LT (e.grSmoothed[0], most + 0.25f);
    }

    for (bool autoThreshold : {true, false})
        for (int mode : allModes)
        {
            DeEsserEngine e;
            e.prepare (fs, 1);
            e.params.mode = mode;
            e.params.autoThreshold = autoThreshold;
            const Signal in = {sine (200.0, fs, 0.25f, n)};
            auto out = runBlocks (e, Signal{std::vector<float> (in[0].begin(), in[0].begin() + n - tail)}, 256);
            e.maxGainReductionDb.store (0.0f); // past the onset click
            const auto settled = runBlocks (e, Signal{std::vector<float> (in[0].begin() + n - tail, in[0].end())}, 256);
            out[0].insert (out[0].end(), settled[0].begin(), settled[0].end());
            EXPECT_LT (e.maxGainReductionDb.load(), 0.05f) << mode << " " << autoThreshold;
            const double change = rmsDb (in[0].data() + n - tail, tail) - rmsDb (out[0].data() + n - tail, tail);
            EXPECT_NEAR (change, 0.0, 0.01);
        }
}
