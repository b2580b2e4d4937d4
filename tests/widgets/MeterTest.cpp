// The segment meter: geometry, lit thresholds, colours, peak marker, repaint threshold and the decibel mapping.
#include "WidgetTestSupport.h"

#include "kit/Meter.h"
#include "kit/Theme.h"

using namespace widgettest;

namespace
{
const juce::Colour background (0xFF000000);
const juce::Colour unlitDark (0xFF161D29);
const juce::Colour unlitLight (0xFFDFE4ED);
const juce::Colour amber (0xFFFFB547);
const juce::Colour red (0xFFFF4D6D);

std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

// The top row of segment i of a 148-high meter, as the layout places it.
int segmentTop (int kind, int i)
{
    return kind == zuna::Meter::gainReduction ? 5 * i + 1 : 126 - 5 * (i + 1) + 1;
}

// Colour in the middle of segment i, away from its rounded ends.
juce::Colour segmentColour (const juce::Image& image, int kind, int i)
{
    return image.getPixelAt (20, segmentTop (kind, i) + 1);
}

int litCount (const juce::Image& image, int kind, juce::Colour unlit)
{
    int lit = 0;
    for (int i = 0; i < 25; ++i)
        if (segmentColour (image, kind, i) != unlit)
            ++lit;
    return lit;
}

juce::Image renderMeter (int kind, float level, float peak, int height = 148)
{
    zuna::Meter meter (kind, kind == zuna::Meter::level ? "IN" : "GR");
    meter.setSize (40, height);
    // Start far from the wanted pair so that it passes the repaint threshold and is stored.
    meter.setLevels (level < 0.5f ? 1.0f : 0.0f, peak < 0.0f ? 1.0f : -1.0f);
    meter.setLevels (level, peak);
    return render (meter, background);
}

using MeterTest = WidgetTest;
} // namespace

TEST_F (MeterTest, SegmentsFillTheColumnInBothDirections)
{
    for (const auto kind : {0, 1})
    {
        SCOPED_TRACE (kind);
        const auto image = renderMeter (kind, 1.0f, -1.0f);

        for (int i = 0; i < 25; ++i)
        {
            const auto top = segmentTop (kind, i);
            // Each segment is 16 wide from x = 12 and covers three whole rows; the rows around it are empty.
            EXPECT_NE (hex (image.getPixelAt (12, top + 1)), hex (background)) << i;
            EXPECT_NE (hex (image.getPixelAt (27, top + 1)), hex (background)) << i;
            EXPECT_EQ (hex (image.getPixelAt (11, top + 1)), hex (background)) << i;
            EXPECT_EQ (hex (image.getPixelAt (28, top + 1)), hex (background)) << i;
            EXPECT_EQ (hex (image.getPixelAt (20, top - 1)), hex (background)) << i;
            EXPECT_EQ (hex (image.getPixelAt (20, top + 4)), hex (background)) << i;
        }

        // Nothing above the first segment row or between the column and the caption box (0, 132, 40, 14).
        EXPECT_TRUE (inkRows (image, {0, 0, 40, 1}, background).isEmpty());
        EXPECT_TRUE (inkRows (image, {0, 126, 40, 6}, background).isEmpty());
        const auto caption = inkRows (image, {0, 126, 40, 22}, background);
        EXPECT_FALSE (caption.isEmpty());
        EXPECT_GE (caption.getStart(), 132);
        EXPECT_LE (caption.getEnd(), 146);
    }

    // Segment 0 sits at the bottom of a level meter and at the top of a reduction meter.
    EXPECT_EQ (segmentTop (0, 0), 122);
    EXPECT_EQ (segmentTop (0, 24), 2);
    EXPECT_EQ (segmentTop (1, 0), 1);
    EXPECT_EQ (segmentTop (1, 24), 121);
    const auto half = renderMeter (0, 0.5f, -1.0f);
    EXPECT_NE (hex (segmentColour (half, 0, 0)), hex (unlitDark));
    EXPECT_EQ (hex (segmentColour (half, 0, 24)), hex (unlitDark));
}

TEST_F (MeterTest, LitThresholdsAndColours)
{
    EXPECT_EQ (litCount (renderMeter (0, 0.001f, -1.0f), 0, unlitDark), 0);
    const auto barely = renderMeter (0, 0.0011f, -1.0f);
    EXPECT_EQ (litCount (barely, 0, unlitDark), 1);
    EXPECT_NE (hex (segmentColour (barely, 0, 0)), hex (unlitDark));
    EXPECT_EQ (litCount (renderMeter (0, 1.0f, -1.0f), 0, unlitDark), 25);
    // Segment i lights from the level i / 24.
    EXPECT_EQ (litCount (renderMeter (0, 12.0f / 24.0f, -1.0f), 0, unlitDark), 13);

    const auto& acc = zuna::accents();
    const auto full = renderMeter (0, 1.0f, -1.0f);
    for (int i = 0; i < 25; ++i)
    {
        const auto t = static_cast<float> (i) / 24.0f;
        const auto expected = i >= 22 ? red : acc.main.interpolatedWith (acc.second, t);
        EXPECT_EQ (hex (segmentColour (full, 0, i)), hex (expected)) << i;
    }

    const auto reduction = renderMeter (1, 1.0f, -1.0f);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (hex (segmentColour (reduction, 1, i)), hex (amber)) << i;

    zuna::lightTheme.store (true);
    const auto lightEmpty = renderMeter (0, 0.0f, -1.0f);
    EXPECT_EQ (hex (segmentColour (lightEmpty, 0, 7)), hex (unlitLight));
}

TEST_F (MeterTest, PeakMarker)
{
    const auto plain = renderMeter (0, 0.0f, -1.0f);
    const auto marked = renderMeter (0, 0.0f, 0.5f);

    // Segment 12, rows 62 to 64, drawn over the unlit segment.
    const auto expected = unlitDark.overlaidWith (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xE6)));
    for (const auto y : {62, 63, 64})
        EXPECT_TRUE (coloursClose (marked.getPixelAt (20, y), expected, 2)) << hex (marked.getPixelAt (20, y));
    EXPECT_EQ (hex (marked.getPixelAt (20, 65)), hex (plain.getPixelAt (20, 65)));
    EXPECT_EQ (hex (marked.getPixelAt (20, 61)), hex (plain.getPixelAt (20, 61)));
    EXPECT_EQ (hex (marked.getPixelAt (11, 63)), hex (background));

    zuna::lightTheme.store (true);
    const auto lightMarked = renderMeter (0, 0.0f, 0.5f);
    const auto lightExpected =
        unlitLight.overlaidWith (juce::Colour (0xFF121826).withAlpha (static_cast<juce::uint8> (0xCC)));
    EXPECT_TRUE (coloursClose (lightMarked.getPixelAt (20, 63), lightExpected, 2));
    zuna::lightTheme.store (false);

    EXPECT_TRUE (sameImage (renderMeter (0, 0.0f, 0.0f), plain));
    EXPECT_TRUE (sameImage (renderMeter (0, 0.0f, -1.0f), plain));
    EXPECT_TRUE (sameImage (renderMeter (1, 0.0f, 0.5f), renderMeter (1, 0.0f, -1.0f)));
}

TEST_F (MeterTest, StoresAndRepaintsOnlyPastTheThreshold)
{
    zuna::Meter meter (0, "IN");
    meter.setSize (40, 148);
    const auto dark = render (meter, background);

    {
        RepaintCounter repaints (meter);
        meter.setLevels (0.003f, -1.0f);
        meter.setLevels (0.0035f, -1.0f);
        meter.setLevels (0.004f, -1.0f);
        meter.setLevels (0.0f, -0.997f);
        EXPECT_EQ (repaints.count, 0);
    }
    EXPECT_TRUE (sameImage (render (meter, background), dark)); // nothing stored: segment 0 still dark

    {
        RepaintCounter repaints (meter);
        meter.setLevels (0.005f, -1.0f);
        EXPECT_EQ (repaints.count, 1);
    }
    EXPECT_EQ (litCount (render (meter, background), 0, unlitDark), 1);

    {
        RepaintCounter repaints (meter);
        meter.setLevels (0.005f, -0.995f); // the peak alone moving far enough also stores
        EXPECT_EQ (repaints.count, 1);
    }
}

TEST_F (MeterTest, ValuesAreLimited)
{
    EXPECT_TRUE (sameImage (renderMeter (0, 1.7f, 3.0f), renderMeter (0, 1.0f, 1.0f)));
    EXPECT_TRUE (sameImage (renderMeter (0, -0.5f, -3.0f), renderMeter (0, 0.0f, -1.0f)));
}

TEST_F (MeterTest, ShortMetersDrawOnlyTheirCaption)
{
    const auto image = renderMeter (0, 1.0f, 1.0f, 26);
    const auto ink = inkRows (image, {0, 0, 40, 26}, background);
    EXPECT_GE (ink.getStart(), 10); // caption box (0, 10, 40, 14)

    // One segment: it counts as the bottom one and lights with any level above the lit threshold.
    EXPECT_NE (hex (renderMeter (0, 0.01f, -1.0f, 27).getPixelAt (20, 2)), hex (unlitDark));
    EXPECT_EQ (hex (renderMeter (0, 0.0f, -1.0f, 27).getPixelAt (20, 2)), hex (unlitDark));
}

TEST_F (MeterTest, IgnoresTheMouse)
{
    juce::Component parent;
    parent.setSize (100, 200);
    parent.setVisible (true);
    zuna::Meter meter (0, "IN");
    parent.addAndMakeVisible (meter);
    meter.setBounds (10, 10, 40, 148);
    EXPECT_EQ (parent.getComponentAt (20, 50), &parent);
}

TEST (GainToMeterProportion, MapsDecibelsAboveTheFloor)
{
    const struct
    {
        float gain, expected;
    } cases[] = {{1.0f, 1.0f}, {0.1f, 0.6667f}, {0.5f, 0.8997f}, {0.001f, 0.0f},
                 {0.0f, 0.0f}, {-0.5f, 0.0f},   {2.0f, 1.0f},    {0.0001f, 0.0f}};

    for (const auto c : cases)
        EXPECT_NEAR (zuna::gainToMeterProportion (c.gain, -60.0f), c.expected, 0.0001f) << c.gain;

    EXPECT_NEAR (zuna::gainToMeterProportion (0.1f, -40.0f), 0.5f, 0.0001f);
}
