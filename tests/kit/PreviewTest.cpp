// Renders knobs (small, large, bipolar, hovered, disabled), a card and tracked text in both themes
// to kit_preview.png in the working directory, for looking at; checks only that both themes were drawn.
#include "KitTestSupport.h"

#include "kit/Drawing.h"
#include "kit/KnobDrawing.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace
{
// The card at 20, 20 measuring 860 x 290 leaves 20 pixels of bare background on each side, which
// is why the test can sample pixel 5, 5 of a panel.
constexpr int panelWidth = 900;
constexpr int panelHeight = 330;

// Draws in coordinates that start at 0, 0, so the caller has to move the origin for the second
// panel. The theme flag stays as set here after the return.
void paintPanel (juce::Graphics& g, bool light)
{
    // Has to come before palette(), which picks its colours by this flag.
    zuna::lightTheme.store (light);
    const auto& pal = zuna::palette();
    g.fillAll (pal.windowBackground);

    zuna::drawCard (g, {20.0f, 20.0f, 860.0f, 290.0f}, 14.0f);

    g.setColour (pal.text);
    zuna::drawTrackedText (g, "ZUNA-ORVEL", {40.0f, 30.0f, 300.0f, 30.0f}, zuna::makeFont (22.0f, 2), 3.0f,
                           juce::Justification::centredLeft);
    g.setColour (pal.textDim);
    zuna::drawTrackedText (g, "SMOOTH VOCAL DE-ESSER", {40.0f, 58.0f, 300.0f, 16.0f}, zuna::makeFont (11.0f, 1), 2.2f,
                           juce::Justification::centredLeft);
    zuna::drawTrackedText (g, "right aligned, regular", {540.0f, 30.0f, 320.0f, 30.0f}, zuna::makeFont (14.0f, 0), 1.0f,
                           juce::Justification::centredRight);

    // Large knob (41 ticks) and small ones (27 ticks): plain, bipolar, hovered, disabled.
    zuna::drawKnob (g, {40.0f, 90.0f, 200.0f, 200.0f}, 0.58f, false, false, true);
    zuna::drawKnob (g, {270.0f, 130.0f, 120.0f, 120.0f}, 0.0f, false, false, true);
    zuna::drawKnob (g, {400.0f, 130.0f, 120.0f, 120.0f}, 0.25f, true, false, true);
    zuna::drawKnob (g, {530.0f, 130.0f, 120.0f, 120.0f}, 1.0f, false, true, true);
    zuna::drawKnob (g, {660.0f, 130.0f, 120.0f, 120.0f}, 0.7f, false, false, false);
    zuna::drawKnob (g, {800.0f, 170.0f, 40.0f, 40.0f}, 0.5f, true, false, true);

    g.setColour (pal.textDim);
    // The three arrays run in parallel and share the index i. The 40 pixel knob at the right has
    // no caption, so five entries serve six knobs.
    const char* captions[] = {"SMOOTH 0.58", "0", "BIPOLAR 0.25", "HOVER 1", "DISABLED 0.7"};
    const float xs[] = {40.0f, 270.0f, 400.0f, 530.0f, 660.0f};
    const float ws[] = {200.0f, 120.0f, 120.0f, 120.0f, 120.0f};
    for (int i = 0; i < 5; ++i)
        zuna::drawTrackedText (g, captions[i], {xs[i], 286.0f, ws[i], 16.0f}, zuna::makeFont (11.0f, 1), 1.6f,
                               juce::Justification::centred);
}
} // namespace

TEST (Preview, RendersKnobsCardAndTextInBothThemes)
{
    kittest::LookStateGuard guard;
    zuna::accents() = {kittest::pluginMain, kittest::pluginSecond};

    juce::Image sheet (juce::Image::ARGB, panelWidth, panelHeight * 2, true, juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics object, and with it the drawing, before any pixel of
        // the sheet is read.
        juce::Graphics g (sheet);
        paintPanel (g, false);
        // The origin moves first because the clip is given in the moved coordinates. Without the
        // clip, fillAll for the light panel would also paint over the dark one above it.
        g.setOrigin (0, panelHeight);
        g.reduceClipRegion (0, 0, panelWidth, panelHeight);
        paintPanel (g, true);
    }

    // Painting left the flag at light, so each expected colour needs its own theme set before
    // palette() is asked.
    zuna::lightTheme.store (false);
    EXPECT_EQ (sheet.getPixelAt (5, 5), zuna::palette().windowBackground);
    zuna::lightTheme.store (true);
    EXPECT_EQ (sheet.getPixelAt (5, panelHeight + 5), zuna::palette().windowBackground);

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("kit_preview.png");
    // A FileOutputStream on an existing file appends to it, so a sheet from an earlier run has to
    // go first.
    file.deleteFile();
    juce::PNGImageFormat png;
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (png.writeImageToStream (sheet, out));
}
