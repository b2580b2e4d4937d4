// Four floats side by side: the engine's vector type. simd::Float4 is SSE2 on x86-64 (always present there) and
// plain arrays elsewhere; both give the same IEEE single-precision results, lane by lane, and both are compiled
// on x86-64 (simd::sse2 and simd::portable) so that tests can hold one against the other.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define ZUNA_FLOAT4_SSE2 1
#else
#define ZUNA_FLOAT4_SSE2 0
#endif

namespace simd
{
namespace portable
{
struct Float4
{
    float v[4];
};

struct Int4
{
    std::int32_t v[4];
};

template <typename F> inline Float4 eachLane (F f) noexcept
{
    return {{f (0), f (1), f (2), f (3)}};
}

template <typename F> inline Int4 eachIntLane (F f) noexcept
{
    return {{f (0), f (1), f (2), f (3)}};
}

inline float maskFloat (bool b) noexcept
{
    const std::uint32_t bits = b ? 0xffffffffu : 0u;
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

inline bool maskIsSet (float f) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits != 0;
}

inline Float4 load (const float* p) noexcept
{
    return {{p[0], p[1], p[2], p[3]}};
}
inline void store (float* p, Float4 a) noexcept
{
    std::memcpy (p, a.v, sizeof (a.v));
}
inline Float4 loadLow2 (const float* p) noexcept
{
    return {{p[0], p[1], 0.0f, 0.0f}};
}
inline void storeLow2 (float* p, Float4 a) noexcept
{
    std::memcpy (p, a.v, 2 * sizeof (float));
}
inline void storeHigh2 (float* p, Float4 a) noexcept
{
    std::memcpy (p, a.v + 2, 2 * sizeof (float));
}
inline Float4 splat (float x) noexcept
{
    return {{x, x, x, x}};
}
inline Float4 make (float a, float b, float c, float d) noexcept
{
    return {{a, b, c, d}};
}
inline float lane0 (Float4 a) noexcept
{
    return a.v[0];
}

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] + b.v[i]; });
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] - b.v[i]; });
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] * b.v[i]; });
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] / b.v[i]; });
}

inline Float4 lessThan (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return maskFloat (a.v[i] < b.v[i]); });
}
inline Float4 lessOrEqual (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return maskFloat (a.v[i] <= b.v[i]); });
}
inline Float4 equal (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return maskFloat (a.v[i] == b.v[i]); });
}
inline Float4 select (Float4 mask, Float4 ifTrue, Float4 ifFalse) noexcept
{
    return eachLane ([&] (int i) { return maskIsSet (mask.v[i]) ? ifTrue.v[i] : ifFalse.v[i]; });
}

// A choice between the same two values many times over, such as a pair of coefficients.
struct Choice
{
    Float4 ifTrue, ifFalse;
};
inline Choice choiceOf (Float4 ifTrue, Float4 ifFalse) noexcept
{
    return {ifTrue, ifFalse};
}
inline Float4 choose (Float4 mask, const Choice& c) noexcept
{
    return select (mask, c.ifTrue, c.ifFalse);
}
inline bool allTrue (Float4 mask) noexcept
{
    return maskIsSet (mask.v[0]) && maskIsSet (mask.v[1]) && maskIsSet (mask.v[2]) && maskIsSet (mask.v[3]);
}

inline Float4 max (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] < b.v[i] ? b.v[i] : a.v[i]; });
}
inline Float4 min (Float4 a, Float4 b) noexcept
{
    return eachLane ([&] (int i) { return b.v[i] < a.v[i] ? b.v[i] : a.v[i]; });
}
inline Float4 abs (Float4 a) noexcept
{
    return eachLane ([&] (int i) { return a.v[i] < 0.0f ? -a.v[i] : a.v[i]; });
}

inline Float4 lowHalves (Float4 a, Float4 b) noexcept
{
    return {{a.v[0], a.v[1], b.v[0], b.v[1]}};
}
inline Float4 highHalves (Float4 a, Float4 b) noexcept
{
    return {{a.v[2], a.v[3], b.v[2], b.v[3]}};
}
inline Float4 swapPairs (Float4 a) noexcept
{
    return {{a.v[1], a.v[0], a.v[3], a.v[2]}};
}
inline Float4 evenThenOdd (Float4 a) noexcept
{
    return {{a.v[0], a.v[2], a.v[1], a.v[3]}};
}
inline Float4 interleaveLow (Float4 a, Float4 b) noexcept
{
    return {{a.v[0], b.v[0], a.v[1], b.v[1]}};
}
inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept
{
    return {{a.v[2], b.v[2], a.v[3], b.v[3]}};
}
inline float largestLane (Float4 a) noexcept
{
    const Float4 m = max (a, swapPairs (a));
    return max (m, highHalves (m, m)).v[0];
}

inline Int4 bitsOf (Float4 a) noexcept
{
    Int4 r;
    std::memcpy (r.v, a.v, sizeof (r.v));
    return r;
}
inline Float4 fromBits (Int4 a) noexcept
{
    Float4 r;
    std::memcpy (r.v, a.v, sizeof (r.v));
    return r;
}
inline Int4 splatInt (std::int32_t x) noexcept
{
    return {{x, x, x, x}};
}
inline Int4 operator+ (Int4 a, Int4 b) noexcept
{
    return eachIntLane ([&] (int i) { return (std::int32_t) ((std::uint32_t)a.v[i] + (std::uint32_t)b.v[i]); });
}
inline Int4 operator- (Int4 a, Int4 b) noexcept
{
    return eachIntLane ([&] (int i) { return (std::int32_t) ((std::uint32_t)a.v[i] - (std::uint32_t)b.v[i]); });
}
inline Int4 operator& (Int4 a, Int4 b) noexcept
{
    return eachIntLane ([&] (int i) { return a.v[i] & b.v[i]; });
}
inline Int4 operator| (Int4 a, Int4 b) noexcept
{
    return eachIntLane ([&] (int i) { return a.v[i] | b.v[i]; });
}
template <int Bits> inline Int4 shiftLeft (Int4 a) noexcept
{
    return eachIntLane ([&] (int i) { return (std::int32_t) ((std::uint32_t)a.v[i] << Bits); });
}
template <int Bits> inline Int4 shiftRight (Int4 a) noexcept
{
    return eachIntLane ([&] (int i) { return a.v[i] >> Bits; });
}
inline Float4 toFloat (Int4 a) noexcept
{
    return eachLane ([&] (int i) { return (float)a.v[i]; });
}
inline Int4 truncateToInt (Float4 a) noexcept
{
    return eachIntLane ([&] (int i) { return (std::int32_t)a.v[i]; });
}

inline Float4 splatAs (Float4, float x) noexcept
{
    return splat (x);
}
inline Int4 splatIntAs (Float4, std::int32_t x) noexcept
{
    return splatInt (x);
}
inline Int4 maskAsInt (Float4 mask) noexcept
{
    return bitsOf (mask);
}
} // namespace portable

#if ZUNA_FLOAT4_SSE2
namespace sse2
{
struct Float4
{
    __m128 v;
};

struct Int4
{
    __m128i v;
};

inline Float4 load (const float* p) noexcept
{
    return {_mm_loadu_ps (p)};
}
inline void store (float* p, Float4 a) noexcept
{
    _mm_storeu_ps (p, a.v);
}
// Two floats into the low lanes, zeros above. The pairs are only float-aligned, so they go through a double of
// their own (the same single move once compiled) rather than through a misaligned double pointer.
inline Float4 loadLow2 (const float* p) noexcept
{
    double pair;
    std::memcpy (&pair, p, sizeof (pair));
    return {_mm_castpd_ps (_mm_load_sd (&pair))};
}
inline void storeLow2 (float* p, Float4 a) noexcept
{
    double pair;
    _mm_store_sd (&pair, _mm_castps_pd (a.v));
    std::memcpy (p, &pair, sizeof (pair));
}
inline void storeHigh2 (float* p, Float4 a) noexcept
{
    double pair;
    _mm_storeh_pd (&pair, _mm_castps_pd (a.v));
    std::memcpy (p, &pair, sizeof (pair));
}
inline Float4 splat (float x) noexcept
{
    return {_mm_set1_ps (x)};
}
inline Float4 make (float a, float b, float c, float d) noexcept
{
    return {_mm_setr_ps (a, b, c, d)};
}
inline float lane0 (Float4 a) noexcept
{
    return _mm_cvtss_f32 (a.v);
}

inline Float4 operator+ (Float4 a, Float4 b) noexcept
{
    return {_mm_add_ps (a.v, b.v)};
}
inline Float4 operator- (Float4 a, Float4 b) noexcept
{
    return {_mm_sub_ps (a.v, b.v)};
}
inline Float4 operator* (Float4 a, Float4 b) noexcept
{
    return {_mm_mul_ps (a.v, b.v)};
}
inline Float4 operator/ (Float4 a, Float4 b) noexcept
{
    return {_mm_div_ps (a.v, b.v)};
}

// Comparisons give all-ones lanes where true.
inline Float4 lessThan (Float4 a, Float4 b) noexcept
{
    return {_mm_cmplt_ps (a.v, b.v)};
}
inline Float4 lessOrEqual (Float4 a, Float4 b) noexcept
{
    return {_mm_cmple_ps (a.v, b.v)};
}
inline Float4 equal (Float4 a, Float4 b) noexcept
{
    return {_mm_cmpeq_ps (a.v, b.v)};
}
inline bool allTrue (Float4 mask) noexcept
{
    return _mm_movemask_ps (mask.v) == 0xf;
}
inline Float4 select (Float4 mask, Float4 ifTrue, Float4 ifFalse) noexcept
{
    return {_mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v))};
}

// A choice between the same two values many times over, such as a pair of coefficients: with the bits that differ
// between them worked out once, each choice is ifFalse ^ (mask & difference), one operation fewer than select.
struct Choice
{
    __m128 difference, ifFalse;
};
inline Choice choiceOf (Float4 ifTrue, Float4 ifFalse) noexcept
{
    return {_mm_xor_ps (ifTrue.v, ifFalse.v), ifFalse.v};
}
inline Float4 choose (Float4 mask, const Choice& c) noexcept
{
    return {_mm_xor_ps (c.ifFalse, _mm_and_ps (mask.v, c.difference))};
}

// (a < b) ? b : a, lane by lane, as std::max (a, b): maxps (x, y) is (x > y) ? x : y, so with the operands
// swapped it is the same choice, not-a-number and signed zeros included, in one instruction.
inline Float4 max (Float4 a, Float4 b) noexcept
{
    return {_mm_max_ps (b.v, a.v)};
}
// (b < a) ? b : a, lane by lane, as std::min (a, b); minps (x, y) is (x < y) ? x : y.
inline Float4 min (Float4 a, Float4 b) noexcept
{
    return {_mm_min_ps (b.v, a.v)};
}
inline Float4 abs (Float4 a) noexcept
{
    return {_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)};
}

// [a0, a1, b0, b1] and [a2, a3, b2, b3].
inline Float4 lowHalves (Float4 a, Float4 b) noexcept
{
    return {_mm_movelh_ps (a.v, b.v)};
}
inline Float4 highHalves (Float4 a, Float4 b) noexcept
{
    return {_mm_movehl_ps (b.v, a.v)};
}
// [a1, a0, a3, a2].
inline Float4 swapPairs (Float4 a) noexcept
{
    return {_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 3, 0, 1))};
}
// [a0, a2, a1, a3].
inline Float4 evenThenOdd (Float4 a) noexcept
{
    return {_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (3, 1, 2, 0))};
}
// [a0, b0, a1, b1] and [a2, b2, a3, b3].
inline Float4 interleaveLow (Float4 a, Float4 b) noexcept
{
    return {_mm_unpacklo_ps (a.v, b.v)};
}
inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept
{
    return {_mm_unpackhi_ps (a.v, b.v)};
}
inline float largestLane (Float4 a) noexcept
{
    const Float4 m = max (a, swapPairs (a));
    return _mm_cvtss_f32 (max (m, highHalves (m, m)).v);
}

inline Int4 bitsOf (Float4 a) noexcept
{
    return {_mm_castps_si128 (a.v)};
}
inline Float4 fromBits (Int4 a) noexcept
{
    return {_mm_castsi128_ps (a.v)};
}
inline Int4 splatInt (std::int32_t x) noexcept
{
    return {_mm_set1_epi32 (x)};
}
inline Int4 operator+ (Int4 a, Int4 b) noexcept
{
    return {_mm_add_epi32 (a.v, b.v)};
}
inline Int4 operator- (Int4 a, Int4 b) noexcept
{
    return {_mm_sub_epi32 (a.v, b.v)};
}
inline Int4 operator& (Int4 a, Int4 b) noexcept
{
    return {_mm_and_si128 (a.v, b.v)};
}
inline Int4 operator| (Int4 a, Int4 b) noexcept
{
    return {_mm_or_si128 (a.v, b.v)};
}
template <int Bits> inline Int4 shiftLeft (Int4 a) noexcept
{
    return {_mm_slli_epi32 (a.v, Bits)};
}
template <int Bits> inline Int4 shiftRight (Int4 a) noexcept
{
    return {_mm_srai_epi32 (a.v, Bits)};
}
inline Float4 toFloat (Int4 a) noexcept
{
    return {_mm_cvtepi32_ps (a.v)};
}
inline Int4 truncateToInt (Float4 a) noexcept
{
    return {_mm_cvttps_epi32 (a.v)};
}

inline Float4 splatAs (Float4, float x) noexcept
{
    return splat (x);
}
inline Int4 splatIntAs (Float4, std::int32_t x) noexcept
{
    return splatInt (x);
}
inline Int4 maskAsInt (Float4 mask) noexcept
{
    return bitsOf (mask);
}
} // namespace sse2

using namespace sse2;
#else
using namespace portable;
#endif

// The same operations on a single float, so that code written once runs on one lane or on four.
namespace scalar
{
inline bool lessThan (float a, float b) noexcept
{
    return a < b;
}
inline bool lessOrEqual (float a, float b) noexcept
{
    return a <= b;
}
inline float select (bool mask, float ifTrue, float ifFalse) noexcept
{
    return mask ? ifTrue : ifFalse;
}
inline float max (float a, float b) noexcept
{
    return a < b ? b : a;
}
inline float min (float a, float b) noexcept
{
    return b < a ? b : a;
}
inline float splatAs (float, float x) noexcept
{
    return x;
}
inline std::int32_t bitsOf (float a) noexcept
{
    std::int32_t r;
    std::memcpy (&r, &a, sizeof (r));
    return r;
}
inline float fromBits (std::int32_t a) noexcept
{
    float r;
    std::memcpy (&r, &a, sizeof (r));
    return r;
}
inline std::int32_t splatIntAs (float, std::int32_t x) noexcept
{
    return x;
}
template <int Bits> inline std::int32_t shiftLeft (std::int32_t a) noexcept
{
    return (std::int32_t) ((std::uint32_t)a << Bits);
}
template <int Bits> inline std::int32_t shiftRight (std::int32_t a) noexcept
{
    return a >> Bits;
}
inline float toFloat (std::int32_t a) noexcept
{
    return (float)a;
}
inline std::int32_t truncateToInt (float a) noexcept
{
    return (std::int32_t)a;
}
// A comparison's result as an integer: -1 where true, 0 where false.
inline std::int32_t maskAsInt (bool mask) noexcept
{
    return mask ? -1 : 0;
}
} // namespace scalar

using namespace scalar;
} // namespace simd
