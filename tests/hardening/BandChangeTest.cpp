// A band that changes while loud audio plays (automation, a preset chosen during playback): the band's output
// carries on at the level of the audio, with no burst from what the filters held for the old band.
#include "engine/DeEsserEngine.h"
#include "engine/OrvelProcessor.h"
#include "hardening/StressRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void setPlain (OrvelProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

TEST (BandChange, OutputKeepsItsLevelWhenTheBandMoves)
{
    struct Case
    {
        const char* name;
        float listen;
        float fromFreq, toFreq, fromWidth, toWidth;
        double tone; // 0: every sample alternating between +1 and -1; below 0: a constant 1
    };
    const Case cases[] = {
        {"narrow to wide, split", 0.0f, 4000.0f, 4000.0f, 0.3f, 2.0f, 4000.0},
        {"narrow to wide, listen", 1.0f, 4000.0f, 4000.0f, 0.3f, 2.0f, 4000.0},
        {"wide to narrow, listen", 1.0f, 4000.0f, 4000.0f, 2.0f, 0.3f, 4000.0},
        {"high to low, split", 0.0f, 16000.0f, 2000.0f, 0.9f, 0.9f, 0.0},
        {"high to low, listen", 1.0f, 16000.0f, 2000.0f, 0.9f, 0.9f, 0.0},
        {"high to low, tone, listen", 1.0f, 14000.0f, 2000.0f, 1.2f, 1.2f, 14000.0},
        {"low to high, listen", 1.0f, 2000.0f, 16000.0f, 0.5f, 0.5f, 2000.0},
        {"narrow to wide, constant, split", 0.0f, 4000.0f, 4000.0f, 0.3f, 2.0f, -1.0},
        {"high and narrow to low and wide, constant, split", 0.0f, 16000.0f, 2000.0f, 0.3f, 2.0f, -1.0},
    };
    constexpr double rate = 32000.0;
    constexpr int blockSize = 512;

    for (const auto& c : cases)
    {
        OrvelProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        setPlain (processor, "freq", c.fromFreq);
        setPlain (processor, "width", c.fromWidth);
        setPlain (processor, "mode", 1.0f);
        setPlain (processor, "listen", c.listen);
        setPlain (processor, "range", 24.0f);
        setPlain (processor, "autoThr", 0.0f);
        setPlain (processor, "amount", 100.0f);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        float peakAfterChange = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            if (block == 40)
            {
                setPlain (processor, "freq", c.toFreq);
                setPlain (processor, "width", c.toWidth);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const int n = block * blockSize + i;
                    const double phase = juce::MathConstants<double>::twoPi * c.tone / rate * n;
                    buffer.setSample (ch, i, c.tone > 0.0    ? (float)std::sin (phase)
                                             : c.tone < 0.0 ? 1.0f
                                                            : ((n & 1) != 0 ? 1.0f : -1.0f));
                }
            processor.processBlock (buffer, midi);
            if (block >= 40)
                peakAfterChange = juce::jmax (peakAfterChange, buffer.getMagnitude (0, blockSize));
        }
        // Audio of peak 1: the band alone, or the audio less part of it, stays near 1, never several times that.
        EXPECT_LT (peakAfterChange, 1.6f) << c.name;
    }
}

// The band filters' largest gain for any signal, the sum of the magnitudes of their impulse responses, is what the
// stress runs' bound on the output is built from: it must hold for every band, and not be far above the real one.
TEST (BandChange, BandFiltersGainIsWhatTheStressBoundAssumes)
{
    float largest = 0.0f;
    juce::String where;
    for (const double rate : {22050.0, 44100.0, 96000.0, 192000.0})
        for (const float width : {0.3f, 0.9f, 2.0f})
            for (const float freq : {2000.0f, 7100.0f, 16000.0f})
                for (const int mode : {DeEsserEngine::split, DeEsserEngine::soft})
                {
                    DeEsserEngine engine;
                    engine.prepare (rate, 1);
                    engine.params.freq = freq;
                    engine.params.width = width;
                    engine.params.mode = mode;
                    engine.params.listen = true; // plays the band that is reduced

                    std::vector<float> signal ((size_t)(rate * 0.2), 0.0f);
                    signal[0] = 1.0f;
                    for (size_t start = 0; start < signal.size(); start += 512)
                    {
                        float* channels[] = {signal.data() + start};
                        engine.process (channels, 1, (int)std::min<size_t> (512, signal.size() - start));
                    }
                    float gain = 0.0f;
                    for (const float v : signal)
                        gain += std::abs (v);
                    if (gain > largest)
                    {
                        largest = gain;
                        where = juce::String (freq) + " Hz, " + juce::String (width) + " oct, mode " +
                                juce::String (mode) + " at " + juce::String (rate) + " Hz";
                    }
                }
    EXPECT_LE (largest, stress::largestBandGain) << where;
    EXPECT_GT (largest, stress::largestBandGain - 0.1f) << where;
}
