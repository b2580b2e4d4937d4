// The reduction readout: value text and colours, glow, and the letter's placement.
#include "RenderSupport.h"
#include "ScreenTestSupport.h"

#include "editor/SGlyph.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace
{
// U+2212 is the true minus sign, a different character from the ASCII hyphen, so a value text
// built with a hyphen would not match.
const juce::String minus = juce::String::charToString ((juce::juce_wchar)0x2212);

struct Readout : testing::Test
{
    Readout()
    {
        // The glyph member is built before this body runs; the tests ask it for colours only after
        // the accents are set.
        usePluginAccents();
    }
    ~Readout() override
    {
        // The theme flag outlives the test, so it goes back to dark here even when an assertion
        // fails.
        zuna::lightTheme = false;
    }
    SGlyph glyph;
};
} // namespace

TEST_F (Readout, ValueTextAndColourInBothThemes)
{
    const auto accent = juce::Colour (0xFFFF5FA2);
    struct Case
    {
        float db;
        const char* digits;
        bool shown;
    };
    // The limit is exclusive: 0.05 dB still reads 0.0 in the dim colour without a sign, while 0.06
    // rounds to 0.1 and gets the minus and the accent.
    const Case cases[] = {
        {0.0f, "0.0", false}, {0.05f, "0.0", false}, {0.06f, "0.1", true}, {12.0f, "12.0", true}, {3.44f, "3.4", true}};
    for (bool light : {false, true})
    {
        zuna::lightTheme = light;
        for (const auto& c : cases)
        {
            glyph.reductionDb = c.db;
            EXPECT_EQ (glyph.valueText(), c.shown ? minus + c.digits : juce::String (c.digits)) << c.db;
            const auto expected = !c.shown ? zuna::palette().textDim
                                           : (light ? accent.interpolatedWith (juce::Colours::black, 0.42f) : accent);
            EXPECT_EQ (glyph.valueColour(), expected) << c.db << (light ? " light" : " dark");
        }
    }
    // Relies on the loop ending with the light theme, which is still set here.
    EXPECT_NE (zuna::palette().textDim, juce::Colour (0xFF7C879A)); // the light set really was in use
}

TEST_F (Readout, GlowGrowsWithTheLevel)
{
    struct Case
    {
        float level;
        int radius;
        juce::uint8 alpha;
    };
    // The expected numbers fit a radius of 10 + 22 * level and an alpha of 0.35 + 0.6 * level: at
    // 0.5 that is 21, and 0.65 * 255 = 165.75, rounded to 166.
    for (const auto& c : {Case{0.0f, 10, 89}, Case{0.5f, 21, 166}, Case{1.0f, 32, 242}})
    {
        EXPECT_EQ (SGlyph::glowRadius (c.level), c.radius) << c.level;
        EXPECT_EQ (SGlyph::glowColour (c.level).getAlpha(), c.alpha) << c.level;
        EXPECT_EQ (SGlyph::glowColour (c.level).withAlpha ((juce::uint8)255), juce::Colour (0xFFFF5FA2));
    }
    EXPECT_EQ (SGlyph::letterTopColour (0.0f), juce::Colour (0xFFFF5FA2));
    // 255 - (255 - c) / 1.125, truncated: red stays 255, green 95 -> 112, blue 162 -> 172.
    EXPECT_EQ (SGlyph::letterTopColour (0.5f), juce::Colour (0xFFFF70AC));
}

TEST_F (Readout, LetterTopAtEightAndCentredForAnyWidth)
{
    for (int width : {58, 120})
    {
        glyph.setSize (width, 100);
        glyph.level = 1.0f;
        const auto image = render (glyph);
        saveForInspection (image, "glyph-" + juce::String (width));

        // Only the letter itself is opaque; the glow around it is translucent.
        int top = -1, left = width, right = -1;
        // Stops at row 64, above the value text, whose opaque pixels would otherwise widen the
        // measured box.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < width; ++x)
                if (image.getPixelAt (x, y).getAlpha() == 255)
                {
                    if (top < 0)
                        top = y;
                    left = std::min (left, x);
                    right = std::max (right, x);
                }
        EXPECT_GE (top, 8) << width;
        EXPECT_LE (top, 9) << width;
        // The + 1 turns the last pixel's index into its right border: columns 10 to 47 give 29,
        // the middle of 58.
        EXPECT_NEAR ((left + right + 1) * 0.5f, width * 0.5f, 1.0f) << width;
        // The halo reaches above the letter.
        EXPECT_GT (image.getPixelAt (width / 2, 2).getAlpha(), 0) << width;
    }
}

TEST_F (Readout, PaintsTheValueAndCaptionInTheirRows)
{
    glyph.setSize (58, 100);
    // Any reduction above 0.05 dB would do; at 0 the value would be drawn in the dim colour and no
    // accent pixels would be found.
    glyph.reductionDb = 6.0f;
    glyph.level = 0.5f;
    const auto image = render (glyph);

    // Count pixels of the accent (value text) in the value row and of the dim colour in the caption row.
    const auto accent = zuna::accents().main;
    const auto dim = zuna::palette().textDim;
    int valuePixels = 0, captionPixels = 0;
    for (int x = 0; x < 58; ++x)
    {
        for (int y = 70; y < 82; ++y)
            valuePixels += near (image.getPixelAt (x, y), accent, 30) ? 1 : 0;
        for (int y = 85; y < 95; ++y)
            captionPixels += near (image.getPixelAt (x, y), dim, 30) ? 1 : 0;
    }
    EXPECT_GT (valuePixels, 10);
    EXPECT_GT (captionPixels, 10);
}
