// Tracked text, text measuring, cards and tree repaints, checked on rendered pixels.
#include "KitTestSupport.h"

#include "kit/Drawing.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const juce::Rectangle<float> textArea{20.0f, 10.0f, 260.0f, 40.0f};

juce::Image renderText (const juce::String& text, float tracking, int flags, float* width = nullptr,
                        juce::Rectangle<float> area = textArea)
{
    return kittest::render (300, 60,
                            [&] (juce::Graphics& g)
                            {
                                g.setColour (juce::Colours::white);
                                const auto w =
                                    zuna::drawTrackedText (g, text, area, zuna::makeFont (24.0f, 2), tracking, flags);
                                if (width != nullptr)
                                    *width = w;
                            });
}
} // namespace

TEST (TrackedText, WidthAddsTrackingBetweenCharacters)
{
    const auto font = zuna::makeFont (18.0f, 1);
    const struct
    {
        const char* text;
        float tracking;
        float extra;
    } cases[] = {
        {"AB", 2.0f, 2.0f}, {"ABC", 2.0f, 4.0f}, {"A", 5.0f, 0.0f}, {"GAIN", 2.2f, 6.6f}, {"AB", 0.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        const auto plain = zuna::measureTextWidth (font, c.text);
        EXPECT_GT (plain, 0.0f) << c.text;
        float drawn = -1.0f;
        kittest::render (200, 40,
                         [&] (juce::Graphics& g) {
                             drawn = zuna::drawTrackedText (g, c.text, {0, 0, 200, 40}, font, c.tracking, 0);
                         });
        EXPECT_NEAR (drawn, plain + c.extra, 1.0e-3f) << c.text;
    }

    // Plain width is the layout's width, which grows with the text and with the height.
    EXPECT_LT (zuna::measureTextWidth (font, "AB"), zuna::measureTextWidth (font, "ABC"));
    EXPECT_NEAR (zuna::measureTextWidth (zuna::makeFont (36.0f, 1), "AB"), 2.0f * zuna::measureTextWidth (font, "AB"),
                 0.5f);
    EXPECT_EQ (zuna::measureTextWidth (font, ""), 0.0f);
}

TEST (TrackedText, EmptyTextDrawsNothing)
{
    float width = -1.0f;
    const auto image = renderText ({}, 4.0f, juce::Justification::centred, &width);
    EXPECT_EQ (width, 0.0f);
    EXPECT_TRUE (kittest::isBlank (image));
}

TEST (TrackedText, TrackingSpreadsTheGlyphs)
{
    // Each glyph moves by its index times the tracking, so the ink of "III" grows by twice the tracking.
    const auto plain = kittest::inkBounds (renderText ("III", 0.0f, 0));
    const auto tracked = kittest::inkBounds (renderText ("III", 10.0f, 0));
    EXPECT_EQ (tracked.getX(), plain.getX());
    EXPECT_NEAR (tracked.getWidth(), plain.getWidth() + 20, 1);

    // A single character ignores the tracking altogether.
    EXPECT_EQ (kittest::inkBounds (renderText ("I", 30.0f, 0)), kittest::inkBounds (renderText ("I", 0.0f, 0)));
}

TEST (TrackedText, JustificationPlacesTheTrackedWidth)
{
    const juce::String text ("HIT");
    const float tracking = 6.0f;
    float width = 0.0f;
    const auto left = kittest::inkBounds (renderText (text, tracking, juce::Justification::centredLeft, &width));
    const auto inkOffset = left.getX() - textArea.getX(); // the first glyph's side bearing

    const struct
    {
        int flags;
        float start;
    } cases[] = {
        {0, textArea.getX()},
        {juce::Justification::centredLeft, textArea.getX()},
        {juce::Justification::left | juce::Justification::top, textArea.getX()},
        {juce::Justification::centred, textArea.getCentreX() - width * 0.5f},
        {juce::Justification::centredRight, textArea.getRight() - width},
        {juce::Justification::right | juce::Justification::bottom, textArea.getRight() - width},
        {juce::Justification::horizontallyCentred | juce::Justification::right, textArea.getCentreX() - width * 0.5f},
    };

    const auto font = zuna::makeFont (24.0f, 2);
    const auto expectedBaseline = textArea.getCentreY() + (font.getAscent() - font.getDescent()) * 0.5f;

    for (const auto& c : cases)
    {
        const auto ink = kittest::inkBounds (renderText (text, tracking, c.flags));
        EXPECT_NEAR ((float)ink.getX() - inkOffset, c.start, 1.0f) << "flags " << c.flags;
        EXPECT_EQ (ink.getWidth(), left.getWidth()) << "flags " << c.flags;
        // Always centred vertically: capitals stand on the baseline, whatever the vertical flags say.
        EXPECT_NEAR ((float)ink.getBottom(), expectedBaseline, 1.0f) << "flags " << c.flags;
    }
}

TEST (TrackedText, DrawsInTheCurrentColour)
{
    const auto image =
        kittest::render (200, 40,
                         [] (juce::Graphics& g)
                         {
                             g.setColour (juce::Colour (0xFF30A0F0));
                             zuna::drawTrackedText (g, "MMM", {0, 0, 200, 40}, zuna::makeFont (30.0f, 2), 1.0f, 0);
                         });

    int solid = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
            {
                ++solid;
                EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (0xFF30A0F0));
            }
    EXPECT_GT (solid, 50);
}

namespace
{
// The card of the edge case, drawn four times larger so one-pixel details cover whole pixels.
constexpr int cardScale = 4;

juce::Image renderCard (bool light)
{
    zuna::lightTheme.store (light);
    return kittest::render (140 * cardScale, 100 * cardScale,
                            [] (juce::Graphics& g)
                            {
                                g.addTransform (juce::AffineTransform::scale ((float)cardScale));
                                zuna::drawCard (g, {10.0f, 20.0f, 100.0f, 50.0f}, 12.0f);
                            });
}

// Pixel at design position (x, y) of the scaled card.
juce::Colour at (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int)(x * cardScale), (int)(y * cardScale));
}
} // namespace

TEST (Card, ShadowOutlineBodyAndHighlightSitWhereExpected)
{
    kittest::LookStateGuard guard;

    for (const bool light : {false, true})
    {
        SCOPED_TRACE (light ? "light" : "dark");
        const auto image = renderCard (light);
        const auto& pal = zuna::palette();
        const auto shadowAlpha = light ? 15 : 71;

        // Shadow: (8, 24, 104, 54), one flat offset shape showing below and beside the body.
        EXPECT_EQ (at (image, 60.0f, 75.0f), juce::Colours::black.withAlpha ((juce::uint8)shadowAlpha));
        EXPECT_EQ (at (image, 8.5f, 50.0f), juce::Colours::black.withAlpha ((juce::uint8)shadowAlpha));
        EXPECT_EQ (at (image, 111.5f, 50.0f), juce::Colours::black.withAlpha ((juce::uint8)shadowAlpha));
        EXPECT_EQ (at (image, 60.0f, 78.5f).getAlpha(), 0);
        EXPECT_EQ (at (image, 7.5f, 50.0f).getAlpha(), 0);
        EXPECT_EQ (at (image, 112.5f, 50.0f).getAlpha(), 0);
        EXPECT_EQ (at (image, 60.0f, 22.0f).getAlpha(), 255); // the body covers the shadow's top

        // Outline: one unit wide along x = 10.5 and y = 69.5, over the body.
        EXPECT_LE (kittest::channelDistance (at (image, 10.5f, 45.0f), pal.outline), 1);
        EXPECT_LE (kittest::channelDistance (at (image, 60.0f, 69.5f), pal.outline), 1);
        EXPECT_LE (kittest::channelDistance (at (image, 109.5f, 45.0f), pal.outline), 1);

        // Body: vertical gradient from cardTop at y = 20 to cardBottom at y = 70.
        EXPECT_LE (
            kittest::channelDistance (at (image, 60.0f, 45.0f), pal.cardTop.interpolatedWith (pal.cardBottom, 0.5f)),
            2);
        EXPECT_LE (kittest::channelDistance (at (image, 60.0f, 22.0f), pal.cardTop), 2);
        EXPECT_LE (kittest::channelDistance (at (image, 60.0f, 68.0f), pal.cardBottom), 2);
    }

    // Top highlight (dark theme): a faint white line at y = 21 from x = 22 to 98, lighter than the body below.
    const auto dark = renderCard (false);
    const auto brightness = [&] (float x, float y) { return at (dark, x, y).getPerceivedBrightness(); };
    for (const float x : {23.0f, 60.0f, 97.0f})
        EXPECT_GT (brightness (x, 21.0f), brightness (x, 22.5f) + 0.02f) << x;
    EXPECT_NEAR (brightness (99.0f, 21.3f), brightness (99.0f, 22.5f), 0.01f);
    EXPECT_NEAR (brightness (60.0f, 21.9f), brightness (60.0f, 22.5f), 0.01f);
}

TEST (RepaintTree, ReachesEveryComponentBelow)
{
    // Each repaint request reaches the component's cached image first; counting those shows which
    // components were asked. A request also travels up to the parents, so leaves tell the most.
    struct Watch : juce::CachedComponentImage
    {
        explicit Watch (int& count) : requests (count) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++requests;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++requests;
            return true;
        }
        void releaseResources() override {}
        int& requests;
    };

    juce::Component root, child, grandChild, sibling, unrelated;
    juce::Component* all[] = {&root, &child, &grandChild, &sibling, &unrelated};
    int counts[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        all[i]->setBounds (0, 0, 50, 50);
        all[i]->setVisible (true);
        all[i]->setCachedComponentImage (new Watch (counts[i]));
    }
    root.addChildComponent (child);
    child.addChildComponent (grandChild);
    root.addChildComponent (sibling);

    std::fill (std::begin (counts), std::end (counts), 0); // building the tree repaints too
    zuna::repaintTree (root);

    EXPECT_GT (counts[0], 0);
    EXPECT_GT (counts[1], 0);
    EXPECT_EQ (counts[2], 1);
    EXPECT_EQ (counts[3], 1);
    EXPECT_EQ (counts[4], 0);

    for (auto* c : all)
        c->setCachedComponentImage (nullptr);
}
