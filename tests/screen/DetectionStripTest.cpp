// The "S DETECTION" strip: stubs and bars of the reduction history, scaled by "range".
#include "RenderSupport.h"
#include "ScreenTestSupport.h"

#include "engine/ParamIds.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace
{
// Reduction values are pushed into the screen, the screen is rendered to an image, and single
// pixels tell bar, stub and background apart. Bars stand on y 314 and are 6 pixels plus up to 56
// more high, in proportion to the value over "range"; the row numbers in the tests follow from
// that. The fixture gives the column and colour expected for each bar. The theme flag is shared by
// the whole program, so the destructor sets it back for the tests that follow.
struct DetectionStrip : ScreenFixture, testing::Test
{
    DetectionStrip()
    {
        zuna::lightTheme = true;
    }
    ~DetectionStrip() override
    {
        zuna::lightTheme = false;
    }

    // Centre column of bar i: bars are 4 wide, 6.9 apart from x 4.
    static int barColumn (int i)
    {
        // The spacing is (698 - 8) / 100 = 6.9, and the last 2 is half a bar's width. Bar 0 gives
        // column 6 and bar 99 gives 689.1, cut to 689, still inside the bar.
        return (int)((698.0f - 8.0f) / 100.0f * (float)i + 4.0f + 2.0f);
    }
    static juce::Colour barColour (int i)
    {
        // The share of the second accent is i / 100, so the last bar has 0.99 of it.
        return zuna::accents().main.interpolatedWith (zuna::accents().second, (float)i / 100.0f);
    }
    static juce::Colour idle()
    {
        return juce::Colour (0xFFC9CFDB);
    }
    static juce::Colour background()
    {
        return zuna::palette().screenBackground;
    }

    // Fills the whole history, oldest first.
    void fill (const std::vector<float>& values)
    {
        // Exactly 100 values replace everything and bring the write position back to where it was.
        // Fewer would leave older entries in place.
        for (float v : values)
            screen->pushReduction (v);
    }
};
} // namespace

TEST_F (DetectionStrip, HistoryIsARingOfOneHundred)
{
    EXPECT_EQ (screen->grHistoryWritePos, 0);
    for (float v : screen->grHistory)
        EXPECT_EQ (v, 0.0f);
    for (int i = 0; i < 250; ++i)
        screen->pushReduction ((float)i);
    // 250 pushes go round twice and stop at slot 50. The newest value, 249, is just before it and
    // the oldest, 150, is at it.
    EXPECT_EQ (screen->grHistoryWritePos, 50);
    EXPECT_EQ (screen->grHistory[49], 249.0f);
    EXPECT_EQ (screen->grHistory[50], 150.0f); // the oldest entry still held
}

TEST_F (DetectionStrip, NewDisplayShowsIdleStubs)
{
    const auto image = render (*screen);
    for (int i : {0, 17, 50, 99})
    {
        // A stub covers rows 311 to 313, so row 312 is inside it and row 309 is clear above it.
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 312), idle())) << i;
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 309), background())) << i;
    }
}

TEST_F (DetectionStrip, StubsAtHalfADecibelBarsAbove)
{
    // Bars 20.. of a history whose newest 80 entries are these, in order.
    std::vector<float> values (20, 0.0f);
    // Twenty zeros and twenty rounds of four make 100 values, so the ring wraps to slot 0 and
    // value i is drawn as bar i. The four values repeat from bar 20, which is why the checks below
    // step by 4.
    for (int k = 0; k < 20; ++k)
        for (float v : {0.5f, 0.51f, 12.0f, 30.0f})
            values.push_back (v);
    fill (values);
    ASSERT_EQ (screen->grHistoryWritePos, 0);

    const auto image = render (*screen);
    saveForInspection (image, "strip");
    for (int i = 20; i < 100; i += 4)
    {
        // 0.5 dB: a 3-pixel stub.
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 312), idle())) << i;
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 309), background())) << i;
        // 0.51 dB: 0.51 / 12 of 56 pixels plus 6, top at y 305.6.
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i + 1), 307), barColour (i + 1), 4)) << i;
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i + 1), 304), background())) << i;
        // At and above "range": full height 62, top at y 252.
        for (int k : {2, 3})
        {
            EXPECT_TRUE (near (image.getPixelAt (barColumn (i + k), 254), barColour (i + k), 4)) << i + k;
            EXPECT_TRUE (near (image.getPixelAt (barColumn (i + k), 250), background())) << i + k;
        }
    }
}

TEST_F (DetectionStrip, RangeBelowOneDecibelDividesByOne)
{
    // With 0 a plain division would have no finite result, and with 0.5 the value 0.75 would count
    // as full. Both settings have to draw the same picture.
    for (float range : {0.5f, 0.0f})
    {
        setParamById (processor.apvts, ParamIds::range, range);
        ASSERT_FLOAT_EQ (param (ParamIds::range), range);
        fill (std::vector<float> (100, 0.75f));
        // 0.75 / 1 of 56 plus 6 = 48 pixels, top at 266 (dividing by 0.5 would reach 252).
        const auto image = render (*screen);
        for (int i : {30, 60, 90})
        {
            EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 268), barColour (i), 4)) << range << " " << i;
            EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 263), background())) << range << " " << i;
        }
    }
}

TEST_F (DetectionStrip, NewestEntryIsTheRightmostBar)
{
    // The value is stored in slot 0 but shown at the far right, so drawing starts at the write
    // position, with the oldest entry. The second push moves it one bar to the left.
    screen->pushReduction (12.0f);
    auto image = render (*screen);
    EXPECT_TRUE (near (image.getPixelAt (barColumn (99), 270), barColour (99), 4));
    for (int i = 20; i < 99; ++i)
        ASSERT_TRUE (near (image.getPixelAt (barColumn (i), 270), background())) << i;

    screen->pushReduction (0.0f);
    image = render (*screen);
    EXPECT_TRUE (near (image.getPixelAt (barColumn (98), 270), barColour (98), 4));
    EXPECT_TRUE (near (image.getPixelAt (barColumn (99), 270), background()));
}

TEST_F (DetectionStrip, EqualValuesMakeEqualBarsInRunningColours)
{
    fill (std::vector<float> (100, 6.0f)); // half of "range": 34 pixels, top at 280
    const auto image = render (*screen);
    for (int i = 20; i < 100; i += 9)
    {
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 282), barColour (i), 4)) << i;
        EXPECT_TRUE (near (image.getPixelAt (barColumn (i), 278), background())) << i;
    }
    // Row 300 is inside both bars, which are equally high, so only the running colour can make the
    // difference.
    EXPECT_GT (colourDistance (image.getPixelAt (barColumn (20), 300), image.getPixelAt (barColumn (95), 300)), 40);
}

TEST_F (DetectionStrip, DashedCentreLine)
{
    const auto image = render (*screen);
    // 4 drawn, 4 skipped, from x 0, one pixel thick around y 286 (so half in rows 285 and 286).
    for (int x = 400; x < 440; ++x)
    {
        // 400 is a multiple of 8, so the first column checked begins a dash and the loop covers
        // five full periods.
        const bool inDash = (x % 8) < 4;
        for (int y : {285, 286})
        {
            const auto p = image.getPixelAt (x, y);
            if (inDash)
                EXPECT_GT (colourDistance (p, background()), 8) << x << "," << y;
            else
                EXPECT_TRUE (near (p, background())) << x << "," << y;
        }
        EXPECT_TRUE (near (image.getPixelAt (x, 284), background())) << x;
        EXPECT_TRUE (near (image.getPixelAt (x, 287), background())) << x;
    }
}
