// Branch-free natural logarithm and exponential for the engine's per-sample level and gain conversions.
// Written so that loops over them vectorise; both stay within a few float ulps of std::log and std::exp.
#pragma once

#include <cstdint>
#include <cstring>

namespace fastmath
{
// Natural logarithm of a positive, normal float.
inline float ln (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));

    // x = m * 2^e with m in [0.5, 1), then m moved to [sqrt(0.5), sqrt(2)) around 1.
    std::int32_t e = ((bits >> 23) & 0xff) - 126;
    bits = (bits & 0x007fffff) | 0x3f000000;
    float m;
    std::memcpy (&m, &bits, sizeof (m));

    const bool belowSqrtHalf = m < 0.70710677f;
    e -= belowSqrtHalf ? 1 : 0;
    m = belowSqrtHalf ? m + m - 1.0f : m - 1.0f;

    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;

    // ln 2 split in two parts so that e * ln 2 adds without losing the polynomial's low bits.
    const float fe = (float)e;
    y += fe * -2.12194440e-4f;
    y -= 0.5f * z;
    return (m + y) + fe * 0.693359375f;
}

// e^x, for x within the float range (clamped to it).
inline float exp (float x) noexcept
{
    x = x < -87.3f ? -87.3f : (x > 88.3f ? 88.3f : x);

    const float fx = x * 1.44269504088896341f + 0.5f;
    std::int32_t n = (std::int32_t)fx;
    n -= (float)n > fx ? 1 : 0;
    const float fn = (float)n;

    x -= fn * 0.693359375f;
    x -= fn * -2.12194440e-4f;

    const float z = x * x;
    float y = 1.9875691500e-4f;
    y = y * x + 1.3981999507e-3f;
    y = y * x + 8.3334519073e-3f;
    y = y * x + 4.1665795894e-2f;
    y = y * x + 1.6666665459e-1f;
    y = y * x + 5.0000001201e-1f;
    y = y * z + x + 1.0f;

    const std::int32_t scaleBits = (n + 127) << 23;
    float scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));
    return y * scale;
}
} // namespace fastmath
