// Painting of the reduction readout.
#include "editor/SGlyph.h"

#include "kit/Drawing.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

namespace
{
// Draws a large "S" whose glow and gradient follow level, with the reduction and a caption below
// it. paint takes level and reductionDb as they stand and gets radius, alpha and colours from the
// small helpers. Nothing here ties the two values together or triggers a repaint, so the code that
// sets them has to do both.
constexpr float letterHeight = 52.0f;
constexpr int boldWeight = 2;
constexpr float lightThemeDarkening = 0.42f;
// The zero widths are placeholders: paint puts in the component's current width so both rows stay
// centred.
const juce::Rectangle<float> valueAreaTemplate{0.0f, 68.0f, 0.0f, 16.0f};
const juce::Rectangle<float> captionAreaTemplate{0.0f, 84.0f, 0.0f, 12.0f};

const juce::String& minusSign()
{
    static const juce::String sign = juce::String::charToString ((juce::juce_wchar)0x2212);
    return sign;
}
} // namespace

SGlyph::SGlyph() = default;

int SGlyph::glowRadius (float level)
{
    // Truncated to whole pixels: 10 at level 0, 21 at 0.5 and 32 at 1.
    return (int)(10.0f + 22.0f * level);
}

juce::Colour SGlyph::glowColour (float level)
{
    return zuna::accents().main.withAlpha (0.35f + 0.6f * level);
}

juce::Colour SGlyph::letterTopColour (float level)
{
    return zuna::accents().main.brighter (0.25f * level);
}

juce::String SGlyph::valueText() const
{
    if (reductionDb > shownThresholdDb)
        return minusSign() + juce::String (reductionDb, 1);
    return "0.0";
}

juce::Colour SGlyph::valueColour() const
{
    // Same threshold as valueText, so the dim colour goes with "0.0" and the accent with a signed
    // value.
    if (reductionDb > shownThresholdDb)
    {
        const auto accent = zuna::accents().main;
        return zuna::lightTheme.load() ? accent.interpolatedWith (juce::Colours::black, lightThemeDarkening) : accent;
    }
    return zuna::palette().textDim;
}

void SGlyph::paint (juce::Graphics& g)
{
    const auto& pal = zuna::palette();
    const auto& acc = zuna::accents();
    const float w = (float)getWidth();

    // Placed by its outline, so its top sits at letterTop whatever the font's ascent.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (zuna::makeFont (letterHeight, boldWeight), "S", 0.0f, 0.0f);
    juce::Path letter;
    glyphs.createPath (letter);
    const auto b = letter.getBounds();
    letter.applyTransform (
        juce::AffineTransform::translation (w * 0.5f - (b.getX() + b.getWidth() * 0.5f), letterTop - b.getY()));
    const auto placed = letter.getBounds();

    // Drawn before the fill, so the letter covers the inner part of its own glow.
    juce::DropShadow glow (glowColour (level), glowRadius (level), {0, 0});
    glow.drawForPath (g, letter);

    // Uses the bounds after the move, so the gradient spans exactly the visible letter.
    g.setGradientFill (juce::ColourGradient (letterTopColour (level), 0.0f, placed.getY(), acc.second, 0.0f,
                                             placed.getBottom(), false));
    g.fillPath (letter);

    g.setColour (valueColour());
    g.setFont (zuna::makeFont (13.0f, boldWeight));
    g.drawText (valueText(), valueAreaTemplate.withWidth (w), juce::Justification::centred, true);

    g.setColour (pal.textDim);
    zuna::drawTrackedText (g, "dB NOW", captionAreaTemplate.withWidth (w), zuna::makeFont (8.5f, boldWeight), 1.4f,
                           juce::Justification::centred);
}
