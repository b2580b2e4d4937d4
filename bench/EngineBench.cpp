// Cost of OrvelProcessor::processBlock at 48 kHz stereo: ns per sample frame and the real-time factor, for
// blocks of 64, 512 and 2048 samples in every mode with the automatic threshold on and off; blocks that follow a
// long silence (denormals must not slow them); and, for scale, the plain sample-by-sample reference.
#include "dsp/EngineRun.h"
#include "dsp/ReferenceDeEsser.h"
#include "dsp/TestSignals.h"
#include "engine/OrvelProcessor.h"
#include "engine/ParamIds.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

namespace
{
constexpr double rate = 48000.0;
constexpr int sourceLength = 96000;

void setPlain (OrvelProcessor& p, const char* id, float plain)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

const Signal& source()
{
    static const Signal s = {testsignals::programme (rate, sourceLength, 21u),
                             testsignals::programme (rate, sourceLength, 22u)};
    return s;
}

// Wall-clock time of the timed loop, measured here so that the counters read as plain numbers.
class LoopClock
{
public:
    LoopClock() : start (std::chrono::steady_clock::now()) {}

    void report (benchmark::State& state, int blockSize) const
    {
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double frames = (double)state.iterations() * blockSize;
        state.counters["ns_per_frame"] = seconds * 1e9 / frames;
        state.counters["realtime_x"] = frames / rate / seconds;
    }

private:
    std::chrono::steady_clock::time_point start;
};

// Copies the next stretch of the programme into the block, as a host hands over fresh audio.
void fill (juce::AudioBuffer<float>& buffer, int& position)
{
    const int n = buffer.getNumSamples();
    if (position + n > sourceLength)
        position = 0;
    for (int ch = 0; ch < 2; ++ch)
        std::memcpy (buffer.getWritePointer (ch), source()[(size_t)ch].data() + position, sizeof (float) * (size_t)n);
    position += n;
}

void processBlock (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    OrvelProcessor p;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    setPlain (p, ParamIds::mode, (float)state.range (1));
    setPlain (p, ParamIds::autoThr, (float)state.range (2));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    const LoopClock clock;
    for (auto _ : state)
    {
        fill (buffer, position);
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    clock.report (state, blockSize);
}

// Loud audio, then ten seconds of silence before timing starts; the timed blocks stay silent.
void processBlockAfterSilence (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    OrvelProcessor p;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    setPlain (p, ParamIds::mode, (float)state.range (1));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (int i = 0; i < (int)rate / blockSize; ++i)
    {
        fill (buffer, position);
        p.processBlock (buffer, midi);
    }
    for (int i = 0; i < 10 * (int)rate / blockSize; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }

    const LoopClock clock;
    for (auto _ : state)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    clock.report (state, blockSize);
}

// The plain reference on the same work, for comparison.
void scalarReference (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    ReferenceDeEsser r;
    r.prepare (rate, 2);
    r.recordFeed = false;
    r.params.mode = (int)state.range (1);
    std::vector<float> l ((size_t)blockSize), rr ((size_t)blockSize);
    int position = 0;
    juce::ScopedNoDenormals noDenormals;

    const LoopClock clock;
    for (auto _ : state)
    {
        if (position + blockSize > sourceLength)
            position = 0;
        std::memcpy (l.data(), source()[0].data() + position, sizeof (float) * (size_t)blockSize);
        std::memcpy (rr.data(), source()[1].data() + position, sizeof (float) * (size_t)blockSize);
        position += blockSize;
        float* channels[] = {l.data(), rr.data()};
        r.process (channels, 2, blockSize);
        benchmark::DoNotOptimize (l.data());
    }

    clock.report (state, blockSize);
}
} // namespace

BENCHMARK (processBlock)->ArgNames ({"block", "mode", "autoThr"})->ArgsProduct ({{64, 512, 2048}, {0, 1, 2}, {1, 0}});
BENCHMARK (processBlockAfterSilence)->ArgNames ({"block", "mode"})->ArgsProduct ({{64, 512, 2048}, {0, 1, 2}});
BENCHMARK (scalarReference)->ArgNames ({"block", "mode"})->ArgsProduct ({{512}, {0, 1, 2}});
