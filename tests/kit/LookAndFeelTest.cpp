// The look-and-feel's colour table, fonts, button drawing and rotary sliders.
#include "KitTestSupport.h"

#include "kit/KnobDrawing.h"
#include "kit/LookAndFeel.h"
#include "kit/SharedGfx.h"

#include <gtest/gtest.h>

namespace
{
// Checks zuna::LookAndFeel by its results: colours looked up by id, fonts by height and typeface,
// and pixels read back from images rendered off screen. The accents and the light flag are global,
// so the fixture sets the accents before each test and the tests store the flag themselves. The
// colour table is written only when applyPalette is called, so tests that read it store the flag
// first and then apply. Button and knob drawing is checked without that call.
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both accents are set again for each test, because the palette test replaces the main
        // one. The members are constructed before SetUp runs, so anything lf reads in its
        // constructor predates these values.
        zuna::accents() = {kittest::pluginMain, kittest::pluginSecond};
    }

    kittest::LookStateGuard guard;
    zuna::LookAndFeel lf;
};
} // namespace

TEST_F (LookAndFeelTest, ApplyPaletteWritesTheColourTableForEachTheme)
{
    // Each row gives an id's ARGB value in the dark and the light theme. Rows ending in FF5FA2
    // follow the main accent, some at reduced alpha: the menu highlight has 0x38 (56 of 255, about
    // 22%) in dark and 0x2E (46, about 18%) in light.
    const struct
    {
        int id;
        juce::uint32 dark, light;
    } table[] = {
        {juce::PopupMenu::backgroundColourId, 0xFF0B1018, 0xFFFFFFFF},
        {juce::PopupMenu::textColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::PopupMenu::highlightedBackgroundColourId, 0x38FF5FA2, 0x2EFF5FA2},
        {juce::PopupMenu::highlightedTextColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::PopupMenu::headerTextColourId, 0xFF7C879A, 0xFF667085},
        {juce::Label::textColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::TextEditor::textColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::TextEditor::backgroundColourId, 0xFF0B1018, 0xFFEEF1F7},
        {juce::TextEditor::outlineColourId, 0xFF1C2432, 0xFFD6DCE8},
        {juce::TextEditor::focusedOutlineColourId, 0xFFFF5FA2, 0xFFFF5FA2},
        {juce::TextEditor::highlightColourId, 0x59FF5FA2, 0x59FF5FA2},
        {juce::TextEditor::highlightedTextColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::CaretComponent::caretColourId, 0xFFFF5FA2, 0xFFFF5FA2},
        {juce::TextButton::textColourOffId, 0xFFE9EEF8, 0xFF121826},
        {juce::TextButton::textColourOnId, 0xFFFFFFFF, 0xFFFFFFFF},
        {juce::Slider::textBoxOutlineColourId, 0x00000000, 0x00000000},
        {juce::AlertWindow::backgroundColourId, 0xFF0B1018, 0xFFFFFFFF},
        {juce::AlertWindow::textColourId, 0xFFE9EEF8, 0xFF121826},
        {juce::AlertWindow::outlineColourId, 0xFFFF5FA2, 0xFFFF5FA2},
    };

    // A default LookAndFeel_V4 is the reference for ids that applyPalette must leave alone.
    const juce::LookAndFeel_V4 untouched;
    // Light comes twice so that the switch is tested in both directions on one object. An id
    // written in only one theme would keep its stale value: the menu background has to go from
    // FFFFFFFF to FF0B1018 and back.
    for (const bool light : {true, false, true})
    {
        zuna::lightTheme.store (light);
        zuna::applyPalette (lf);
        for (const auto& row : table)
            EXPECT_EQ (lf.findColour (row.id).getARGB(), light ? row.light : row.dark)
                << std::hex << "id 0x" << row.id << (light ? " light" : " dark");

        // Ids outside the table keep the framework's dark scheme in both themes.
        for (const int id : {(int)juce::ResizableWindow::backgroundColourId, (int)juce::TextButton::buttonColourId,
                             (int)juce::Slider::thumbColourId, (int)juce::ComboBox::backgroundColourId})
            EXPECT_EQ (lf.findColour (id), untouched.findColour (id)) << std::hex << id;
    }

    // The table follows the accent at the moment of the call.
    zuna::accents().main = juce::Colour (0xFF24C9FF);
    // Changing the accent does not touch colours already written, so the palette is applied again.
    // The light theme is still set from the loop, but both ids checked here have the same values
    // in either theme.
    zuna::applyPalette (lf);
    EXPECT_EQ (lf.findColour (juce::CaretComponent::caretColourId).getARGB(), 0xFF24C9FFu);
    // Only the RGB part follows the accent. The selection keeps its alpha of 0x59, so FF24C9FF
    // becomes 5924C9FF.
    EXPECT_EQ (lf.findColour (juce::TextEditor::highlightColourId).getARGB(), 0x5924C9FFu);
}

TEST_F (LookAndFeelTest, FontsComeFromTheKit)
{
    auto* gfx = zuna::SharedGfx::get();

    juce::TextButton button;
    // The middle row is 0.32 of the button height: 34 * 0.32 = 10.88. That ratio would give 6.4
    // for height 20 and 16 for height 50, but 10 and 13 are expected, so the outer rows pin down
    // where the scaling stops.
    const struct
    {
        int height;
        float fontHeight;
    } buttons[] = {{20, 10.0f}, {34, 10.88f}, {50, 13.0f}};
    for (const auto& c : buttons)
    {
        const auto font = lf.getTextButtonFont (button, c.height);
        EXPECT_NEAR (font.getHeight(), c.fontHeight, 1.0e-4f);
        // This compares typeface pointers, so the font must use the kit's own shared face and not
        // merely one that looks the same.
        EXPECT_EQ (font.getTypefacePtr(), gfx->bold);
    }

    juce::Label label;
    const struct
    {
        int height;
        float fontHeight;
    } labels[] = {{10, 10.0f}, {20, 12.0f}, {30, 14.0f}};
    for (const auto& c : labels)
    {
        // getLabelFont takes no height argument, so the label has to be resized before each call.
        // From 10 to 30 pixels, the expected font height grows from 10 to 14.
        label.setSize (100, c.height);
        const auto font = lf.getLabelFont (label);
        EXPECT_NEAR (font.getHeight(), c.fontHeight, 1.0e-4f);
        EXPECT_EQ (font.getTypefacePtr(), gfx->medium);
    }

    const auto menuFont = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 14.0f);
    EXPECT_EQ (menuFont.getTypefacePtr(), gfx->regular);

    // Alert windows: title, message (and text fields), and the labels of fields.
    const struct
    {
        juce::Font font;
        float height;
        juce::Typeface* typeface;
    } alerts[] = {{lf.getAlertWindowTitleFont(), 17.0f, gfx->bold.get()},
                  {lf.getAlertWindowMessageFont(), 15.0f, gfx->regular.get()},
                  {lf.getAlertWindowFont(), 12.0f, gfx->regular.get()}};
    for (const auto& c : alerts)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.typeface);
    }

    // The family name is ignored and only the style decides. A bold flag and the style "Semi bold"
    // both give the bold face, while "Medium" gives the regular one, although the kit has a medium
    // face that labels use.
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Whatever", 12.0f, juce::Font::bold)), gfx->bold);
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Whatever", "Semi bold", 12.0f)), gfx->bold);
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Whatever", 12.0f, juce::Font::plain)), gfx->regular);
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Whatever", "Medium", 12.0f)), gfx->regular);
}

namespace
{
// Three pixels sampled from one rendered button, so that a check can name the colour it expects
// instead of comparing whole images.
struct ButtonShot
{
    juce::Colour body;    // left of the text, mid height
    juce::Colour outside; // corner area outside the body, where the accent glow shows
    juce::Colour text;    // brightest or darkest pixel in the middle, whichever differs most from the body
};

// Renders a 120 by 40 button and samples it. setUp sets the properties or toggle state that choose
// the style. Hover and press are passed straight to the drawing calls, so no mouse events are
// needed.
ButtonShot shootButton (zuna::LookAndFeel& lf, std::function<void (juce::TextButton&)> setUp, bool highlighted = false,
                        bool down = false)
{
    juce::TextButton button ("OK");
    button.setSize (120, 40);
    setUp (button);
    const auto image = kittest::render (120, 40,
                                        [&] (juce::Graphics& g)
                                        {
                                            // Red is passed as the background colour so that it
                                            // would show if it were used. The expected bodies come
                                            // from the palette, the accents or a fixed dark colour
                                            // instead.
                                            lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
                                            lf.drawButtonText (g, button, highlighted, down);
                                        });

    ButtonShot shot{image.getPixelAt (8, 20), image.getPixelAt (0, 20), {}};
    // Starting at -1 means the first pixel is taken even at distance 0, so text is set even when
    // nothing in the middle differs from the body. The scan covers 20 by 16 pixels around the
    // centre at (60, 20).
    int best = -1;
    for (int y = 12; y < 28; ++y)
        for (int x = 50; x < 70; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto d = kittest::rgbDistance (p, shot.body);
            if (d > best)
            {
                best = d;
                shot.text = p;
            }
        }
    return shot;
}

// Distance from the grey of the same perceived brightness: close to 0 for any grey, and growing
// with saturation.
int greyness (juce::Colour c)
{
    return kittest::rgbDistance (c, juce::Colour::greyLevel (c.getPerceivedBrightness()));
}
} // namespace

TEST_F (LookAndFeelTest, ButtonStyles)
{
    for (const bool light : {false, true})
    {
        SCOPED_TRACE (light ? "light" : "dark");
        zuna::lightTheme.store (light);
        // Fetched after the flag is stored, so that the expected colours belong to the theme being
        // drawn. applyPalette is not called here, so the button has to follow the flag by itself.
        const auto& pal = zuna::palette();

        const auto plain = shootButton (lf, [] (juce::TextButton&) {});
        EXPECT_LE (kittest::channelDistance (plain.body, pal.controlFill), 1);
        // The text tolerance is wider than the one for the flat body, since a sampled glyph pixel
        // can be slightly blended by antialiasing.
        EXPECT_LE (kittest::rgbDistance (plain.text, pal.text), 8);

        // "primary" counts by its value, so false leaves the button plain.
        const auto notPrimary = shootButton (lf, [] (auto& b) { b.getProperties().set ("primary", false); });
        EXPECT_EQ (notPrimary.body, plain.body);

        const auto hovered = shootButton (
            lf, [] (juce::TextButton&) {}, true);
        // Hovering mixes 8% of the main accent into the control fill.
        EXPECT_LE (
            kittest::channelDistance (hovered.body, pal.controlFill.interpolatedWith (kittest::pluginMain, 0.08f)), 1);
        EXPECT_EQ (shootButton (
                       lf, [] (juce::TextButton&) {}, false, true)
                       .body,
                   plain.body);

        // "dark" counts by presence, even with the value false.
        const auto dark = shootButton (lf, [] (auto& b) { b.getProperties().set ("dark", false); });
        // The dark style has the same body and white text in both themes.
        EXPECT_LE (kittest::channelDistance (dark.body, juce::Colour (0xFF0B1018)), 1);
        EXPECT_LE (kittest::rgbDistance (dark.text, juce::Colours::white), 8);

        // A true "primary" property and a toggled-on button are two routes to the same accent
        // look, so both must pass the same checks.
        for (const auto& accentStyle :
             std::vector<std::function<void (juce::TextButton&)>>{
                 [] (auto& b) { b.getProperties().set ("primary", true); },
                 [] (auto& b) { b.setToggleState (true, juce::dontSendNotification); }})
        {
            const auto up = shootButton (lf, accentStyle);
            EXPECT_GT (greyness (up.body), 60); // the accent gradient, not a grey control fill
            // The body is sampled at x = 8, near the left edge, where the gradient must still be
            // closer to the main accent than to the second.
            EXPECT_LT (kittest::rgbDistance (up.body, kittest::pluginMain),
                       kittest::rgbDistance (up.body, kittest::pluginSecond));
            // At rest the glow is the main accent at alpha 76, about 30%. Under hover it rises to
            // 115, about 45%.
            EXPECT_LE (kittest::channelDistance (up.outside, kittest::pluginMain.withAlpha ((juce::uint8)76)), 3);
            EXPECT_LE (kittest::channelDistance (shootButton (lf, accentStyle, true).outside,
                                                 kittest::pluginMain.withAlpha ((juce::uint8)115)),
                       3);
            EXPECT_LE (kittest::rgbDistance (up.text, juce::Colours::white), 8);

            const auto pressed = shootButton (lf, accentStyle, false, true);
            EXPECT_LT (pressed.body.getPerceivedBrightness(), up.body.getPerceivedBrightness() - 0.05f);
        }
    }
}

TEST_F (LookAndFeelTest, RotarySliderIsTheKnob)
{
    // Draws the knob directly, with the same bounds and the same 0.3 position that sliderImage
    // passes through the look-and-feel.
    const auto knobImage = [] (bool bipolar, bool enabled)
    {
        return kittest::render (120, 100,
                                [&] (juce::Graphics& g) {
                                    zuna::drawKnob (g, {10.0f, 5.0f, 100.0f, 90.0f}, 0.3f, bipolar, false, enabled);
                                });
    };
    const auto sliderImage = [this] (juce::Slider& slider)
    {
        return kittest::render (120, 100,
                                [&] (juce::Graphics& g)
                                {
                                    // The slider's own angles are ignored: the knob always spans its 270 degrees.
                                    lf.drawRotarySlider (g, 10, 5, 100, 90, 0.3f, 0.0f, 1.0f, slider);
                                });
    };
    // Compares pixel by pixel, because the == of juce::Image only tells whether two images share
    // their pixel data. Both images must have the same size, as b is read at a's coordinates.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    EXPECT_TRUE (same (sliderImage (slider), knobImage (false, true)));

    slider.getProperties().set ("bipolar", false); // presence alone counts
    EXPECT_TRUE (same (sliderImage (slider), knobImage (true, true)));
    // Shows that the bipolar flag changes the picture. Without this, the match above could pass
    // with the property ignored.
    EXPECT_FALSE (same (sliderImage (slider), knobImage (false, true)));

    slider.setEnabled (false);
    // The "bipolar" property is still set, so the expected knob is bipolar and disabled.
    EXPECT_TRUE (same (sliderImage (slider), knobImage (true, false)));
}

TEST_F (LookAndFeelTest, PopupMenuBackgroundIsFilledAndOutlined)
{
    for (const bool light : {false, true})
    {
        zuna::lightTheme.store (light);
        zuna::applyPalette (lf);
        const auto image =
            kittest::render (80, 60, [this] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 80, 60); });
        EXPECT_EQ (image.getPixelAt (40, 30), light ? juce::Colours::white : juce::Colour (0xFF0B1018));
        const auto edge = image.getPixelAt (0, 30);
        // The outline is the main accent at 128/255, about half, over the fill. In dark, 0B1018
        // mixed with FF5FA2 gives roughly (133, 56, 93).
        const auto expected = (light ? juce::Colours::white : juce::Colour (0xFF0B1018))
                                  .interpolatedWith (kittest::pluginMain, 128.0f / 255.0f);
        EXPECT_LE (kittest::channelDistance (edge, expected), 2);
        // The far corner must match the middle of the left edge, so the outline reaches the last
        // pixel and the corners are square.
        EXPECT_EQ (image.getPixelAt (79, 59), edge);
    }
}
