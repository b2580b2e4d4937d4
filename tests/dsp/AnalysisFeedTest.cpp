// The analysis feed and the meter values: chunking, dropping when full, alignment of the two streams, and what
// the four meter values hold after a block.
#include "dsp/EngineRun.h"
#include "dsp/TestSignals.h"
#include "engine/AnalysisFifo.h"
#include "engine/DeEsserEngine.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace testsignals;

namespace
{
// Builds a ramp of consecutive integers beginning at start. A float holds whole numbers exactly up
// to 2^24, far above the ramps used here, so the tests can compare with equality and any lost,
// repeated or shifted sample shows up as a wrong value.
std::vector<float> counting (int start, int n)
{
    std::vector<float> v ((size_t)n);
    std::iota (v.begin(), v.end(), (float)start);
    return v;
}

// Empties the feed with one read and trims both buffers to the number of pairs returned. One read
// is enough because the feed keeps at most 127 chunks of 256, or 32512 pairs, when nobody reads,
// which is below the 32768 asked for.
std::vector<float> drain (DeEsserEngine& e, std::vector<float>* after = nullptr)
{
    std::vector<float> b (32768), a (32768);
    const int n = e.analysisFifo.read (b.data(), a.data(), 32768);
    b.resize ((size_t)n);
    a.resize ((size_t)n);
    if (after != nullptr)
        *after = a;
    return b;
}
} // namespace

TEST (AnalysisFifo, KeepsTheOldest127ChunksAndDropsWholeChunks)
{
    AnalysisFifo fifo;
    for (int c = 0; c < 130; ++c)
    {
        const auto before = counting (c * 256, 256);
        const auto after = counting (-c * 256, 256);
        fifo.push (before.data(), after.data(), 256);
        // Each push adds 256 pairs until 127 chunks are stored. The last three pushes leave the
        // count at 32512, so a full feed refuses new audio and does not overwrite old audio.
        EXPECT_EQ (fifo.fifo.getNumReady(), std::min (c + 1, 127) * 256);
    }

    // A single pair read frees room for exactly one more chunk.
    float b[1], a[1];
    ASSERT_EQ (fifo.read (b, a, 1), 1);
    EXPECT_EQ (b[0], 0.0f);
    const auto next = counting (1000000, 256);
    fifo.push (next.data(), next.data(), 256);
    // 32511 pairs were left after the single read, so this chunk brings the count to 32767. The
    // identical push that follows no longer fits and must leave the count alone, with no part of
    // the chunk written.
    EXPECT_EQ (fifo.fifo.getNumReady(), 127 * 256 - 1 + 256);
    fifo.push (next.data(), next.data(), 256);
    EXPECT_EQ (fifo.fifo.getNumReady(), 127 * 256 - 1 + 256);

    std::vector<float> rb (40000), ra (40000);
    const int n = fifo.read (rb.data(), ra.data(), 40000);
    ASSERT_EQ (n, 127 * 256 - 1 + 256);
    for (int i = 0; i < 127 * 256 - 1; ++i)
    {
        ASSERT_EQ (rb[(size_t)i], (float)(i + 1));
        // The division truncates toward zero, so it yields minus the chunk number c, and the whole
        // expression is -512c + (i + 1). For i = 299 that is chunk 1, offset 44: -512 + 300 =
        // -212, the same as -256 + 44 from the ramp pushed for that chunk.
        ASSERT_EQ (ra[(size_t)i], (float)(-(i + 1) / 256 * 256 * 2 + i + 1));
    }
    // The final pair comes from the chunk accepted after the single read, whose ramp ends at
    // 1000000 + 255. The refused chunks left no trace between it and the first 127.
    EXPECT_EQ (rb[(size_t)n - 1], 1000255.0f);
}

TEST (AnalysisFifo, WrapsAroundTheRingEnd)
{
    AnalysisFifo fifo;
    int written = 0, readBack = 0;
    std::vector<float> b (1000), a (1000);
    for (int round = 0; round < 300; ++round) // about seven trips round the ring
    {
        // Sizes vary between 1 and 700 so that pushes meet the ring end at different offsets. The
        // 1000-pair read buffers hold any of them, so each round leaves the feed empty.
        const int size = 1 + (round * 97) % 700;
        const auto before = counting (written, size);
        auto after = before;
        // Negating the second stream makes swapped or misaligned streams visible.
        for (auto& v : after)
            v = -v;
        fifo.push (before.data(), after.data(), size);
        written += size;

        const int n = fifo.read (b.data(), a.data(), 1000);
        ASSERT_EQ (n, size);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (b[(size_t)i], (float)(readBack + i));
            ASSERT_EQ (a[(size_t)i], -(float)(readBack + i));
        }
        readBack += n;
    }
    EXPECT_GT (written, 3 * AnalysisFifo::capacity);
}

TEST (AnalysisFifo, ReadingNothing)
{
    AnalysisFifo fifo;
    float b[4] = {9, 9, 9, 9}, a[4] = {9, 9, 9, 9};
    EXPECT_EQ (fifo.read (b, a, 4), 0);
    const float data[4] = {1, 2, 3, 4};
    fifo.push (data, data, 4);
    // A zero or negative request returns 0, writes nothing and consumes nothing: the 9s survive,
    // and the later read still gets all four pairs.
    EXPECT_EQ (fifo.read (b, a, 0), 0);
    EXPECT_EQ (fifo.read (b, a, -5), 0);
    EXPECT_EQ (b[0], 9.0f);
    EXPECT_EQ (fifo.read (b, a, 4), 4);
    EXPECT_EQ (b[3], 4.0f);
}

TEST (EngineFeed, ChunksSpanBlocks)
{
    DeEsserEngine e;
    e.prepare (48000.0, 2);
    const Signal in = {sine (1000.0, 48000.0, 0.5f, 100), sine (1000.0, 48000.0, 0.5f, 100)};
    // The position counts samples in the unfinished chunk, and only whole chunks become readable.
    // The third block reaches 300 samples, which completes one chunk of 256 and leaves 44.
    const int expectedPos[] = {100, 200, 44};
    const int expectedReady[] = {0, 0, 256};
    for (int block = 0; block < 3; ++block)
    {
        runBlocks (e, in, 100);
        EXPECT_EQ (e.chunkPos, expectedPos[block]);
        EXPECT_EQ (e.analysisFifo.fifo.getNumReady(), expectedReady[block]);
    }
}

TEST (EngineFeed, WithoutReaderKeeps127Chunks)
{
    DeEsserEngine e;
    e.prepare (48000.0, 1);
    // 130 chunks' worth of input is an exact multiple of 256, so the engine ends on a chunk
    // boundary with the last three chunks dropped.
    const Signal in = {noise (0.3f, 130 * 256)};
    runBlocks (e, in, 480);
    EXPECT_EQ (e.analysisFifo.fifo.getNumReady(), 127 * 256);

    // The oldest audio is kept: the feed starts with the lookahead's zeros and then the input.
    float b[64], a[64];
    ASSERT_EQ (e.analysisFifo.read (b, a, 64), 64);
    EXPECT_EQ (b[0], 0.0f);
    // The lookahead is 48 samples at 48 kHz, so pair 48 is the first one to carry input.
    EXPECT_EQ (b[48], in[0][0]);

    // Reading 64 pairs made less than a chunk of extra space, yet together with what was already
    // free it is enough for one more. These 256 samples form exactly that chunk.
    runBlocks (e, Signal{noise (0.3f, 256, 7u)}, 256);
    EXPECT_EQ (e.analysisFifo.fifo.getNumReady(), 127 * 256 - 64 + 256);
}

// Before is channel 0 leaving the delay line, after is channel 0's output, pair by pair.
TEST (EngineFeed, StreamsAreChannelZeroAndTimeAligned)
{
    const double fs = 48000.0;
    const struct
    {
        bool listen;
        float mix;
    } cases[] = {{false, 1.0f}, {false, 0.0f}, {true, 1.0f}, {false, 0.5f}};

    for (const auto& c : cases)
    {
        DeEsserEngine e;
        e.prepare (fs, 2);
        e.params.listen = c.listen;
        e.params.mix = c.mix;
        e.params.link = false;
        // Different seeds, a louder second channel and no link make the channels differ in signal
        // and reduction, so a feed taken from channel 1 or from a mix would not match.
        Signal in = {programme (fs, 256 * 40, 3u), programme (fs, 256 * 40, 4u)};
        for (auto& v : in[1])
            v *= 1.5f;
        // Blocks of 100 do not divide 256, so chunks straddle block boundaries. The total is 40
        // whole chunks, which fits in the feed without drops.
        const auto out = runBlocks (e, in, 100);

        std::vector<float> after;
        const auto before = drain (e, &after);
        ASSERT_EQ (before.size(), (size_t)256 * 40);
        EXPECT_EQ (countDifferences (before, delayed (in[0], e.lookaheadSamples)), 0);
        EXPECT_EQ (countDifferences (after, out[0]), 0);
        if (!c.listen && c.mix == 0.0f)
        {
            EXPECT_EQ (countDifferences (after, before), 0);
        }
    }
}

TEST (EngineMeters, CoverBothChannelsWhileGainReductionIsChannelZero)
{
    const double fs = 48000.0;
    DeEsserEngine e;
    e.prepare (fs, 2);
    e.params.link = false;

    // Channel 0 too quiet to reduce, channel 1 loud and sibilant.
    Signal in = {sine (300.0, fs, 0.0005f, 9600), sine (7100.0, fs, 0.8f, 9600)};
    // The input peak is planted as a negative value on the last sample of channel 1, so the meter
    // finds it only by taking absolute values over both channels and the entire block.
    in[1][9599] = -0.95f;
    auto io = in;
    float* channels[] = {io[0].data(), io[1].data()};
    // The whole signal goes through in one call because the peak meters describe a single block.
    // Processing is in place, so io holds the output afterwards.
    e.process (channels, 2, 9600);

    EXPECT_EQ (e.inputPeak.load(), 0.95f);
    float outPeak = 0.0f;
    for (const auto& ch : io)
        for (float v : ch)
            outPeak = std::max (outPeak, std::abs (v));
    EXPECT_EQ (e.outputPeak.load(), outPeak);
    EXPECT_EQ (e.gainReductionDb.load(), 0.0f);
    EXPECT_EQ (e.gainReductionDb.load(), e.grSmoothed[0]);
    EXPECT_GT (e.grSmoothed[1], 6.0f);
    // The maximum covers both channels and every moment of the block, so it cannot be below
    // channel 1's final reduction.
    EXPECT_GE (e.maxGainReductionDb.load(), e.grSmoothed[1]);

    // The reader takes the maximum and restarts it; the writer only ever raises it.
    const float taken = e.maxGainReductionDb.exchange (0.0f);
    EXPECT_GT (taken, 6.0f);
    // 100 dB lies above anything the next block produces, so a writer that stored its own maximum
    // unconditionally would lower it.
    e.maxGainReductionDb.store (100.0f);
    runBlocks (e, Signal{sine (300.0, fs, 0.1f, 480), sine (7100.0, fs, 0.8f, 480)}, 480);
    EXPECT_EQ (e.maxGainReductionDb.load(), 100.0f);

    const Signal silence = {std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f)};
    runBlocks (e, silence, 4800);
    // The planted 100 has to be cleared before the second silent block. That block starts 100 ms
    // into the release, so its maximum is smaller than the one taken earlier but not yet zero.
    e.maxGainReductionDb.store (0.0f);
    runBlocks (e, silence, 4800);
    EXPECT_GT (e.maxGainReductionDb.load(), 0.0f); // still releasing
    EXPECT_LT (e.maxGainReductionDb.load(), taken);
    EXPECT_EQ (e.inputPeak.load(), 0.0f); // the accumulators restart every block
    EXPECT_EQ (e.blockInPeak, 0.0f);
    EXPECT_EQ (e.blockMaxGr, 0.0f);
}

TEST (EngineMeters, EmptyCallPublishesNothing)
{
    DeEsserEngine e;
    e.prepare (48000.0, 2);
    runBlocks (e, Signal{sine (7100.0, 48000.0, 0.5f, 1000), sine (7100.0, 48000.0, 0.5f, 1000)}, 1000);

    // Processing audio cannot yield these negative values, so they survive only if the empty calls
    // skip publishing altogether.
    e.inputPeak.store (-1.0f);
    e.outputPeak.store (-2.0f);
    e.gainReductionDb.store (-3.0f);
    e.maxGainReductionDb.store (-4.0f);
    // The 1000 samples already processed leave filter and envelope state behind and a chunk
    // position of 232, so a reset or an advance would be noticed.
    const float env = e.bandEnv[0], ic = e.filters[0][0].ic1eq;
    const int pos = e.delayWritePos, chunk = e.chunkPos;

    float l[4] = {}, r[4] = {};
    float* channels[] = {l, r};
    // No samples and no channels are separate cases, and both must return before touching meters,
    // filters, delay line or feed.
    e.process (channels, 2, 0);
    e.process (channels, 0, 4);

    EXPECT_EQ (e.inputPeak.load(), -1.0f);
    EXPECT_EQ (e.outputPeak.load(), -2.0f);
    EXPECT_EQ (e.gainReductionDb.load(), -3.0f);
    EXPECT_EQ (e.maxGainReductionDb.load(), -4.0f);
    EXPECT_EQ (e.bandEnv[0], env);
    EXPECT_EQ (e.filters[0][0].ic1eq, ic);
    EXPECT_EQ (e.delayWritePos, pos);
    EXPECT_EQ (e.chunkPos, chunk);
}
