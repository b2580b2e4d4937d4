// The spectrum analyser: levels, smoothing rates, ring handling and the display curves.
#include "editor/SpectrumAnalyser.h"
#include "dsp/AllocationCounter.h"
#include "engine/AnalysisFifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Made-up sample pairs go through the feed into the analyser's rings, become smoothed spectra, and
// end as display curves; the tests read the public buffers at each stage. The order is push, pull,
// then build the curves. Some tests skip the feed and write the spectra or call computeSpectrum
// themselves, so that one stage is checked alone. The rings hold 4096 samples, which is why
// positions are wrapped with 4095. Samples are pushed in whole chunks of the size below.
constexpr int chunk = 256;
constexpr double pi = 3.14159265358979323846;

// Pushes `pairs` samples (a multiple of a chunk) made by the two generators, indexed from `start`.
void pushPairs (AnalysisFifo& fifo, int start, int pairs, const std::function<float (int)>& before,
                const std::function<float (int)>& after)
{
    std::vector<float> b (chunk), a (chunk);
    // Zero pairs push nothing. A count that is not a multiple of a chunk would be rounded up: 300
    // would push 512.
    for (int c = 0; c < pairs; c += chunk)
    {
        // The generators are called with the absolute index, so a sine runs on without a jump from
        // chunk to chunk, and from call to call when `start` follows on.
        for (int i = 0; i < chunk; ++i)
        {
            b[(size_t)i] = before (start + c + i);
            a[(size_t)i] = after (start + c + i);
        }
        fifo.push (b.data(), a.data(), chunk);
    }
}

// The sine makes exactly `bin` whole cycles in one transform length, so its energy lies at a bin
// centre and the level can be predicted exactly.
std::function<float (int)> sineAtBin (int bin, float amplitude)
{
    return [=] (int n) { return amplitude * (float)std::sin (2.0 * pi * bin * n / SpectrumAnalyser::fftSize); };
}

const std::function<float (int)> silence = [] (int) { return 0.0f; };

struct Analysis
{
    std::unique_ptr<AnalysisFifo> fifo = std::make_unique<AnalysisFifo>();
    std::unique_ptr<SpectrumAnalyser> analyser = std::make_unique<SpectrumAnalyser>();
};
} // namespace

TEST (SpectrumAnalyser, StartsEmptyAndPullsNothingFromAnEmptyFeed)
{
    Analysis a;
    EXPECT_FALSE (a.analyser->hasSpectrum);
    // With no samples and no spectrum yet the result is false. Once a spectrum exists an empty
    // feed gives true, so the result says whether there is something to show, not whether samples
    // came in.
    EXPECT_FALSE (a.analyser->pullFromFifo (*a.fifo));
    // A transform of 4096 real samples has 4096 / 2 + 1 = 2049 bins, the last one at half the
    // sample rate.
    EXPECT_EQ (a.analyser->spectrumBefore.size(), 2049u);
    EXPECT_EQ (a.analyser->spectrumBefore[100], -120.0f);
    EXPECT_EQ (a.analyser->spectrumAfter[2048], -120.0f);
}

TEST (SpectrumAnalyser, WindowIsPeriodicHann)
{
    Analysis a;
    const auto& w = a.analyser->window;
    ASSERT_EQ (w.size(), 4096u);
    EXPECT_EQ (w[0], 0.0f);
    EXPECT_NEAR (w[2048], 1.0f, 1e-6f);
    // A quarter of the way through, 0.5 * (1 - cos (pi / 2)) = 0.5. The divisor is 4096; with
    // 4095, the symmetric form, the peak would fall between two samples.
    EXPECT_NEAR (w[1024], 0.5f, 1e-6f);
    // Periodic, so the sample after the last would be the first again: w[4095] == w[1].
    EXPECT_NEAR (w[4095], w[1], 1e-7f);
}

TEST (SpectrumAnalyser, FullScaleSineAtABinCentreReadsZeroDb)
{
    Analysis a;
    constexpr int bin = 300;
    // Four ticks of 1024 fill the ring. The others let the smoothing settle: starting at most 120
    // dB away, eight steps of 0.3 leave 120 * 0.3^8 = 0.008 dB, well inside the tolerance.
    for (int tick = 0; tick < 12; ++tick)
    {
        pushPairs (*a.fifo, tick * 1024, 1024, sineAtBin (bin, 1.0f), sineAtBin (bin, 0.5f));
        EXPECT_TRUE (a.analyser->pullFromFifo (*a.fifo));
    }
    EXPECT_NEAR (a.analyser->spectrumBefore[bin], 0.0f, 0.05f);
    EXPECT_NEAR (a.analyser->spectrumAfter[bin], 20.0f * std::log10 (0.5f), 0.05f);
    // The Hann window's neighbours sit 6 dB down; two bins away there is nothing left.
    EXPECT_NEAR (a.analyser->spectrumBefore[bin + 1], -6.02f, 0.05f);
    EXPECT_LT (a.analyser->spectrumBefore[bin + 3], -100.0f);
}

TEST (SpectrumAnalyser, SilenceSettlesAtMinus140AndShowsAtTheFloor)
{
    Analysis a;
    // The spectra start at -120 dB and fall towards -140, the distance shrinking by 0.78 each
    // time, so 150 pulls leave far less than the tolerance. The start index can stay 0 because
    // silence does not depend on it.
    for (int tick = 0; tick < 150; ++tick)
    {
        pushPairs (*a.fifo, 0, chunk, silence, silence);
        a.analyser->pullFromFifo (*a.fifo);
    }
    for (int b : {0, 1, 700, 2048})
    {
        EXPECT_NEAR (a.analyser->spectrumBefore[(size_t)b], -140.0f, 1e-3f) << b;
        EXPECT_NEAR (a.analyser->spectrumAfter[(size_t)b], -140.0f, 1e-3f) << b;
    }

    std::vector<float> before, after;
    a.analyser->buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before, after);
    // There is one point for every two pixels plus one for the left edge: 698 / 2 + 1 = 350.
    ASSERT_EQ (before.size(), 350u);
    for (size_t j = 0; j < before.size(); ++j)
    {
        ASSERT_EQ (before[j], -92.0f) << j;
        ASSERT_EQ (after[j], -92.0f) << j;
    }
}

TEST (SpectrumAnalyser, RisesFastAndFallsSlowly)
{
    // A 60 dB step at one bin: the remaining distance shrinks by 0.3 per analysis going up, 0.78 going down.
    constexpr int bin = 200;
    struct Case
    {
        const char* name;
        float startDb;
        float amplitude;
        float targetDb;
        float factor;
    };
    const Case cases[] = {{"rise", -60.0f, 1.0f, 0.0f, 0.3f}, {"fall", 0.0f, 0.001f, -60.0f, 0.78f}};

    for (const auto& c : cases)
    {
        Analysis a;
        // Every bin starts at the case's level, so both directions begin 60 dB from their target;
        // an amplitude of 0.001 is -60 dB.
        std::vector<float> ring (4096), spectrum (2049, c.startDb);
        for (int n = 0; n < 4096; ++n)
            ring[(size_t)n] = sineAtBin (bin, c.amplitude) (n);

        for (int n = 1; n <= 6; ++n)
        {
            // The same ring is analysed each time, so the target stands still and only the
            // smoothing moves the level. After two steps a rise has 60 * 0.09 = 5.4 dB left, a
            // fall 60 * 0.6084 = 36.5 dB.
            a.analyser->computeSpectrum (ring.data(), spectrum.data());
            const float expectedDistance = 60.0f * std::pow (c.factor, (float)n);
            EXPECT_NEAR (std::abs (spectrum[bin] - c.targetDb), expectedDistance, 2e-3f) << c.name << " n=" << n;
        }
    }
}

TEST (SpectrumAnalyser, KeepsOnlyTheNewestRingOfSamples)
{
    Analysis a;
    constexpr int pairs = 20 * chunk; // more than one ring
    pushPairs (
        *a.fifo, 0, pairs, [] (int n) { return (float)n; }, [] (int n) { return (float)-n; });
    ASSERT_TRUE (a.analyser->pullFromFifo (*a.fifo));

    auto& an = *a.analyser;
    // 5120 pairs were pushed, so the position has gone round once and stands at 1024, where the
    // oldest sample still held is number 1024. Whole numbers of this size are exact in a float, so
    // they can be compared for equality.
    EXPECT_EQ (an.ringWritePos, pairs & 4095);
    // From the write position on, the rings hold the newest 4096 pairs, oldest first.
    for (int i = 0; i < 4096; ++i)
    {
        const float expected = (float)(pairs - 4096 + i);
        ASSERT_EQ (an.ringBefore[(size_t)((an.ringWritePos + i) & 4095)], expected) << i;
        ASSERT_EQ (an.ringAfter[(size_t)((an.ringWritePos + i) & 4095)], -expected) << i;
    }
}

TEST (SpectrumAnalyser, ShortPullsAppendToTheRing)
{
    Analysis a;
    // The ramp starts at 1, so its first sample can be told from a ring that still holds zeros.
    pushPairs (
        *a.fifo, 0, chunk, [] (int n) { return (float)n + 1.0f; }, silence);
    a.analyser->pullFromFifo (*a.fifo);
    pushPairs (
        *a.fifo, chunk, chunk, [] (int n) { return (float)n + 1.0f; }, silence);
    a.analyser->pullFromFifo (*a.fifo);

    auto& an = *a.analyser;
    EXPECT_EQ (an.ringWritePos, 2 * chunk);
    for (int i = 0; i < 2 * chunk; ++i)
        ASSERT_EQ (an.ringBefore[(size_t)i], (float)i + 1.0f);
    // The slot after the last sample is untouched: a short pull writes only what it received.
    EXPECT_EQ (an.ringBefore[2 * chunk], 0.0f);
}

TEST (SpectrumAnalyser, TickWithoutSamplesKeepsSpectraAndCurves)
{
    Analysis a;
    pushPairs (*a.fifo, 0, 4096, sineAtBin (500, 0.1f), sineAtBin (500, 0.05f));
    ASSERT_TRUE (a.analyser->pullFromFifo (*a.fifo));
    // This is a copy, taken before the second pull. Analysing the same ring again would move the
    // levels one more smoothing step, and the comparison would show it.
    const auto spectrum = a.analyser->spectrumBefore;
    std::vector<float> before1, after1, before2, after2;
    a.analyser->buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before1, after1);

    EXPECT_TRUE (a.analyser->pullFromFifo (*a.fifo)); // nothing pending, but spectra exist
    EXPECT_EQ (a.analyser->spectrumBefore, spectrum);
    a.analyser->buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before2, after2);
    EXPECT_EQ (before1, before2);
    EXPECT_EQ (after1, after2);
}

TEST (SpectrumAnalyser, CurvePointCounts)
{
    Analysis a;
    std::vector<float> before, after;
    // The count is the whole part of width / 2, plus 1: 699 still gives 350 and 700 gives 351.
    // Zero width keeps one point, and a negative width gives none. The vectors are reused, so they
    // also have to shrink.
    const std::pair<float, size_t> cases[] = {{698.0f, 350u}, {699.0f, 350u}, {700.0f, 351u},
                                              {1.0f, 1u},     {0.0f, 1u},     {-4.0f, 0u}};
    for (const auto& [width, points] : cases)
    {
        a.analyser->buildDisplayCurves (width, 48000.0, -92.0f, -6.0f, before, after);
        EXPECT_EQ (before.size(), points) << width;
        EXPECT_EQ (after.size(), points) << width;
        for (float v : before)
            EXPECT_EQ (v, -92.0f) << width; // the initial -120 dB spectra show at the floor
    }
}

TEST (SpectrumAnalyser, CurveEndsInterpolateLowAndTakeTheMaximumHigh)
{
    // At 48 kHz and 698 pixels, point 0 lies at bin 1.715 (between bins 1 and 2); point 349 covers bins
    // 1689 to 1724. End points are left alone by the smoothing.
    Analysis a;
    auto& an = *a.analyser;
    std::fill (an.spectrumBefore.begin(), an.spectrumBefore.end(), -92.0f);
    std::fill (an.spectrumAfter.begin(), an.spectrumAfter.end(), -92.0f);
    an.spectrumBefore[1] = -80.0f;
    an.spectrumBefore[2] = -50.0f;
    an.spectrumBefore[1700] = -10.0f; // inside the last point's bins
    an.spectrumAfter[1680] = -10.0f;  // just below them

    std::vector<float> before, after;
    an.buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before, after);
    ASSERT_EQ (before.size(), 350u);

    // A bin is 48000 / 4096 = 11.72 Hz wide, so 20 Hz lies at bin 1.707, and one pixel further, on
    // a scale spanning a factor of 1000, at 1.724. Their middle is 1.715, so bin 2 weighs 0.715
    // and the level is 0.285 * -80 + 0.715 * -50 = -58.5 dB.
    const float loBin = 20.0f / (48000.0f / 4096.0f);
    const float hiBin = loBin * std::pow (1000.0f, 1.0f / 698.0f);
    const float frac = (loBin + hiBin) * 0.5f - 1.0f;
    EXPECT_NEAR (before[0], (1.0f - frac) * -80.0f + frac * -50.0f, 1e-3f);
    // Where a point covers many bins it takes the loudest, so one narrow peak stays visible
    // instead of being averaged away.
    EXPECT_EQ (before[349], -10.0f);
    EXPECT_EQ (after[349], -92.0f);

    // Values above the ceiling are limited to it.
    an.spectrumBefore[1700] = 3.0f;
    an.buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before, after);
    EXPECT_EQ (before[349], -6.0f);
}

TEST (SpectrumAnalyser, SmoothingUsesTheOldValues)
{
    std::vector<float> curve{0.0f, 4.0f, 0.0f, 8.0f, 0.0f};
    smoothDisplayCurve (curve);
    // Inner points are a quarter of each neighbour plus half of themselves: (4 + 2 * 0 + 8) / 4 =
    // 3 in the middle. Using the already smoothed 2 on its left would give 2.5.
    const std::vector<float> expected{0.0f, 2.0f, 3.0f, 4.0f, 0.0f};
    EXPECT_EQ (curve, expected);

    // Two points are both end points, so nothing changes.
    std::vector<float> shortCurve{1.0f, 9.0f};
    smoothDisplayCurve (shortCurve);
    EXPECT_EQ (shortCurve, (std::vector<float>{1.0f, 9.0f}));
}

TEST (SpectrumAnalyser, TicksAllocateNothing)
{
    Analysis a;
    std::vector<float> before, after;
    int start = 0;
    const auto tick = [&]
    {
        a.analyser->pullFromFifo (*a.fifo);
        a.analyser->buildDisplayCurves (698.0f, 48000.0, -92.0f, -6.0f, before, after);
    };
    pushPairs (*a.fifo, start, 4096, sineAtBin (40, 0.5f), sineAtBin (41, 0.5f));
    tick(); // the curves take their length once

    long allocations = 0;
    for (int pairs : {1536, 0, 32512, 256})
    {
        pushPairs (*a.fifo, start += 4096, pairs, sineAtBin (40, 0.5f), sineAtBin (41, 0.5f));
        // Counting starts after the push, because the helper's own vectors and generators
        // allocate. Only the pull and the building of the curves are measured.
        ScopedAllocationCount counter;
        tick();
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0);
}
