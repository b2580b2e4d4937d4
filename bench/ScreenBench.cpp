// Cost of one editor frame of the S-zone display: the analyser's work on one tick of audio (pull, two
// transforms, curve build) and one full paint of the display at the layout's size and at twice that scale.
#include "editor/OrvelScreen.h"
#include "editor/SpectrumAnalyser.h"
#include "engine/OrvelProcessor.h"
#include "kit/Theme.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int chunk = 256;
constexpr int chunksPerTick = 6; // 33 ms at 48 kHz arrives as six or seven chunks
constexpr int displayWidth = 698;
constexpr int displayHeight = 318;

void ensureGui()
{
    static const bool initialised = []
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (initialised);
}

// A tick's worth of a voice-like test signal: a low tone, an "s" tone and noise.
struct Signal
{
    std::vector<float> before = std::vector<float> (chunk), after = std::vector<float> (chunk);
    juce::Random random{99};
    int64_t n = 0;

    void pushTick (AnalysisFifo& fifo)
    {
        for (int c = 0; c < chunksPerTick; ++c)
        {
            for (int i = 0; i < chunk; ++i, ++n)
            {
                const float t = (float)(n % 48000) / 48000.0f;
                const float x = 0.05f * std::sin (6.2831855f * 200.0f * t) +
                                0.03f * std::sin (6.2831855f * 7000.0f * t) + 0.005f * (random.nextFloat() - 0.5f);
                before[(size_t)i] = x;
                after[(size_t)i] = 0.7f * x;
            }
            fifo.push (before.data(), after.data(), chunk);
        }
    }
};

struct ScreenSetup
{
    ScreenSetup()
    {
        ensureGui();
        zuna::accents().main = juce::Colour (0xFFFF5FA2);
        zuna::accents().second = juce::Colour (0xFFB46BFF);
        processor = std::make_unique<OrvelProcessor>();
        screen = std::make_unique<OrvelScreen> (*processor);
        screen->setSize (displayWidth, displayHeight);
        for (int i = 0; i < 20; ++i)
        {
            signal.pushTick (processor->engine.analysisFifo);
            screen->tick();
        }
        for (int i = 0; i < OrvelScreen::historySize; ++i)
            screen->pushReduction ((float)(i % 13)); // a mix of stubs and bars
    }

    std::unique_ptr<OrvelProcessor> processor;
    std::unique_ptr<OrvelScreen> screen;
    Signal signal;
};
} // namespace

static void BM_AnalyserTick (benchmark::State& state)
{
    ensureGui();
    AnalysisFifo fifo;
    auto analyser = std::make_unique<SpectrumAnalyser>();
    Signal signal;
    std::vector<float> curveBefore, curveAfter;
    for (auto _ : state)
    {
        state.PauseTiming();
        signal.pushTick (fifo);
        state.ResumeTiming();
        analyser->pullFromFifo (fifo);
        analyser->buildDisplayCurves ((float)displayWidth, 48000.0, -92.0f, -6.0f, curveBefore, curveAfter);
        benchmark::DoNotOptimize (curveAfter.data());
    }
}
BENCHMARK (BM_AnalyserTick)->Unit (benchmark::kMicrosecond);

static void BM_ScreenPaint (benchmark::State& state)
{
    ScreenSetup setup;
    zuna::lightTheme = state.range (1) != 0;
    const float scale = (float)state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (displayWidth * scale),
                       juce::roundToInt (displayHeight * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        setup.screen->paint (g);
    }
    zuna::lightTheme = false;
    state.SetLabel (juce::String (image.getWidth()).toStdString() + "x" + std::to_string (image.getHeight()) +
                    (state.range (1) != 0 ? " light" : " dark"));
}
BENCHMARK (BM_ScreenPaint)->Args ({1, 0})->Args ({1, 1})->Args ({2, 0})->Unit (benchmark::kMicrosecond);

// A whole frame as the editor's timer runs it: new audio in the feed, the display's tick and its paint.
static void BM_ScreenFrame (benchmark::State& state)
{
    ScreenSetup setup;
    const float scale = (float)state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (displayWidth * scale),
                       juce::roundToInt (displayHeight * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        state.PauseTiming();
        setup.signal.pushTick (setup.processor->engine.analysisFifo);
        state.ResumeTiming();
        setup.screen->tick();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        setup.screen->paint (g);
    }
}
BENCHMARK (BM_ScreenFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
