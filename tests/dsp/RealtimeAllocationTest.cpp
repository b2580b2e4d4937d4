// processBlock and the host's bypass allocate nothing: every allocation on the processing thread is counted across
// every mode and switch, band changes that redesign the filters, other parameter changes, odd block sizes, switches
// between processing and bypass in both precisions, and a full feed.
#include "dsp/AllocationCounter.h"
#include "dsp/ProcessorTestUtils.h"
#include "dsp/TestSignals.h"
#include "engine/ParamIds.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace testsignals;

namespace
{
// Allocations are counted only around the processing calls, while parameters and buffers are set
// up outside the counted span. The first test shows that the counter notices allocations at all,
// without which a total of zero in the second would mean little. The second walks through 24
// configurations on one prepared processor, and its closing checks show that the filters, the
// reduction and the feed were really at work.
void* volatile sink = nullptr;
}

// The counter itself sees new, new[], vectors and malloc on this thread.
TEST (RealtimeSafety, CounterSeesAllocations)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";
    ScopedAllocationCount counter;
    // Storing the pointer in a volatile keeps the optimiser from removing an allocation whose
    // result is otherwise unused.
    sink = ::operator new (16);
    ::operator delete (sink);
    {
        std::vector<float> v (100);
        sink = v.data();
    }
    sink = std::malloc (32);
    std::free (sink);
    juce::HeapBlock<float> block (64);
    sink = block.get();
    // One each for operator new, the vector, malloc and the HeapBlock; a library may allocate
    // more, so four is a minimum.
    EXPECT_GE (counter.count(), 4);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "allocations are not counted in a sanitizer build";
    OrvelProcessor p;
    p.setPlayConfigDetails (2, 2, 48000.0, 2048);
    // Prepared for 2048 samples, the largest block size used below.
    p.prepareToPlay (48000.0, 2048);

    const auto source = programme (48000.0, 48000, 9u);
    juce::AudioBuffer<float> buffer (2, 2048);
    juce::AudioBuffer<double> doubleBuffer (2, 2048);
    juce::MidiBuffer midi;
    const int blockSizes[] = {2048, 1, 511, 64, 1000};
    const float freqs[] = {7100.0f, 2000.0f, 16000.0f, 9300.0f};
    const float widths[] = {0.9f, 0.3f, 2.0f, 1.25f};

    long allocations = 0;
    int configurations = 0, position = 0, bypassedBlocks = 0;
    float largestReduction = 0.0f;

    for (int mode = 0; mode < 3; ++mode)
        for (int listen = 0; listen < 2; ++listen)
            for (int autoThr = 0; autoThr < 2; ++autoThr)
                for (int link = 0; link < 2; ++link)
                {
                    const int n = configurations++;
                    setPlain (p, ParamIds::mode, (float)mode);
                    setPlain (p, ParamIds::listen, (float)listen);
                    setPlain (p, ParamIds::autoThr, (float)autoThr);
                    setPlain (p, ParamIds::link, (float)link);
                    // Neighbouring configurations never share a frequency, so the band moves each
                    // time. The width changes every second time, which gives eight different pairs
                    // before they repeat.
                    setPlain (p, ParamIds::freq, freqs[n % 4]);
                    setPlain (p, ParamIds::width, widths[(n / 2) % 4]);
                    setPlain (p, ParamIds::amount, (float)(n * 4 % 100));
                    setPlain (p, ParamIds::range, (float)(n % 25));
                    // Wraps to stay below 100: configuration 11 gives 99 and configuration 12
                    // gives 8.
                    setPlain (p, ParamIds::speed, (float)(n * 9 % 100));
                    setPlain (p, ParamIds::mix, n % 3 == 0 ? 40.0f : 100.0f);

                    for (int size : blockSizes)
                        for (int call = 0; call < 3; ++call) // processed, bypassed, bypassed in double precision
                        {
                            // Double precision runs at one size only, so each configuration has
                            // five bypassed float blocks and one double block.
                            if (call == 2 && size != 511)
                                continue;
                            // The last argument keeps the memory already allocated when a block is
                            // smaller than the one before.
                            buffer.setSize (2, size, false, false, true);
                            doubleBuffer.setSize (2, size, false, false, true);
                            for (int ch = 0; ch < 2; ++ch)
                                for (int i = 0; i < size; ++i)
                                {
                                    // The position runs on through all calls and wraps after one
                                    // second of source. The second channel is quieter, so the
                                    // channels differ in level when link is switched.
                                    const float x = source[(size_t)((position + i) % 48000)] * (ch == 0 ? 1.0f : 0.6f);
                                    buffer.setSample (ch, i, x);
                                    doubleBuffer.setSample (ch, i, x);
                                }
                            position += size;

                            // Starts only once the buffers are filled, so just the one call below
                            // is counted.
                            ScopedAllocationCount counter;
                            if (call == 0)
                                p.processBlock (buffer, midi);
                            else if (call == 1)
                                p.processBlockBypassed (buffer, midi);
                            else
                                p.processBlockBypassed (doubleBuffer, midi);
                            allocations += counter.count();
                            bypassedBlocks += call > 0 ? 1 : 0;
                        }

                    EXPECT_EQ (p.engine.lastFreq, p.freqParam->load()); // the filters followed the band
                    EXPECT_EQ (p.engine.lastWidth, p.widthParam->load());
                    // The exchange sets the maximum back to 0, so each configuration reports its
                    // own.
                    largestReduction = std::max (largestReduction, p.engine.maxGainReductionDb.exchange (0.0f));
                }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (configurations, 24);
    EXPECT_EQ (bypassedBlocks, 24 * 6);
    EXPECT_GT (largestReduction, 6.0f);
    // Nothing here reads the feed. AbstractFifo keeps one place unused, so 255 free places are one
    // short of another chunk of 256.
    EXPECT_EQ (p.engine.analysisFifo.fifo.getFreeSpace(), 255); // the feed ran full and kept dropping chunks
}
