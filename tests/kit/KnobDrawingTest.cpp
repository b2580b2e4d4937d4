// The knob drawing, probed on software-rendered pixels where its geometry puts each part.
#include "KitTestSupport.h"

#include "kit/KnobDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float travelStart = -2.3561945f;
constexpr float travelSpan = 4.712389f;

struct KnobShot
{
    juce::Image image;
    float s, cx, cy, R;

    // Pixel at radius r (in units of R) and angle a (radians clockwise from twelve o'clock).
    juce::Colour polar (float radiusInR, float angle, float extraPixels = 0.0f) const
    {
        const auto r = radiusInR * R + extraPixels;
        return image.getPixelAt ((int)std::floor (cx + r * std::sin (angle)),
                                 (int)std::floor (cy - r * std::cos (angle)));
    }
};

KnobShot shoot (float side, float proportion, bool bipolar = false, bool highlighted = false, bool enabled = true)
{
    const auto size = (int)std::ceil (side);
    KnobShot shot{
        kittest::render (size, size,
                         [&] (juce::Graphics& g) {
                             zuna::drawKnob (g, {0.0f, 0.0f, side, side}, proportion, bipolar, highlighted, enabled);
                         }),
        side, side / 2.0f, side / 2.0f, side / 2.0f - 3.0f};
    return shot;
}

float tickAngle (int i, int divisions)
{
    return (float)i / (float)divisions * travelSpan + travelStart;
}

// Ticks met walking the band between 0.9 R and 0.98 R from one end of the travel to the other.
int countTicks (const KnobShot& shot)
{
    int runs = 0;
    bool inside = false;
    for (float a = -2.45f; a <= 2.45f; a += 0.0005f)
    {
        const bool ink = shot.polar (0.94f, a).getAlpha() > 100;
        if (ink && !inside)
            ++runs;
        inside = ink;
    }
    return runs;
}

// Stroke thickness of the top tick: its coverage summed across one row.
float topTickThickness (const KnobShot& shot)
{
    const auto row = (int)std::floor (shot.cy - 0.94f * shot.R);
    float sum = 0.0f;
    for (int x = (int)shot.cx - 4; x <= (int)shot.cx + 4; ++x)
        sum += (float)shot.image.getPixelAt (x, row).getAlpha() / 255.0f;
    return sum;
}

// Whether each tick shows an accent colour rather than the palette's unlit knobTick.
std::vector<int> litTicks (const KnobShot& shot, int divisions)
{
    std::vector<int> lit;
    const auto unlit = zuna::palette().knobTick;
    for (int i = 0; i <= divisions; ++i)
    {
        const auto t = (float)i / (float)divisions;
        const auto accent = zuna::accents().main.interpolatedWith (zuna::accents().second, t);
        const auto pixel = shot.polar (0.94f, tickAngle (i, divisions));
        EXPECT_GT (pixel.getAlpha(), 60) << "tick " << i;
        if (kittest::rgbDistance (pixel, accent) < kittest::rgbDistance (pixel, unlit))
            lit.push_back (i);
    }
    return lit;
}

std::vector<int> range (int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back (i);
    return v;
}

// True when the arc radius at this angle shows the value arc rather than the bare track.
bool arcLit (const KnobShot& shot, float degrees)
{
    const auto pixel = shot.polar (0.78f, degrees * juce::MathConstants<float>::pi / 180.0f);
    return kittest::rgbDistance (pixel, zuna::palette().knobTrack) > 60;
}

class KnobDrawing : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        zuna::lightTheme.store (GetParam());
        zuna::accents() = {kittest::pluginMain, kittest::pluginSecond};
    }

    kittest::LookStateGuard guard;
};
} // namespace

TEST_P (KnobDrawing, NothingBelowTenPixels)
{
    EXPECT_TRUE (kittest::isBlank (shoot (9.9f, 0.5f).image));
    EXPECT_TRUE (
        kittest::isBlank (kittest::render (200, 20,
                                           [] (juce::Graphics& g) {
                                               zuna::drawKnob (g, {0.0f, 0.0f, 200.0f, 9.9f}, 0.5f, false, false, true);
                                           })));
    EXPECT_FALSE (kittest::isBlank (shoot (10.0f, 0.5f).image));
}

TEST_P (KnobDrawing, TickCountAndThicknessSwitchAbove150)
{
    const auto small = shoot (150.0f, 0.0f);
    EXPECT_EQ (countTicks (small), 27);
    EXPECT_NEAR (topTickThickness (small), 1.8f, 0.12f);

    const auto large = shoot (151.0f, 0.0f);
    EXPECT_EQ (countTicks (large), 41);
    EXPECT_NEAR (topTickThickness (large), 2.6f, 0.12f);

    // Every fifth tick reaches in to 0.86 R, the others stop at 0.9 R: with 26 divisions the last
    // tick is a short one, with 40 divisions a long one.
    const auto reachesIn = [] (const KnobShot& shot, int i, int divisions)
    { return shot.polar (0.88f, tickAngle (i, divisions)).getAlpha() > 100; };
    EXPECT_TRUE (reachesIn (small, 0, 26));
    EXPECT_TRUE (reachesIn (small, 25, 26));
    EXPECT_FALSE (reachesIn (small, 24, 26));
    EXPECT_FALSE (reachesIn (small, 26, 26));
    EXPECT_TRUE (reachesIn (large, 40, 40));
    EXPECT_FALSE (reachesIn (large, 39, 40));
    EXPECT_TRUE (reachesIn (large, 20, 40));
}

TEST_P (KnobDrawing, LitTicksFollowTheValue)
{
    const struct
    {
        float side;
        float proportion;
        bool bipolar;
        std::vector<int> lit;
    } cases[] = {
        {150.0f, 0.0f, false, {0}},
        {150.0f, 1.0f, false, range (0, 26)},
        {150.0f, 0.5f, false, range (0, 13)},
        {150.0f, 0.5f, true, {13}},
        {150.0f, 0.25f, true, range (7, 13)},
        {150.0f, 0.75f, true, range (13, 19)},
        {300.0f, 0.25f, true, range (10, 20)},
        {300.0f, 0.0f, true, range (0, 20)},
    };

    for (const auto& c : cases)
    {
        const auto divisions = c.side > 150.0f ? 40 : 26;
        EXPECT_EQ (litTicks (shoot (c.side, c.proportion, c.bipolar), divisions), c.lit)
            << "side " << c.side << " proportion " << c.proportion << " bipolar " << c.bipolar;
    }
}

TEST_P (KnobDrawing, ValueArcPointerAndDotFollowTheValue)
{
    const auto white = juce::Colours::white;
    const auto pointer = GetParam() ? juce::Colour (0xFF1A2133) : white;

    const auto zero = shoot (300.0f, 0.0f);
    for (const float deg : {-90.0f, 0.0f, 90.0f})
        EXPECT_FALSE (arcLit (zero, deg)) << deg;
    EXPECT_LE (kittest::rgbDistance (zero.polar (0.35f, travelStart), pointer), 2);
    EXPECT_LE (kittest::rgbDistance (zero.polar (0.78f, travelStart), white), 2); // the dot's white centre
    EXPECT_GT (kittest::rgbDistance (zero.polar (0.35f, -travelStart), pointer), 40);

    const auto full = shoot (300.0f, 1.0f);
    for (const float deg : {-120.0f, -90.0f, 0.0f, 90.0f})
        EXPECT_TRUE (arcLit (full, deg)) << deg;
    EXPECT_LE (kittest::rgbDistance (full.polar (0.35f, -travelStart), pointer), 2);
    EXPECT_LE (kittest::rgbDistance (full.polar (0.78f, -travelStart), white), 2);

    // The arc's gradient runs from main on the left to second on the right.
    EXPECT_LT (kittest::rgbDistance (full.polar (0.78f, -1.9f), kittest::pluginMain),
               kittest::rgbDistance (full.polar (0.78f, -1.9f), kittest::pluginSecond));
    EXPECT_LT (kittest::rgbDistance (full.polar (0.78f, 1.9f), kittest::pluginSecond),
               kittest::rgbDistance (full.polar (0.78f, 1.9f), kittest::pluginMain));

    const auto centre = shoot (300.0f, 0.5f, true);
    for (const float deg : {-30.0f, 30.0f, -100.0f})
        EXPECT_FALSE (arcLit (centre, deg)) << deg;

    const auto quarter = shoot (300.0f, 0.25f, true);
    EXPECT_TRUE (arcLit (quarter, -33.75f));
    EXPECT_TRUE (arcLit (quarter, -60.0f));
    EXPECT_FALSE (arcLit (quarter, -80.0f));
    EXPECT_FALSE (arcLit (quarter, 33.75f));

    const auto threeQuarters = shoot (300.0f, 0.75f, true);
    EXPECT_TRUE (arcLit (threeQuarters, 33.75f));
    EXPECT_FALSE (arcLit (threeQuarters, -33.75f));
    EXPECT_FALSE (arcLit (threeQuarters, 80.0f));
}

TEST_P (KnobDrawing, DisabledKnobFadesAllButShadowRimAndSheen)
{
    const auto on = shoot (300.0f, 0.0f);
    const auto off = shoot (300.0f, 0.0f, false, false, false);

    // The track at twelve o'clock, where nothing else is drawn.
    EXPECT_NEAR (on.polar (0.78f, 0.0f).getAlpha(), 255, 1);
    EXPECT_NEAR (off.polar (0.78f, 0.0f).getAlpha(), 115, 1);

    // Glow beside the lit first tick: 0.28 of full alpha, or of the faded alpha.
    const auto besideTick = [] (const KnobShot& shot)
    {
        const auto r = 0.94f * shot.R, a = travelStart, offset = 2.6f;
        const auto x = shot.cx + r * std::sin (a) + offset * std::cos (a);
        const auto y = shot.cy - r * std::cos (a) + offset * std::sin (a);
        return shot.image.getPixelAt ((int)std::floor (x), (int)std::floor (y)).getAlpha();
    };
    EXPECT_NEAR (besideTick (on), 71, 2);
    EXPECT_NEAR (besideTick (off), 32, 2);

    // The body shadow below the body keeps its alpha.
    const auto shadowAt = [] (const KnobShot& shot) { return shot.polar (0.0f, 0.0f, -105.0f).getAlpha(); };
    EXPECT_GT (shadowAt (on), 3);
    EXPECT_EQ (shadowAt (on), shadowAt (off));

    // The value dot's glow, just outside the track at twelve o'clock on a centred bipolar knob.
    const auto dotGlow = [] (const KnobShot& shot) { return shot.polar (0.78f, 0.0f, 10.0f).getAlpha(); };
    EXPECT_NEAR (dotGlow (shoot (300.0f, 0.5f, true)), 115, 1);
    EXPECT_NEAR (dotGlow (shoot (300.0f, 0.5f, true, false, false)), 52, 1);
}

TEST_P (KnobDrawing, BodyCapAndHoverRing)
{
    const auto light = GetParam();
    const auto plain = shoot (300.0f, 0.0f);

    // The cap's vertical gradient, at its middle.
    const auto capMiddle = light ? juce::Colour (0xFFFFFFFF).interpolatedWith (juce::Colour (0xFFE6EAF2), 0.5f)
                                 : juce::Colour (0xFF262F42).interpolatedWith (juce::Colour (0xFF090C13), 0.5f);
    EXPECT_LE (kittest::channelDistance (plain.image.getPixelAt (150, 150), capMiddle), 3);

    // The body between the cap and the body's edge is opaque.
    EXPECT_EQ (plain.polar (0.58f, 1.5f).getAlpha(), 255);

    // The ring round the body takes more of the main accent while hovered.
    const auto hovered = shoot (300.0f, 0.0f, false, true);
    const auto ring = [] (const KnobShot& shot) { return shot.polar (0.64f, 1.5708f, -0.2f); };
    EXPECT_LT (kittest::rgbDistance (ring (hovered), kittest::pluginMain) + 10,
               kittest::rgbDistance (ring (plain), kittest::pluginMain));
}

INSTANTIATE_TEST_SUITE_P (Themes, KnobDrawing, ::testing::Values (false, true),
                          [] (const auto& instance) { return instance.param ? "Light" : "Dark"; });
