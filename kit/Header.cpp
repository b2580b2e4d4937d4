// Layout and painting of the editor's top bar, and the light-theme copy of the logo.
#include "Header.h"

#include "Drawing.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
// The part of the product name before its dash; the title supplies only what follows the dash.
const juce::String brandWord ("ZUNA");

// Button positions in resized() are written as fixed distances from the right edge, so changing a
// width here also means moving the controls to its left there.
constexpr int controlY = 28;
constexpr int controlHeight = 34;
constexpr int iconSize = 34;
constexpr int themeToggleWidth = 62;
constexpr int presetBoxWidth = 150;

// The tab narrows from 440 pixels at the top to 378 at the bottom; the accent line, 380 wide,
// overhangs its lower edge by one pixel on each side.
constexpr float tabTopHalfWidth = 220.0f;
constexpr float tabBottomHalfWidth = 189.0f;
constexpr float accentHalfWidth = 190.0f;
constexpr float logoX = 26.0f;
constexpr float logoY = 27.0f;
constexpr float logoHeight = 36.0f;
constexpr float brandHeight = 46.0f;
constexpr float brandCentreY = 34.0f;
constexpr float subtitleY = 62.0f;

constexpr float lightSaturationGain = 1.4f;
constexpr float lightBrightness = 0.55f;
} // namespace

Header::Header (juce::String titleText, juce::String subtitleText)
    : title (std::move (titleText)), subtitle (std::move (subtitleText))
{
    addAndMakeVisible (presetBox);
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (themeToggle);
    addAndMakeVisible (menuButton);
}

Header::~Header() = default;

void Header::resized()
{
    // Everything hangs off the right edge with 8-pixel gaps. At a width of 1000 the menu button
    // spans 944 to 978, the theme toggle 874 to 936 and the preset box 632 to 782.
    const auto w = getWidth();
    menuButton.setBounds (w - 56, controlY, iconSize, controlHeight);
    themeToggle.setBounds (w - 126, controlY, themeToggleWidth, controlHeight);
    nextButton.setBounds (w - 168, controlY, iconSize, controlHeight);
    prevButton.setBounds (w - 210, controlY, iconSize, controlHeight);
    presetBox.setBounds (w - 368, controlY, presetBoxWidth, controlHeight);
}

void Header::paint (juce::Graphics& g)
{
    const auto light = lightTheme.load();
    const auto& pal = palette();
    const auto& acc = accents();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto cx = w * 0.5f;

    // Both ends of the gradient are translucent in either theme, so whatever lies behind the
    // header shows through.
    g.setGradientFill (juce::ColourGradient (juce::Colour (light ? 0xD9FFFFFFu : 0x59000000u), 0.0f, 0.0f,
                                             juce::Colour (light ? 0x59FFFFFFu : 0x00000000u), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);

    g.setColour (pal.outline);
    g.fillRect (0.0f, h - 1.0f, w, 1.0f);

    juce::Path tab;
    tab.startNewSubPath (cx - tabTopHalfWidth, 0.0f);
    tab.lineTo (cx + tabTopHalfWidth, 0.0f);
    tab.lineTo (cx + tabBottomHalfWidth, h);
    tab.lineTo (cx - tabBottomHalfWidth, h);
    tab.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (light ? 0x0A141E46u : 0x09FFFFFFu), 0.0f, 0.0f,
                                             juce::Colours::transparentBlack, 0.0f, h, false));
    g.fillPath (tab);

    // The line fades in from nothing, reaches the main accent at 30% of its width, blends to the
    // second by 70% and fades out again. Its two rows cover the outline's single row in the
    // middle, so it has to be painted after it.
    juce::ColourGradient accentLine (acc.main.withAlpha (0.0f), cx - accentHalfWidth, 0.0f, acc.second.withAlpha (0.0f),
                                     cx + accentHalfWidth, 0.0f, false);
    accentLine.addColour (0.3, acc.main);
    accentLine.addColour (0.7, acc.second);
    g.setGradientFill (accentLine);
    g.fillRect (cx - accentHalfWidth, h - 2.0f, accentHalfWidth * 2.0f, 2.0f);

    paintLogo (g);
    paintBrand (g, cx);

    // The light theme takes the accent 35% of the way to black, so the small text stands out on a
    // pale background.
    g.setColour (light ? acc.main.interpolatedWith (juce::Colours::black, 0.35f) : acc.main);
    // The box runs from cx - 217 to cx + 223, which puts the subtitle's centre 3 pixels right of
    // the brand's.
    drawTrackedText (g, subtitle, {cx - 217.0f, subtitleY, 440.0f, 16.0f}, makeFont (11.5f, 1), 6.0f,
                     juce::Justification::centred);
}

void Header::paintLogo (juce::Graphics& g)
{
    auto* gfx = SharedGfx::get();

    // Decoded and recoloured once per process; a logo that fails to decode is tried again next paint.
    if (gfx->logo.isNull())
    {
        gfx->logo = loadLogoImage();

        // The light copy is made only from a valid logo, so after a failed decode both images are
        // null and the check below skips drawing in either theme.
        if (gfx->logo.isValid())
            gfx->logoLight = makeLightThemeLogo (gfx->logo);
    }

    const auto& image = lightTheme.load() ? gfx->logoLight : gfx->logo;

    if (!image.isValid())
        return;

    // The width follows the image's proportions at a fixed height: a 200 by 100 image is drawn 72
    // by 36.
    const auto width = logoHeight * static_cast<float> (image.getWidth()) / static_cast<float> (image.getHeight());
    // Images are drawn with the opacity of the current fill, which earlier painting has changed,
    // so it is reset first.
    g.setOpacity (1.0f);
    g.drawImage (image, {logoX, logoY, width, logoHeight}, juce::RectanglePlacement::centred);
}

void Header::paintBrand (juce::Graphics& g, float cx)
{
    const auto light = lightTheme.load();
    const auto& acc = accents();
    const auto font = makeFont (brandHeight, 2);

    // The name is split in three so that the middle piece can have its own gradient and glow:
    // "ZUN", "A-" and what follows the title's first dash. A title without a dash leaves the third
    // piece empty.
    const auto piece1 = brandWord.dropLastCharacters (1);
    const auto lastLetter = brandWord.getLastCharacters (1);
    const auto piece2 = lastLetter + "-";
    const auto piece3 = title.fromFirstOccurrenceOf ("-", false, false);

    const auto w1 = measureTextWidth (font, piece1);
    const auto w2 = measureTextWidth (font, lastLetter) + measureTextWidth (font, "-");
    const auto w3 = measureTextWidth (font, piece3);
    // The pieces overlap by half a pixel at each join, hence the 1 taken off the total. With
    // widths 100, 50 and 151 they start at cx - 150, cx - 50.5 and cx - 1, and the last ends at cx
    // + 150.
    const auto x0 = cx - (w1 + w2 + w3 - 1.0f) * 0.5f;
    const auto baseline = brandCentreY + (font.getAscent() - font.getDescent()) * 0.5f;

    // Outlines are needed rather than drawn text, since the pieces are filled with an offset, a
    // gradient and a drop shadow.
    const auto makeGlyphPath = [&font, baseline] (const juce::String& text, float x)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, x, baseline);
        juce::Path path;
        glyphs.createPath (path);
        // With non-zero winding, overlapping contours that run the same way stay filled instead of
        // cutting holes in each other.
        path.setUsingNonZeroWinding (true);
        return path;
    };

    const auto path1 = makeGlyphPath (piece1, x0);
    const auto path2 = makeGlyphPath (piece2, x0 + w1 - 0.5f);
    const auto path3 = makeGlyphPath (piece3, x0 + w1 + w2 - 1.0f);
    const auto plain = light ? palette().text : juce::Colour (0xFFE6E9F0);

    // Only the dark theme gets this hard shadow, 2 pixels down. It goes beneath the plain pieces,
    // so it is filled before them; the middle piece has its glow instead.
    if (!light)
    {
        const auto down = juce::AffineTransform::translation (0.0f, 2.0f);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (path1, down);
        g.fillPath (path3, down);
    }

    g.setColour (plain);
    g.fillPath (path1);

    // The cast selects the overload taking alpha as 0 to 255, here about 55%. Painted between the
    // two plain pieces, the glow spills over the first, while the third is filled on top of it.
    juce::DropShadow (acc.main.withAlpha (static_cast<juce::uint8> (0x8C)), 14, {}).drawForPath (g, path2);
    const auto bounds2 = path2.getBounds();
    // The gradient spans the glyphs' own bounds, so the full range of colour shows on the letters
    // whatever the font's line height.
    g.setGradientFill (
        juce::ColourGradient (acc.main, 0.0f, bounds2.getY(), acc.second, 0.0f, bounds2.getBottom(), false));
    g.fillPath (path2);

    g.setColour (plain);
    g.fillPath (path3);
}

juce::Image makeLightThemeLogo (const juce::Image& logo)
{
    // Images share their pixels when copied by value, so without a real copy the recolouring would
    // change the dark theme's logo too.
    auto copy = logo.createCopy();
    juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
            colour.getHSB (hue, saturation, brightness);
            // Saturation 0.8 would become 1.12 and is capped at 1, while brightness 1 drops to
            // 0.55, so white turns mid-grey. The original alpha is put back to keep soft edges and
            // transparent areas.
            const auto recoloured = juce::Colour::fromHSV (hue, juce::jmin (1.0f, saturation * lightSaturationGain),
                                                           brightness * lightBrightness, 1.0f)
                                        .withAlpha (colour.getAlpha());
            pixels.setPixelColour (x, y, recoloured);
        }
    }

    return copy;
}

} // namespace zuna
