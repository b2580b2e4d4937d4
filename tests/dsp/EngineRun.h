// Runs a DeEsserEngine (or the reference) over whole signals in blocks, in place on copies.
#pragma once

#include <algorithm>
#include <vector>

using Signal = std::vector<std::vector<float>>;

// Processes every channel of `signal` in blocks of blockSize, telling the engine that all of them are writable.
template <typename Engine> Signal runBlocks (Engine& engine, Signal signal, int blockSize)
{
    const int length = signal.empty() ? 0 : (int)signal[0].size();
    std::vector<float*> channels (signal.size());
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        for (size_t ch = 0; ch < signal.size(); ++ch)
            channels[ch] = signal[ch].data() + start;
        engine.process (channels.data(), (int)signal.size(), n);
    }
    return signal;
}

// The signal delayed by `samples`, with zeros in front.
inline std::vector<float> delayed (const std::vector<float>& s, int samples)
{
    std::vector<float> d (s.size(), 0.0f);
    for (size_t i = (size_t)samples; i < s.size(); ++i)
        d[i] = s[i - (size_t)samples];
    return d;
}

// Number of samples where a and b differ at all.
inline int countDifferences (const std::vector<float>& a, const std::vector<float>& b)
{
    int n = 0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n + (int)std::max (a.size(), b.size()) - (int)std::min (a.size(), b.size());
}
