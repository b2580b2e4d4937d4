// The editor content: its children and their layout, the knob value texts, the painted background,
// glows, cards, dividers and footer, and the preset name shown at opening.
#include "EditorTestSupport.h"

#include "engine/ValueTexts.h"
#include "kit/SharedGfx.h"

using namespace editortest;

namespace
{
// Most contents here are locals of the test bodies, built on the fixture's processor. The two
// helpers below turn pixels into checkable values: one computes a colour to compare with, the
// other finds where text was drawn.
class ContentTest : public EditorTest
{
protected:
    // Googletest builds a new fixture for each test, so a preset selected in one test does not
    // carry over through this processor. Contents declared in a test body are destroyed before it.
    OrvelProcessor processor;
};

// Expected colour of the bare background at p: the window colour under the main accent's glow only.
juce::Colour backgroundUnderMainGlow (juce::Point<float> p, float glowAlpha)
{
    // The glow fades linearly from its centre to nothing at the radius, which is the distance to
    // (832, 120), about 710. For the probe at (10, 100) the distance is about 158, so roughly 0.78
    // of the glow's alpha remains there.
    const juce::Point<float> centre (132.0f, 0.0f);
    const auto radius = centre.getDistanceFrom ({832.0f, 120.0f});
    const auto alpha = glowAlpha * (1.0f - p.getDistanceFrom (centre) / radius);
    // Palette and accents are read at call time, so the theme has to be stored before this is
    // called.
    return zuna::palette().windowBackground.interpolatedWith (zuna::accents().main, alpha);
}

// Columns of a row band where some pixel differs clearly from the pixel at the band's left end.
juce::Range<int> inkColumns (const juce::Image& image, int x0, int x1, int y0, int y1)
{
    // Pixels are compared with column x0 of their own row, so a vertical gradient does not count
    // as ink. Column x0 itself must therefore be free of text. A band without ink gives {-1, 0},
    // which fails the lower bounds the callers check.
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (rgbDistance (image.getPixelAt (x, y), image.getPixelAt (x0, y)) > 40)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    // The end is exclusive: ink whose last column is 1073 gives an end of 1074.
    return {first, last + 1};
}
} // namespace

// JUCE numbers children from back to front, so comparing by index checks the stacking order
// together with the bounds.
TEST_F (ContentTest, ChildrenFollowTheLayoutTableBackToFront)
{
    OrvelContent content (processor, {});
    // Nothing here sets a size, so the content has to take 1100 by 700 in its own constructor.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        {&content.header, {0, 0, 1100, 92}},           {&content.screen, {31, 119, 698, 318}},
        {&content.smoothKnob, {830, 132, 196, 236}},   {&content.glyph, {770, 118, 58, 100}},
        {&content.frequencyKnob, {46, 482, 118, 158}}, {&content.rangeKnob, {196, 482, 118, 158}},
        {&content.speedKnob, {346, 482, 118, 158}},    {&content.mixKnob, {496, 482, 118, 158}},
        {&content.modeSwitch, {780, 388, 276, 42}},    {&content.listenToggle, {684, 492, 190, 22}},
        {&content.autoThrToggle, {684, 530, 190, 22}}, {&content.linkToggle, {684, 568, 190, 22}},
        {&content.inMeter, {878, 490, 40, 148}},       {&content.grMeter, {928, 490, 40, 148}},
        {&content.outMeter, {978, 490, 40, 148}},
    };

    // The exact count also catches a child that the table does not list, and a mismatch stops the
    // test before the indexed loop.
    ASSERT_EQ (content.getNumChildComponents(), (int)std::size (expected));
    for (int i = 0; i < (int)std::size (expected); ++i)
    {
        EXPECT_EQ (content.getChildComponent (i), expected[i].first) << "child " << i;
        EXPECT_EQ (expected[i].first->getBounds(), expected[i].second) << "child " << i;
        EXPECT_TRUE (expected[i].first->isVisible());
    }

    // No two children may overlap, however narrow the gap: the glyph ends at x 828 and the smooth
    // knob starts at 830.
    for (auto& a : expected)
        for (auto& b : expected)
        {
            if (a.first != b.first)
            {
                EXPECT_FALSE (a.second.intersects (b.second));
            }
        }
}

TEST_F (ContentTest, KnobValueTexts)
{
    const auto pct = [] (int v) { return juce::String (v) + " %"; };
    EXPECT_EQ (OrvelContent::smoothValueText (58.0f), pct (58));
    // Exact halves go to the even neighbour: 58.5 reads 58 while 59.5 reads 60. Ordinary rounding
    // applies elsewhere, so 58.6 reads 59.
    EXPECT_EQ (OrvelContent::smoothValueText (58.5f), pct (58));
    EXPECT_EQ (OrvelContent::smoothValueText (59.5f), pct (60));
    EXPECT_EQ (OrvelContent::smoothValueText (58.6f), pct (59));
    EXPECT_EQ (OrvelContent::mixValueText (100.0f), pct (100));
    EXPECT_EQ (OrvelContent::mixValueText (0.0f), pct (0));

    // The range is stored as a positive amount but shown as a reduction, hence the changed sign.
    // Zero has its own check because negating 0.0f gives -0.0f, which must read the same as plain
    // zero.
    EXPECT_EQ (OrvelContent::rangeValueText (12.0f), formatDecibels (-12.0f));
    EXPECT_EQ (OrvelContent::rangeValueText (0.0f), formatDecibels (0.0f));
    EXPECT_EQ (OrvelContent::frequencyValueText (7100.0f), formatFrequency (7100.0f));
    EXPECT_EQ (OrvelContent::frequencyValueText (12500.0f), formatFrequency (12500.0f));

    // The steps lie at 34 and 67, and each boundary value already belongs to the faster word.
    const std::pair<float, const char*> speeds[] = {{0.0f, "SLOW"},    {33.9f, "SLOW"}, {34.0f, "MEDIUM"},
                                                    {66.9f, "MEDIUM"}, {67.0f, "FAST"}, {100.0f, "FAST"}};
    for (auto& [value, text] : speeds)
        EXPECT_EQ (OrvelContent::speedValueText (value), juce::String (text)) << value;
}

TEST_F (ContentTest, KnobsShowTheirParametersThroughTheValueTexts)
{
    // The parameters' own texts and the knobs' must agree over each range.
    const std::pair<const char*, juce::String (*) (float)> knobs[] = {
        {"amount", &OrvelContent::smoothValueText}, {"freq", &OrvelContent::frequencyValueText},
        {"range", &OrvelContent::rangeValueText},   {"speed", &OrvelContent::speedValueText},
        {"mix", &OrvelContent::mixValueText},
    };
    for (auto& [id, text] : knobs)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // A step of 1/16 is exact in binary, so the loop hits 1.0 precisely and tests 17 positions
        // including both ends.
        for (float n = 0.0f; n <= 1.0f; n += 0.0625f)
        {
            const auto plain = parameter->convertFrom0to1 (n);
            EXPECT_EQ (text (plain), parameter->getText (n, 64)) << id << " at " << plain;
        }
    }
}

TEST_F (ContentTest, PaintsBackgroundGlowsCardsDividersAndFooterInBothThemes)
{
    // One content serves both passes, so the second pass also shows that a theme change reaches
    // the painting without rebuilding the content.
    OrvelContent content (processor, {});

    for (const bool light : {false, true})
    {
        SCOPED_TRACE (light ? "light" : "dark");
        zuna::lightTheme.store (light);
        const auto image = render (content);
        const auto& pal = zuna::palette();

        // Bare background left of the first card: window colour under the main glow, 0.16 light, 0.13 dark.
        const juce::Point<float> probe (10.0f, 100.0f);
        // The alphas are written as 8-bit steps: 0.16 * 255 rounds to 41 and 0.13 * 255 to 33.
        const auto expected = backgroundUnderMainGlow (probe, light ? 41.0f / 255.0f : 33.0f / 255.0f);
        // The other theme's glow strength must miss by more than the tolerance, otherwise the
        // check above could not tell the two strengths apart.
        const auto other = backgroundUnderMainGlow (probe, light ? 33.0f / 255.0f : 41.0f / 255.0f);
        const auto shown = image.getPixelAt (10, 100);
        EXPECT_LE (rgbDistance (shown, expected), 1) << shown.toDisplayString (true);
        EXPECT_GT (rgbDistance (shown, other), 1);

        // Near the bottom-right the second accent's glow shows.
        EXPECT_GT (rgbDistance (image.getPixelAt (1090, 660), pal.windowBackground), 5);

        // Card 3 half-way down, where no child covers it.
        const auto cardMiddle = pal.cardTop.interpolatedWith (pal.cardBottom, 0.5f);
        // x 632 lies between the mix knob, which ends at 614, and the toggles, which start at 684.
        EXPECT_LE (rgbDistance (image.getPixelAt (632, 556), cardMiddle), 2);

        // The two dividers are plain outline colour.
        EXPECT_EQ (image.getPixelAt (652, 560), pal.outline);
        // The neighbouring pixel must differ, which pins the line to a single column; the check at
        // y 665 does the same for the horizontal one.
        EXPECT_NE (image.getPixelAt (653, 560), pal.outline);
        EXPECT_EQ (image.getPixelAt (300, 664), pal.outline);
        EXPECT_EQ (image.getPixelAt (1099, 664), pal.outline);
        EXPECT_NE (image.getPixelAt (300, 665), pal.outline);

        // Footer: the product text starts at the text area's left edge, the tagline ends at its right edge.
        const auto left = inkColumns (image, 0, 300, 668, 696);
        EXPECT_GE (left.getStart(), 26);
        EXPECT_LE (left.getStart(), 28);
        const auto right = inkColumns (image, 800, 1100, 668, 696);
        EXPECT_LE (right.getEnd(), 1074);
        EXPECT_GE (right.getEnd(), 1068);

        // Scale labels beside the output meter, the first starting at x 1030.
        const auto scale = inkColumns (image, 1022, 1076, 484, 498);
        EXPECT_GE (scale.getStart(), 1030);
        EXPECT_LE (scale.getStart(), 1033);
    }
}

TEST_F (ContentTest, PresetBoxShowsTheCurrentPresetAtOpening)
{
    {
        OrvelContent fresh (processor, {});
        EXPECT_TRUE (presetBoxShows (fresh.header.presetBox, "Default"));
        // The box is judged by comparing pixels, so a wrong name must fail too; this proves that
        // the comparison can tell names apart.
        EXPECT_FALSE (presetBoxShows (fresh.header.presetBox, "Harsh Mic"));
        fresh.selectNextPreset();
    }

    OrvelContent reopened (processor, {});
    // The name is kept by the processor, so it survives the first content, and the second has to
    // read it while being built.
    EXPECT_EQ (processor.presets.currentName.get(), processor.presets.factoryPresets[1].name);
    EXPECT_TRUE (presetBoxShows (reopened.header.presetBox, processor.presets.factoryPresets[1].name));
}

TEST_F (ContentTest, ThemeSwitchCallsTheCallbackGivenToTheContent)
{
    // Declared before the content, so the counter outlives the callback that refers to it.
    int calls = 0;
    OrvelContent content (processor, [&calls] { ++calls; });
    click (content.header.themeToggle);
    // A click is a press plus a release, and together they must count as one switch.
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (zuna::lightTheme.load());
}
