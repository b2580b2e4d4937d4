// The S-zone display rendered with a real spectrum: a test signal goes through the processor, its engine
// and the analysis feed, the display ticks as the editor's timer would, and pixels are probed.
#include "RenderSupport.h"
#include "ScreenTestSupport.h"

#include "engine/ParamIds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace screentest;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int samplesPerTick = 1584; // 33 ms

struct ScreenRender : ScreenFixture, testing::Test
{
    ScreenRender()
    {
        // Listen plays only the band, so outside it the after curve lies far below the before curve.
        setParamById (processor.apvts, ParamIds::listen, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
        runAudio (48000);
    }
    ~ScreenRender() override
    {
        zuna::lightTheme = false;
    }

    // Low noise with a 200 Hz tone and a 7 kHz "s", ticking the display every 33 ms.
    void runAudio (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1234);
        int sinceTick = 0;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (double)(phase++) / sampleRate;
                const float x = 0.05f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 200.0 * t) +
                                0.03f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 7000.0 * t) +
                                0.003f * (random.nextFloat() * 2.0f - 1.0f) * 1.7f;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor.processBlock (buffer, midi);
            sinceTick += blockSize;
            if (sinceTick >= samplesPerTick)
            {
                sinceTick -= samplesPerTick;
                screen->tick();
            }
        }
    }

    // The before (or after) curve's y range around point j, with its neighbours.
    std::pair<float, float> curveSpan (const std::vector<float>& curve, int j) const
    {
        float lo = 1e9f, hi = -1e9f;
        for (int k = std::max (0, j - 1); k <= std::min ((int)curve.size() - 1, j + 1); ++k)
        {
            lo = std::min (lo, OrvelScreen::dbToY (curve[(size_t)k]));
            hi = std::max (hi, OrvelScreen::dbToY (curve[(size_t)k]));
        }
        return {lo, hi};
    }

    // Row of column x whose pixel is closest to `colour`, within the spectrum area.
    static int closestRow (const juce::Image& image, int x, juce::Colour colour)
    {
        int best = -1, bestDistance = 1 << 30;
        for (int y = 18; y < 236; ++y)
        {
            const int d = colourDistance (image.getPixelAt (x, y), colour);
            if (d < bestDistance)
                bestDistance = d, best = y;
        }
        return best;
    }

    int64_t phase = 0;
};
} // namespace

TEST_F (ScreenRender, CurvesComeFromTheFeed)
{
    ASSERT_TRUE (screen->analyser.hasSpectrum);
    ASSERT_EQ (screen->curveBefore.size(), 350u);
    ASSERT_EQ (screen->curveAfter.size(), 350u);

    // Before: the 200 Hz tone stands at about -26 dB above a floor far below; after (listen): only the band.
    const int j200 = juce::roundToInt (screen->xForFrequency (200.0f) * 0.5f);
    const int j7k = juce::roundToInt (screen->xForFrequency (7000.0f) * 0.5f);
    EXPECT_NEAR (screen->curveBefore[(size_t)j200], -28.0f, 4.0f);
    EXPECT_LT (screen->curveAfter[(size_t)j200], screen->curveBefore[(size_t)j200] - 30.0f);
    // The 7 kHz tone falls in one display point, which the three-point smoothing averages with its neighbours.
    EXPECT_GT (screen->curveBefore[(size_t)j7k], screen->curveBefore[(size_t)j7k - 4] + 10.0f);
    EXPECT_GT (screen->curveAfter[(size_t)j7k], screen->curveAfter[(size_t)j7k + 4] + 10.0f);
    EXPECT_LT (screen->curveBefore[(size_t)j7k] - screen->curveAfter[(size_t)j7k], 10.0f); // in the band: heard
    for (size_t j = 0; j < 350; ++j)
    {
        ASSERT_GE (screen->curveBefore[j], -92.0f);
        ASSERT_LE (screen->curveBefore[j], -6.0f);
    }
}

TEST_F (ScreenRender, BandGridHandlesAndCurvesInBothThemes)
{
    const auto& acc = zuna::accents();
    const int j200 = juce::roundToInt (screen->xForFrequency (200.0f) * 0.5f);

    for (bool light : {false, true})
    {
        zuna::lightTheme = light;
        const auto& pal = zuna::palette();
        const auto image = render (*screen);
        saveForInspection (image, light ? "screen-light" : "screen-dark");
        const juce::String theme = light ? "light" : "dark";

        // Handles: solid accent, centred on the spectrum area's height, at both edges.
        EXPECT_TRUE (near (image.getPixelAt (562, 118), acc.main, 2)) << theme;
        EXPECT_TRUE (near (image.getPixelAt (625, 118), acc.main, 2)) << theme;
        EXPECT_FALSE (near (image.getPixelAt (562, 96), acc.main, 40)) << theme; // above the handle: only the edge line

        // Band fill between the edges, above the curves; outside the band, nothing of the accent.
        const auto inBand = image.getPixelAt (598, 60);
        const auto outside = image.getPixelAt (650, 60);
        if (light)
        {
            EXPECT_TRUE (near (inBand, pal.screenBackground.overlaidWith (acc.main.withAlpha (0.12f)))) << theme;
            EXPECT_TRUE (near (outside, pal.screenBackground)) << theme;
        }
        else
        {
            EXPECT_GT (inBand.getRed() - inBand.getGreen(), 8) << theme;
            EXPECT_LT (std::abs (outside.getRed() - outside.getGreen()), 4) << theme;
        }

        // Grid: the 1000 Hz major line covers column 396, the 90 Hz minor line column 152.
        if (light)
        {
            // The major line is 1.6 wide from x 395.3, so column 396 is 94 % covered.
            EXPECT_TRUE (near (image.getPixelAt (396, 60),
                               pal.screenBackground.overlaidWith (pal.grid.withMultipliedAlpha (1.6f)), 5))
                << theme;
            EXPECT_TRUE (near (image.getPixelAt (152, 60), pal.screenBackground.overlaidWith (pal.grid), 2)) << theme;
            EXPECT_TRUE (near (image.getPixelAt (156, 60), pal.screenBackground)) << theme;
        }
        else
        {
            const int lineBrightness = image.getPixelAt (396, 60).getBrightness() * 1000;
            const int besideBrightness = image.getPixelAt (392, 60).getBrightness() * 1000;
            EXPECT_GT (lineBrightness, besideBrightness) << theme;
        }

        // The after line sits where its curve says, in its left-to-right gradient colour.
        for (int x = 60; x <= 680; x += 40)
        {
            const int j = x / 2;
            const auto lineColour = acc.main.interpolatedWith (acc.second, (float)x / 698.0f);
            const auto [top, bottom] = curveSpan (screen->curveAfter, j);
            const int row = closestRow (image, x, lineColour);
            EXPECT_GE ((float)row, top - 3.0f) << theme << " x " << x;
            EXPECT_LE ((float)row, bottom + 3.0f) << theme << " x " << x;
        }

        // The before curve shows in its grey at the 200 Hz tone, far above the after curve there.
        const auto grey = juce::Colour (light ? 0xFF9EA6B8 : 0xFF4C5568);
        const int x200 = 2 * j200;
        const auto [top, bottom] = curveSpan (screen->curveBefore, j200);
        const int row = closestRow (image, x200, grey);
        EXPECT_GE ((float)row, top - 2.0f) << theme;
        EXPECT_LE ((float)row, bottom + 2.0f) << theme;
        EXPECT_TRUE (near (image.getPixelAt (x200, row), grey, 40)) << theme;
    }
}

TEST_F (ScreenRender, CurvesStayOutOfTheStripAndCaptionEndsBeforeTheBand)
{
    for (bool light : {false, true})
    {
        zuna::lightTheme = light;
        OrvelScreen fresh (processor);
        fresh.setSize (layoutWidth, layoutHeight);
        fresh.grHistory = screen->grHistory;
        fresh.grHistoryWritePos = screen->grHistoryWritePos;

        const auto withCurves = render (*screen);
        const auto without = render (fresh);
        saveForInspection (without, light ? "screen-empty-light" : "screen-empty-dark");

        int differentInSpectrum = 0;
        for (int y = 30; y < 236; y += 2)
            for (int x = 0; x < 698; x += 2)
                differentInSpectrum += withCurves.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differentInSpectrum, 2000) << light;

        // Even where the curves lie on the floor (y 236) their 5-pixel glow is clipped at the separator.
        for (int y = 237; y < layoutHeight; ++y)
            for (int x = 0; x < 698; ++x)
                ASSERT_EQ (withCurves.getPixelAt (x, y), without.getPixelAt (x, y)) << x << "," << y << " " << light;

        // Caption: right-aligned so that it ends 10 pixels left of the low edge (x 551.8).
        const auto captionColour =
            light ? zuna::accents().main.interpolatedWith (juce::Colours::black, 0.42f) : zuna::accents().main;
        int captionPixels = 0, pastTheEnd = 0;
        for (int y = 14; y < 28; ++y)
        {
            for (int x = 500; x < 552; ++x)
                captionPixels += near (without.getPixelAt (x, y), captionColour, 60) ? 1 : 0;
            for (int x = 553; x < 559; ++x)
                pastTheEnd += near (without.getPixelAt (x, y), captionColour, 60) ? 1 : 0;
        }
        EXPECT_GT (captionPixels, 20) << light;
        EXPECT_EQ (pastTheEnd, 0) << light;
    }
}

TEST_F (ScreenRender, TickTakesTheEnginesLargestReduction)
{
    processor.engine.maxGainReductionDb = 7.5f;
    const int pos = screen->grHistoryWritePos;
    screen->tick();
    EXPECT_EQ (screen->grHistory[(size_t)pos], 7.5f);
    EXPECT_EQ (processor.engine.maxGainReductionDb.load(), 0.0f);
    screen->tick();
    EXPECT_EQ (screen->grHistory[(size_t)((pos + 1) % 100)], 0.0f);
}

TEST_F (ScreenRender, DoubleScaleRenderMatchesTheLayout)
{
    zuna::lightTheme = true;
    const auto image = render (*screen, 2.0f);
    saveForInspection (image, "screen-light-2x");
    ASSERT_EQ (image.getWidth(), 1396);
    EXPECT_TRUE (near (image.getPixelAt (2 * 562, 2 * 118), zuna::accents().main, 2));
    EXPECT_TRUE (near (image.getPixelAt (2 * 625, 2 * 118), zuna::accents().main, 2));
}

TEST (ScreenVignette, MatchesTheRadialGradientAtEverySizeAndScale)
{
    // Regions where nothing but background and vignette is drawn: left of the 30 Hz line (x 35 or more) and right of
    // the 10 kHz line, between the legend and the labels.
    ScreenFixture f;
    zuna::lightTheme = false;
    struct Case
    {
        int width, height;
        float scale;
    };
    for (const auto& c : {Case{698, 318, 1.0f}, Case{698, 318, 2.0f}, Case{600, 300, 1.0f}, Case{698, 318, 1.0f}})
    {
        f.screen->setSize (c.width, c.height);
        const auto image = render (*f.screen, c.scale);

        juce::Image reference (juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (reference);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            const float w = (float)c.width, h = (float)c.height;
            g.setColour (zuna::palette().screenBackground);
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)0), w * 0.5f,
                                                     h * 0.5f, juce::Colours::black.withAlpha ((juce::uint8)140), 0.0f,
                                                     0.0f, true));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, 12.0f);
        }

        const float rightStart = f.screen->xForFrequency (10000.0f) + 4.0f;
        int compared = 0;
        for (int y = 30; y < 200; y += 7)
            for (float x :
                 {3.0f, 18.0f, 30.0f, rightStart, (rightStart + (float)c.width) * 0.5f, (float)c.width - 4.0f})
            {
                const int px = (int)(x * c.scale), py = (int)((float)y * c.scale);
                ASSERT_TRUE (near (image.getPixelAt (px, py), reference.getPixelAt (px, py), 1))
                    << c.width << "x" << c.height << "@" << c.scale << " " << px << "," << py << " "
                    << image.getPixelAt (px, py).toDisplayString (true) << " vs "
                    << reference.getPixelAt (px, py).toDisplayString (true);
                ++compared;
            }
        EXPECT_GT (compared, 100);
        // The vignette is really there: the corner region is darker than the middle.
        EXPECT_LT (image.getPixelAt ((int)(3 * c.scale), (int)(30 * c.scale)).getBrightness(),
                   reference.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getBrightness());
    }
}
