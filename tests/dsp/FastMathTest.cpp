// The engine's logarithm and exponential against the standard ones, and the four-lane code against the
// single-float code it mirrors: each lane must give exactly the single-float result, on both vector types.
#include "engine/DeEsserEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using simd::splatAs;

// Each value is the previous one times a constant factor, so every decade gets the same number of
// points. Both ends must be positive, and n must be at least 2 because the exponent divides by n -
// 1.
std::vector<float> logSpaced (float from, float to, int n)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back (from * std::pow (to / from, (float)i / (float)(n - 1)));
    return v;
}

// Evenly spaced values including both ends, for quantities already in dB. Here too n must be at
// least 2.
std::vector<float> linearSpaced (float from, float to, int n)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back (from + (to - from) * (float)i / (float)(n - 1));
    return v;
}

// Feeds a and b through fn four values at a time and through ref one at a time, and counts the
// lanes that disagree. F appears in no parameter, so callers must name it. Up to three values left
// at the end are not tested, which is why the inputs have 4000, and b must be at least as long as
// a.
template <typename F, typename Load, typename Store, typename Fn, typename Ref>
int lanesDiffering (const std::vector<float>& a, const std::vector<float>& b, Load load, Store store, Fn fn, Ref ref)
{
    int differing = 0;
    for (size_t i = 0; i + 4 <= a.size(); i += 4)
    {
        float out[4];
        store (out, fn (load (&a[i]), load (&b[i])));
        for (size_t j = 0; j < 4; ++j)
        {
            const float expected = ref (a[i + j], b[i + j]);
            // Comparing bytes is stricter than ==, which would accept 0 for -0.
            differing += std::memcmp (&out[j], &expected, sizeof (float)) != 0 ? 1 : 0;
        }
    }
    return differing;
}

// Every lane of the engine's helpers equals the single-float result, on one vector type.
template <typename F, typename Load, typename Store> void expectLanesMatchSingleFloats (Load load, Store store)
{
    const auto powers = logSpaced (1e-13f, 4.0f, 4000);
    const auto levels = linearSpaced (-140.0f, 30.0f, 4000);
    const auto others = linearSpaced (-90.0f, 10.0f, 4000);
    const auto reductions = linearSpaced (-1.0f, 130.0f, 4000);
    using E = DeEsserEngine;

    EXPECT_EQ (lanesDiffering<F> (
                   powers, powers, load, store, [] (F x, F) { return E::powerToDb (x); },
                   [] (float x, float) { return E::powerToDb (x); }),
               0);
    // The reversed list pairs the smallest band power with the largest reference power and the
    // other way round, so the ratio runs from 2.5e-14 to 4e13.
    EXPECT_EQ (lanesDiffering<F> (
                   powers, std::vector<float> (powers.rbegin(), powers.rend()), load, store,
                   [] (F band, F ref) { return E::powerRatioToDb (band, ref); },
                   [] (float band, float ref) { return E::powerRatioToDb (band, ref); }),
               0);
    // The inputs go below zero and beyond 100 dB, where the gain becomes exactly 0, so lanes on
    // both sides of that branch are compared.
    EXPECT_EQ (lanesDiffering<F> (
                   reductions, reductions, load, store, [] (F x, F) { return E::reductionToGain (x); },
                   [] (float x, float) { return E::reductionToGain (x); }),
               0);
    // In the reference the weight of the automatic threshold rises from 0 at -62 dB to 1 at -54
    // dB. Levels from -140 to 30 dB cover both flat ends and the ramp.
    EXPECT_EQ (lanesDiffering<F> (
                   levels, others, load, store,
                   [] (F band, F ref) { return E::autoThresholdOverDb (band, ref, splatAs (F{}, -10.76f)); },
                   [] (float band, float ref) { return E::autoThresholdOverDb (band, ref, -10.76f); }),
               0);
    // By the reference's curve a 12 dB range is reached at 15 dB over (15 * 0.8), so levels up to
    // 30 dB cover the flat part, the knee, the slope and the cap.
    EXPECT_EQ (lanesDiffering<F> (
                   levels, others, load, store,
                   [] (F over, F) { return E::gainComputerDb (over, splatAs (F{}, 12.0f)); },
                   [] (float over, float) { return E::gainComputerDb (over, 12.0f); }),
               0);
}
} // namespace

TEST (FastMath, LogarithmIsWithinAFewUlps)
{
    // The allowed error is relative where the logarithm is larger than 1 in size and absolute near
    // x = 1, where the result goes to zero and a relative bound could not be met. At 1e6 the
    // logarithm is about 13.8, which allows about 2.8e-6.
    for (float x : logSpaced (1e-12f, 1e6f, 20000))
        ASSERT_NEAR (fastmath::ln (x), std::log ((double)x), 2e-7 * std::max (1.0, std::abs (std::log ((double)x))))
            << x;
}

TEST (FastMath, ExponentialIsWithinAFewUlps)
{
    // Dividing by the exact value makes the bound relative. The results, about 1.8e-35 to 5.5e34,
    // stay within the normal float range.
    for (float x : linearSpaced (-80.0f, 80.0f, 20000))
        ASSERT_NEAR (fastmath::exp (x) / std::exp ((double)x), 1.0, 3e-7) << x;
    EXPECT_EQ (fastmath::exp (0.0f), 1.0f); // no reduction must mean a gain of exactly one
    EXPECT_EQ (fastmath::exp (-0.0f), 1.0f);
    EXPECT_EQ (DeEsserEngine::reductionToGain (0.0f), 1.0f);
    // The cut is a step: 99 dB still gives a gain of about 1.1e-5, while 100 dB gives exactly 0.
    EXPECT_EQ (DeEsserEngine::reductionToGain (100.0f), 0.0f); // the -100 dB floor
    EXPECT_GT (DeEsserEngine::reductionToGain (99.0f), 0.0f);
}

TEST (FastMath, LanesMatchSingleFloats)
{
    using P = simd::portable::Float4;
    expectLanesMatchSingleFloats<P> ([] (const float* p) { return simd::portable::load (p); },
                                     [] (float* p, P v) { simd::portable::store (p, v); });
#if ZUNA_FLOAT4_SSE2
    using S = simd::sse2::Float4;
    // The SSE2 type exists only where the macro is set; the portable type is tested in every
    // build.
    expectLanesMatchSingleFloats<S> ([] (const float* p) { return simd::sse2::load (p); },
                                     [] (float* p, S v) { simd::sse2::store (p, v); });
#endif
}

// The one-logarithm level difference agrees with the difference of the two levels.
TEST (FastMath, RatioOfPowersIsTheDifferenceOfLevels)
{
    // The band starts at 4e-6, about -54 dB. From there up the reference's automatic threshold has
    // full weight and depends only on the level difference and the offset. The 300 by 300 grid
    // tries each band power with each reference power.
    for (float band : logSpaced (4e-6f, 4.0f, 300))
        for (float ref : logSpaced (1e-13f, 4.0f, 300))
            ASSERT_NEAR (DeEsserEngine::powerRatioToDb (band, ref),
                         DeEsserEngine::powerToDb (band) - DeEsserEngine::powerToDb (ref), 2e-5f)
                << band << " " << ref;
}
