// The audio side and the editor side at the same time: one thread processes blocks, the other drains the
// analysis feed and takes the largest reduction with an exchange, for a few seconds. No maximum may be lost,
// no value may appear that no block produced, and every chunk of the feed must arrive whole and in order.
// The ThreadSanitizer build runs it as well.
#include "engine/DeEsserEngine.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
constexpr int lookahead = 48;
constexpr int codeBits = 24;
constexpr std::int64_t codeSpan = std::int64_t (1) << codeBits;

// Channel 0 carries its own sample index, exactly representable: (index mod 2^24 + 1) / 2^24, never 0.
float indexCode (std::int64_t index)
{
    return (float)(((index % codeSpan + codeSpan) % codeSpan) + 1) / (float)codeSpan;
}

std::int64_t decodeIndex (float v)
{
    return (std::int64_t)std::llround ((double)v * (double)codeSpan) - 1;
}

struct Take
{
    std::int64_t blocksBefore, blocksAfter;
    float value;
};
} // namespace

TEST (EngineConcurrency, MetersAndFeedAcrossThreads)
{
    const double fs = 48000.0;
    DeEsserEngine shared, twin; // the twin sees the same audio on the writer thread alone, as ground truth
    for (auto* e : {&shared, &twin})
    {
        e->prepare (fs, 2);
        e->params.mix = 0.0f; // the after stream then equals the before stream exactly
        e->params.link = false;
    }
    ASSERT_EQ (shared.lookaheadSamples, lookahead);

    constexpr size_t maxBlocks = 1000000;
    std::vector<float> blockMax;
    blockMax.reserve (maxBlocks);
    std::atomic<std::int64_t> published{0};
    std::atomic<bool> done{false}, stop{false};
    const auto runFor = std::chrono::milliseconds (2500);

    std::thread writer (
        [&]
        {
            const int sizes[] = {64, 100, 256, 33, 512, 480};
            std::vector<float> a0 (512), a1 (512), b0 (512), b1 (512);
            std::int64_t sample = 0;
            std::uint32_t seed = 1;
            const auto start = std::chrono::steady_clock::now();

            for (size_t block = 0; block < maxBlocks; ++block)
            {
                if (stop.load() || ((block & 63) == 0 && std::chrono::steady_clock::now() - start > runFor))
                    break;

                const int n = sizes[block % std::size (sizes)];
                for (int i = 0; i < n; ++i)
                {
                    const std::int64_t t = sample + i;
                    if (t % 960 == 0) // a new burst level every 20 ms
                        seed = seed * 1664525u + 1013904223u;
                    const float level = (t / 960) % 2 == 0 ? (float)(seed >> 24) / 255.0f : 0.0f;
                    a0[(size_t)i] = b0[(size_t)i] = indexCode (t);
                    a1[(size_t)i] = b1[(size_t)i] = level * (float)std::sin (0.93 * (double)t);
                }
                sample += n;

                float* sharedChannels[] = {a0.data(), a1.data()};
                float* twinChannels[] = {b0.data(), b1.data()};
                shared.process (sharedChannels, 2, n);
                twin.process (twinChannels, 2, n);
                blockMax.push_back (twin.maxGainReductionDb.exchange (0.0f));
                published.store ((std::int64_t)block + 1);
            }
            done.store (true);
        });

    std::vector<Take> takes;
    takes.reserve (2000000);
    std::vector<float> before (32768), after (32768);
    std::int64_t chunks = 0, lastChunkStart = -1, badPairs = 0, badChunks = 0;
    float peakSeen = 0.0f;

    auto drainFeed = [&]
    {
        const int n = shared.analysisFifo.read (before.data(), after.data(), 32768);
        if (n % 256 != 0)
            ++badChunks;
        for (int c = 0; c + 256 <= n; c += 256)
        {
            // The chunk's first sample index, from its last pair (past the lookahead's leading zeros).
            const std::int64_t start =
                ((decodeIndex (before[(size_t)c + 255]) + lookahead - 255) % codeSpan + codeSpan) % codeSpan;
            const bool firstChunk = chunks == 0; // the feed's first chunk starts with the lookahead's zeros
            for (int j = 0; j < 256; ++j)
            {
                const std::int64_t index = start + j - lookahead;
                const float expected = firstChunk && index < 0 ? 0.0f : indexCode (index);
                if (before[(size_t)(c + j)] != expected || after[(size_t)(c + j)] != before[(size_t)(c + j)])
                    ++badPairs;
            }
            if (start % 256 != 0 || start == lastChunkStart)
                ++badChunks;
            lastChunkStart = start;
            ++chunks;
        }
    };

    while (!done.load())
    {
        Take t;
        t.blocksBefore = published.load();
        t.value = shared.maxGainReductionDb.exchange (0.0f);
        t.blocksAfter = published.load();
        takes.push_back (t);
        if (takes.size() + 1 == takes.capacity()) // keep room for the final take: every take must be recorded
            stop.store (true);
        peakSeen = std::max ({peakSeen, shared.inputPeak.load(), shared.outputPeak.load()});
        drainFeed();
        std::this_thread::yield();
    }
    writer.join();
    const auto total = (std::int64_t)blockMax.size();
    takes.push_back ({total, total, shared.maxGainReductionDb.exchange (0.0f)});
    drainFeed();

    ASSERT_GT (total, 1000);
    ASSERT_GT (takes.size(), 100u);
    EXPECT_GT (chunks, 100);
    EXPECT_EQ (badPairs, 0);
    EXPECT_EQ (badChunks, 0);
    EXPECT_LE (peakSeen, 1.0f);

    // Block b's maximum was raised after the writer published b blocks and before it published b + 1, so the
    // take that follows it (the first with blocksBefore > b at the latest) holds at least that maximum, and
    // only takes with blocksAfter >= b can hold it at all.
    std::int64_t lost = 0, strays = 0, reductions = 0;
    size_t first = 0, last = 0;
    for (std::int64_t b = 0; b < total; ++b)
    {
        while (first < takes.size() && takes[first].blocksAfter < b)
            ++first;
        last = std::max (last, first);
        while (last < takes.size() && takes[last].blocksBefore <= b)
            ++last;
        float best = 0.0f;
        for (size_t k = first; k <= last && k < takes.size(); ++k)
            best = std::max (best, takes[k].value);
        if (best < blockMax[(size_t)b])
            ++lost;
        reductions += blockMax[(size_t)b] > 1.0f ? 1 : 0;
    }

    // Every value taken is exactly the maximum of some block that it could have seen.
    std::int64_t previousBefore = 0;
    for (const auto& t : takes)
    {
        bool found = t.value == 0.0f;
        for (std::int64_t b = std::max<std::int64_t> (0, previousBefore - 1);
             !found && b <= std::min (t.blocksAfter, total - 1); ++b)
            found = blockMax[(size_t)b] == t.value;
        strays += found ? 0 : 1;
        previousBefore = t.blocksBefore;
    }

    EXPECT_EQ (lost, 0);
    EXPECT_EQ (strays, 0);
    EXPECT_GT (reductions, total / 10);
}
