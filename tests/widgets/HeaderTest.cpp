// The header bar and its controls: layout, click rules, the theme switch, the preset name and the logo.
#include "WidgetTestSupport.h"

#include "kit/Header.h"
#include "kit/JuceCompat.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

using namespace widgettest;

namespace
{
// Builds the header and its controls, feeds them mouse releases at chosen points and reads back
// rendered pixels to check layout, click areas and colours. The theme is one flag shared by the
// whole process and read at paint time, so a test stores the flag first and renders afterwards. A
// palette colour likewise belongs to the theme that was on when it was read. A release on the
// theme switch also writes the theme file, which the fixture deletes after each test. The logo
// images are shared between headers, so the test that swaps them puts them back.
const juce::Colour background (0xFF000000);

std::string hex (juce::Colour c)
{
    // The true keeps the alpha in the text, so comparing two results also catches a differing
    // opacity.
    return c.toDisplayString (true).toStdString();
}

class HeaderTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // A release on the switch leaves "light" or "dark" on disk. All tests of one process share
        // a HOME, so the file must go before the next test starts.
        zuna::getThemeFile().deleteFile();
        WidgetTest::TearDown();
    }
};

juce::Image solidImage (int w, int h, juce::Colour colour)
{
    // The false leaves the new pixels unset, which works because clear fills the whole area right
    // after.
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

// Bounding box of the pixels that have exactly this colour.
juce::Rectangle<int> areaOf (const juce::Image& image, juce::Colour colour)
{
    // Stays empty when no pixel matches, which is how the logo test tells that the other theme's
    // image was not drawn.
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({x, y, 1, 1});
    return area;
}

int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Blended pixels at glyph edges do not match, so for lettering this counts just the fully
    // covered pixels.
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++n;
    return n;
}
} // namespace

TEST_F (HeaderTest, ControlsLineUpFromTheRightEdge)
{
    zuna::Header header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER");
    header.setBounds (0, 0, 1100, 92);

    // From the right, 22 pixels stay free (1100 - 1044 - 34) and neighbours are 8 apart: the
    // switch ends at 974 + 62 = 1036 before the menu button at 1044, and the preset box ends at
    // 882 before the previous button at 890.
    EXPECT_EQ (header.menuButton.getBounds(), juce::Rectangle<int> (1044, 28, 34, 34));
    EXPECT_EQ (header.themeToggle.getBounds(), juce::Rectangle<int> (974, 28, 62, 34));
    EXPECT_EQ (header.nextButton.getBounds(), juce::Rectangle<int> (932, 28, 34, 34));
    EXPECT_EQ (header.prevButton.getBounds(), juce::Rectangle<int> (890, 28, 34, 34));
    EXPECT_EQ (header.presetBox.getBounds(), juce::Rectangle<int> (732, 28, 150, 34));

    // Back to front: preset box, arrows, theme switch, menu button.
    const juce::Component* order[] = {&header.presetBox, &header.prevButton, &header.nextButton, &header.themeToggle,
                                      &header.menuButton};
    ASSERT_EQ (header.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (header.getChildComponent (i), order[i]) << i;
}

TEST_F (HeaderTest, IconButtonsReactOnlyToReleasesInside)
{
    zuna::IconButton button (zuna::IconButton::next);
    button.setSize (34, 34);
    int clicks = 0;

    release (button, {5, 5}); // no callback set: nothing happens
    button.onClick = [&clicks] { ++clicks; };

    // One point just past each side. A 34 pixel button covers 0 to 33, so 34 is already outside,
    // while (33, 33) below is the last pixel that still clicks.
    for (const auto outside :
         {juce::Point<int> (34, 5), juce::Point<int> (5, 34), juce::Point<int> (-1, 5), juce::Point<int> (5, -1)})
        release (button, outside);
    EXPECT_EQ (clicks, 0);

    release (button, {0, 0});
    release (button, {33, 33});
    EXPECT_EQ (clicks, 2);
}

TEST_F (HeaderTest, IconButtonsDrawTheirIcons)
{
    // Read while the dark theme is on; the light icon colour is checked separately at the end.
    const auto fill = zuna::palette().controlFill;
    const auto iconColour = juce::Colour (0xFFC9D1DF);

    // Chevrons: the tip row's ink lies right of the centre for next, left of it for previous.
    zuna::IconButton next (zuna::IconButton::next), previous (zuna::IconButton::previous);
    for (auto* button : {&next, &previous})
        button->setSize (34, 34);
    // Row 17 is the button's middle, and columns 2 to 31 leave its sides out. The allowed ranges
    // mirror each other about x = 17: 17 to 21 for next, 13 to 17 for previous.
    const auto nextTip = inkColumns (render (next, background), {2, 17, 30, 1}, fill);
    const auto previousTip = inkColumns (render (previous, background), {2, 17, 30, 1}, fill);
    EXPECT_GE (nextTip.getStart(), 17);
    EXPECT_LE (nextTip.getEnd(), 21);
    EXPECT_GE (previousTip.getStart(), 13);
    EXPECT_LE (previousTip.getEnd(), 17);

    // Gear: a hole in the middle, a tooth straight up, a valley beside it.
    zuna::IconButton gear (zuna::IconButton::menu);
    gear.setSize (34, 34);
    const auto image = render (gear, background);
    // The points 5 and 7 above the centre hit the gear's body and its top tooth. The last one, 2
    // further right, is nearly as far from the centre (about 7.3) but must show the fill, so a
    // plain ring would fail.
    EXPECT_EQ (hex (image.getPixelAt (17, 17)), hex (fill));
    EXPECT_EQ (hex (image.getPixelAt (17, 12)), hex (iconColour));
    EXPECT_EQ (hex (image.getPixelAt (17, 10)), hex (iconColour));
    EXPECT_EQ (hex (image.getPixelAt (19, 10)), hex (fill));

    // The same gear is drawn again, so its colour has to be looked up at paint time; one fixed at
    // construction would still be the dark one.
    zuna::lightTheme.store (true);
    EXPECT_EQ (hex (render (gear, background).getPixelAt (17, 12)), hex (juce::Colour (0xFF3B4458)));
}

TEST_F (HeaderTest, PresetBoxAndThemeSwitchActOnEveryRelease)
{
    zuna::Header header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER");
    header.setBounds (0, 0, 1100, 92);
    int boxClicks = 0, themeChanges = 0;
    header.presetBox.onClick = [&boxClicks] { ++boxClicks; };
    header.themeToggle.onChange = [&themeChanges] { ++themeChanges; };

    // Unlike the icon buttons, the box does not look at where the release lands: this point is far
    // outside its 150 by 34 area and still counts.
    release (header.presetBox, {-40, 300});
    release (header.presetBox, {10, 10});
    EXPECT_EQ (boxClicks, 2);

    release (header.themeToggle, {500, -20});
    EXPECT_TRUE (zuna::lightTheme.load());
    EXPECT_EQ (themeChanges, 1);
}

TEST_F (HeaderTest, ThemeSwitchFlipsWritesAndReports)
{
    zuna::ThemeToggle toggle;
    toggle.setSize (62, 34);
    bool flagSeenByCallback = false;
    int changes = 0;
    toggle.onChange = [&]
    {
        ++changes;
        // Sampled inside the callback: if the flag flipped after the report, this would still be
        // false on the first release.
        flagSeenByCallback = zuna::lightTheme.load();
    };

    release (toggle, {10, 10});
    EXPECT_TRUE (zuna::lightTheme.load());
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (flagSeenByCallback); // the flag and the file change before the owner hears of it
    // Raw bytes and their count are compared, so a trailing newline or zero byte in the file would
    // show.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (zuna::getThemeFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "light");
    EXPECT_EQ (bytes.getSize(), 5u);

    // The second write is shorter than the first. Old content must be replaced, since a leftover
    // byte would give "darkt" and a size of 5.
    release (toggle, {10, 10});
    EXPECT_FALSE (zuna::lightTheme.load());
    EXPECT_EQ (changes, 2);
    // loadFileAsData appends to the block, so without the reset it would hold "lightdark".
    bytes.reset();
    ASSERT_TRUE (zuna::getThemeFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "dark");
    EXPECT_EQ (bytes.getSize(), 4u);
}

TEST_F (HeaderTest, ThemeSwitchWithoutCallbackDoesNotRepaintItself)
{
    zuna::ThemeToggle toggle;
    toggle.setSize (62, 34);
    RepaintCounter repaints (toggle);

    release (toggle, {10, 10});
    EXPECT_TRUE (zuna::lightTheme.load());
    EXPECT_EQ (zuna::getThemeFile().loadFileAsString(), "light");
    // The flip alone asks for no repaint; redrawing is left to whoever handles onChange.
    EXPECT_EQ (repaints.count, 0);
}

TEST_F (HeaderTest, ThemeSwitchHighlightsTheCurrentHalf)
{
    zuna::ThemeToggle toggle;
    toggle.setSize (62, 34);
    const auto& acc = zuna::accents();

    // Left half (4.5, 3.5, 25.5, 27) in the dark theme, right half (32, 3.5, 25.5, 27) in the light one.
    auto image = render (toggle, background);
    // Both samples lie about 3 pixels inside the left end of their half. The lit one gets a
    // tolerance of 30, the idle one must match the fill exactly.
    EXPECT_TRUE (coloursClose (image.getPixelAt (7, 7), acc.main, 30)) << hex (image.getPixelAt (7, 7));
    EXPECT_EQ (hex (image.getPixelAt (35, 7)), hex (zuna::palette().controlFill));

    zuna::lightTheme.store (true);
    image = render (toggle, background);
    EXPECT_TRUE (coloursClose (image.getPixelAt (35, 7), acc.main, 30)) << hex (image.getPixelAt (35, 7));
    EXPECT_EQ (hex (image.getPixelAt (7, 7)), hex (zuna::palette().controlFill));
}

TEST_F (HeaderTest, PresetBoxNameRepaintsOnlyOnChange)
{
    zuna::Header header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER");
    header.setBounds (0, 0, 1100, 92);
    auto& box = header.presetBox;
    // Taken before any name is set, as the reference for the return to "Default" at the end.
    const auto defaultLook = render (box, background);

    {
        RepaintCounter repaints (box);
        box.setName ("Default"); // what a fresh header already shows
        EXPECT_EQ (repaints.count, 0);
        box.setName ("Bright Vocal");
        EXPECT_EQ (repaints.count, 1);
        box.setName ("Bright Vocal");
        EXPECT_EQ (repaints.count, 1);
        // Differs in case alone and still repaints, so names are compared case-sensitively.
        box.setName ("bright vocal");
        EXPECT_EQ (repaints.count, 2);
    }

    // The shown preset text is kept apart from the component's own name, which stays empty.
    EXPECT_TRUE (box.getName().isEmpty());
    EXPECT_FALSE (sameImage (render (box, background), defaultLook));
    box.setName ("Default");
    EXPECT_TRUE (sameImage (render (box, background), defaultLook));
    EXPECT_TRUE (box.getName().isEmpty());
}

// Poppins has no small down-pointing triangle; the preset box's arrow must not come out as the empty box.
TEST_F (HeaderTest, PresetArrowFallsBackToAFontThatHasIt)
{
    const auto kitFont = zuna::makeFont (12.0f, 0);
    const auto hasGlyph = [] (const juce::Font& font, juce::juce_wchar c)
    {
        // The character code is passed as the glyph number. 0xFFFF is not a character in Unicode,
        // so its outline stands for the missing glyph, and an equal outline means the font cannot
        // draw c.
        juce::Path glyph, missing;
        font.getTypefacePtr()->getOutlineForGlyph (static_cast<int> (c), glyph);
        font.getTypefacePtr()->getOutlineForGlyph (0xFFFF, missing);
        return glyph != missing;
    };

    EXPECT_EQ (zuna::compat::fontWithCharacter (kitFont, 'P').getTypefacePtr(), kitFont.getTypefacePtr());
    // The premise of the test: if the kit font had the triangle, the fallback below would never be
    // needed.
    EXPECT_FALSE (hasGlyph (kitFont, 0x25BE));
    const auto arrowFont = zuna::compat::fontWithCharacter (kitFont, 0x25BE);
    EXPECT_NE (arrowFont.getTypefacePtr(), kitFont.getTypefacePtr());
    EXPECT_FLOAT_EQ (arrowFont.getHeight(), 12.0f);
    EXPECT_TRUE (hasGlyph (arrowFont, 0x25BE));
}

TEST_F (HeaderTest, LightLogoRecolourRule)
{
    auto logo = solidImage (4, 1, juce::Colours::transparentBlack);
    logo.setPixelAt (0, 0, juce::Colour (0xFF808080));                  // grey
    logo.setPixelAt (1, 0, juce::Colour (0xFFFF3333));                  // saturation 0.8
    logo.setPixelAt (2, 0, juce::Colour (0x00000000));                  // transparent
    logo.setPixelAt (3, 0, juce::Colour (0xFF3366CC).withAlpha (0.5f)); // half transparent

    const auto light = zuna::makeLightThemeLogo (logo);

    const auto grey = light.getPixelAt (0, 0);
    // Grey has saturation 0, which stays 0 when multiplied, so the channels remain equal and just
    // the brightness drops: 128 * 0.55 = 70.4, hence the tolerance of 1.
    EXPECT_EQ (grey.getRed(), grey.getGreen());
    EXPECT_EQ (grey.getGreen(), grey.getBlue());
    EXPECT_NEAR (grey.getRed(), 0x80 * 0.55, 1.0);
    EXPECT_EQ (grey.getAlpha(), 255);

    // Saturation 0.8 * 1.4 is capped at 1: the smallest channel goes to 0; hue kept, brightness 0.55.
    EXPECT_EQ (hex (light.getPixelAt (1, 0)), hex (juce::Colour::fromHSV (0.0f, 1.0f, 0.55f, 1.0f)));
    EXPECT_EQ (light.getPixelAt (1, 0).getBlue(), 0);

    EXPECT_EQ (light.getPixelAt (2, 0).getAlpha(), 0);

    // Compared with the stored pixel, not the colour set above, because premultiplied storage
    // rounds a half transparent colour. Brightness goes from about 0.8 to 0.44.
    const auto half = light.getPixelAt (3, 0);
    EXPECT_EQ (half.getAlpha(), logo.getPixelAt (3, 0).getAlpha());
    EXPECT_NEAR (half.getHue(), logo.getPixelAt (3, 0).getHue(), 0.02f);
    EXPECT_NEAR (half.getBrightness(), logo.getPixelAt (3, 0).getBrightness() * 0.55f, 0.02f);

    // The original stays as it was.
    EXPECT_EQ (hex (logo.getPixelAt (0, 0)), hex (juce::Colour (0xFF808080)));
}

TEST_F (HeaderTest, LogoIsMadeOnceAndDrawnPerTheme)
{
    auto* gfx = zuna::SharedGfx::get();
    // Image is a counted reference, so these copies keep the shared pixels alive while the members
    // are replaced.
    const auto savedLogo = gfx->logo, savedLight = gfx->logoLight;

    // A fresh process: the first paint decodes the logo and makes its light copy.
    gfx->logo = {};
    gfx->logoLight = {};
    zuna::Header header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER");
    header.setBounds (0, 0, 1100, 92);
    render (header, background);
    ASSERT_TRUE (gfx->logo.isValid());
    ASSERT_TRUE (gfx->logoLight.isValid());
    EXPECT_EQ (gfx->logo.getBounds(), juce::Rectangle<int> (0, 0, 500, 200));
    // The address serves as an identity and is not read through: the light paint below must find
    // the same copy, not make another.
    const auto* lightPixels = juce::Image::BitmapData (gfx->logoLight, juce::Image::BitmapData::readOnly).data;
    zuna::lightTheme.store (true);
    render (header, background);
    EXPECT_EQ (juce::Image::BitmapData (gfx->logoLight, juce::Image::BitmapData::readOnly).data, lightPixels);

    // Placement: the image of the current theme fills (26, 27, 90, 36).
    const juce::Colour darkMark (0xFF00FF01), lightMark (0xFF01FF00);
    // 500 by 200 and 90 by 36 have the same ratio of 2.5, so the image fills its box with no bars.
    // A single-coloured image keeps its exact colour when scaled, which areaOf relies on.
    gfx->logo = solidImage (500, 200, darkMark);
    gfx->logoLight = solidImage (500, 200, lightMark);
    zuna::lightTheme.store (false);
    auto image = render (header, background);
    EXPECT_EQ (areaOf (image, darkMark), juce::Rectangle<int> (26, 27, 90, 36));
    EXPECT_TRUE (areaOf (image, lightMark).isEmpty());
    zuna::lightTheme.store (true);
    image = render (header, background);
    EXPECT_EQ (areaOf (image, lightMark), juce::Rectangle<int> (26, 27, 90, 36));

    gfx->logo = savedLogo;
    gfx->logoLight = savedLight;
}

TEST_F (HeaderTest, BrandLetteringUsesThePlainColourOfTheTheme)
{
    zuna::Header header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER");
    header.setBounds (0, 0, 1100, 92);
    // Centred on the header: 330 + 220 = 550, half of 1100.
    const juce::Rectangle<int> lettering (330, 0, 440, 60);

    const auto dark = render (header, background);
    EXPECT_GT (countColour (dark, lettering, juce::Colour (0xFFE6E9F0)), 100);

    zuna::lightTheme.store (true);
    // The light backdrop is close to the dark theme's lettering colour but not equal to it, so it
    // cannot add to the zero count below.
    const auto light = render (header, juce::Colour (0xFFE7EBF3));
    EXPECT_GT (countColour (light, lettering, zuna::palette().text), 100);
    EXPECT_EQ (countColour (light, lettering, juce::Colour (0xFFE6E9F0)), 0);
}
