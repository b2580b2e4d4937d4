// Branch-free natural logarithm and exponential for the engine's level and gain conversions, written once for a
// single float and for simd::Float4 (each lane gives exactly the single-float result). Both stay within a few
// float ulps of std::log and std::exp.
#pragma once

#include "engine/Float4.h"

namespace fastmath
{
// Natural logarithm of a positive, normal float.
template <typename F> inline F ln (F x) noexcept
{
    using namespace simd;
    const auto c = [] (float v) { return splatAs (F{}, v); };

    // x = m * 2^e with m in [0.5, 1), then m moved to [sqrt(0.5), sqrt(2)) around 1.
    auto bits = bitsOf (x);
    auto e = (shiftRight<23> (bits) & splatIntAs (F{}, 0xff)) - splatIntAs (F{}, 126);
    bits = (bits & splatIntAs (F{}, 0x007fffff)) | splatIntAs (F{}, 0x3f000000);
    F m = fromBits (bits);

    const auto belowSqrtHalf = lessThan (m, c (0.70710677f));
    const F doubled = m + m - c (1.0f);
    const F single = m - c (1.0f);
    e = e + maskAsInt (belowSqrtHalf);
    m = select (belowSqrtHalf, doubled, single);

    // The polynomial in Estrin's order rather than Horner's: the same terms with a third of the dependent steps,
    // so that loops over many values are not held up by each value's chain of multiply-adds.
    const F z = m * m;
    const F z2 = z * z;
    const F p01 = c (7.0376836292e-2f) * m - c (1.1514610310e-1f);
    const F p23 = c (1.1676998740e-1f) * m - c (1.2420140846e-1f);
    const F p45 = c (1.4249322787e-1f) * m - c (1.6668057665e-1f);
    const F p67 = c (2.0000714765e-1f) * m - c (2.4999993993e-1f);
    const F high = p01 * z + p23;
    const F low = p45 * z + p67;
    F y = (high * z2 + low) * m + c (3.3333331174e-1f);
    y = y * m * z;

    // ln 2 split in two parts so that e * ln 2 adds without losing the polynomial's low bits.
    const F fe = toFloat (e);
    y = y + fe * c (-2.12194440e-4f);
    y = y - c (0.5f) * z;
    return (m + y) + fe * c (0.693359375f);
}

// e^x, for x within the float range (clamped to it).
template <typename F> inline F exp (F x) noexcept
{
    using namespace simd;
    const auto c = [] (float v) { return splatAs (F{}, v); };

    x = min (max (x, c (-87.3f)), c (88.3f));

    const F fx = x * c (1.44269504088896341f) + c (0.5f);
    auto n = truncateToInt (fx);
    n = n + maskAsInt (lessThan (fx, toFloat (n))); // round towards minus infinity
    const F fn = toFloat (n);

    x = x - fn * c (0.693359375f);
    x = x - fn * c (-2.12194440e-4f);

    const F z = x * x;
    const F p01 = c (1.9875691500e-4f) * x + c (1.3981999507e-3f);
    const F p23 = c (8.3334519073e-3f) * x + c (4.1665795894e-2f);
    const F p45 = c (1.6666665459e-1f) * x + c (5.0000001201e-1f);
    F y = (p01 * z + p23) * z + p45; // Estrin's order, as in ln
    y = y * z + x + c (1.0f);

    return y * fromBits (shiftLeft<23> (n + splatIntAs (F{}, 127)));
}
} // namespace fastmath
