// Deterministic test signals and small measuring helpers shared by the engine tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace testsignals
{
inline std::vector<float> sine (double hz, double rate, float amplitude, int numSamples, double phase = 0.0)
{
    std::vector<float> s ((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t)i] = amplitude * (float)std::sin (phase + 2.0 * 3.14159265358979323846 * hz * i / rate);
    return s;
}

// Uniform white noise in [-amplitude, amplitude) from a fixed seed.
inline std::vector<float> noise (float amplitude, int numSamples, std::uint32_t seed = 12345u)
{
    std::vector<float> s ((size_t)numSamples);
    for (auto& v : s)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amplitude * ((float)(seed >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

// A voice-like test programme: a low tone, quiet noise, and bursts of loud noise and an in-band whistle whose
// level changes from burst to burst, so that reductions rise, hold and release.
inline std::vector<float> programme (double rate, int numSamples, std::uint32_t seed)
{
    auto low = sine (180.0, rate, 0.3f, numSamples);
    auto hiss = noise (1.0f, numSamples, seed);
    auto whistle = sine (6800.0 + (seed % 7) * 150.0, rate, 1.0f, numSamples, seed * 0.1);
    std::vector<float> s ((size_t)numSamples);
    const int burst = (int)(rate * 0.05);
    for (int i = 0; i < numSamples; ++i)
    {
        const int n = i / burst;
        const bool on = (n % 3) != 0;
        const float level = on ? 0.05f + 0.12f * (float)((n * 7 + (int)seed) % 6) : 0.0f;
        s[(size_t)i] =
            low[(size_t)i] + 0.01f * hiss[(size_t)i] + level * (0.6f * hiss[(size_t)i] + 0.5f * whistle[(size_t)i]);
    }
    return s;
}

inline double rms (const float* s, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double)s[i] * s[i];
    return std::sqrt (sum / std::max (1, numSamples));
}

inline double rmsDb (const float* s, int numSamples)
{
    return 20.0 * std::log10 (rms (s, numSamples) + 1e-30);
}
} // namespace testsignals
