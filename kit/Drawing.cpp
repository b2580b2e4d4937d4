// Tracked text, cards and tree repaints.
#include "Drawing.h"

#include "Theme.h"

namespace zuna
{

namespace
{
// No line is ever cut short or ellipsised.
constexpr float unlimitedLineWidth = 1.0e10f;
} // namespace

float measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The -1 takes in every glyph, and true counts white space, so trailing spaces add to the
    // width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

float drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                       float tracking, int justificationFlags)
{
    const auto plainWidth = measureTextWidth (font, text);
    // Gaps lie only between characters: three characters at a tracking of 6 add 12. The clamp
    // keeps empty text from getting a negative width.
    const auto trackedWidth = static_cast<float> (juce::jmax (0, text.length() - 1)) * tracking + plainWidth;

    auto x = area.getX();
    if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
        x = area.getX() + area.getWidth() * 0.5f - trackedWidth * 0.5f;
    else if ((justificationFlags & juce::Justification::right) != 0)
        x = area.getX() + area.getWidth() - trackedWidth;

    // Centres the span from ascent to descent. With ascent 10, descent 2 and a 20-pixel area at 0,
    // the baseline is 14 and the span runs from 4 to 16.
    const auto baseline = area.getY() + area.getHeight() * 0.5f + (font.getAscent() - font.getDescent()) * 0.5f;

    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, x, baseline, unlimitedLineWidth, false);

    // Each glyph moves alone by its full offset, so shifts don't add up; glyph 0 stays at x.
    for (int k = 1; k < glyphs.getNumGlyphs(); ++k)
        glyphs.moveRangeOfGlyphs (k, 1, static_cast<float> (k) * tracking, 0.0f);

    glyphs.draw (g);
    return trackedWidth;
}

void drawCard (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize)
{
    const auto light = lightTheme.load();
    const auto& pal = palette();
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // The shadow reaches 2 pixels past each side and 8 below the card, so it is clipped unless the
    // caller leaves that room.
    g.setColour (juce::Colours::black.withAlpha (light ? 0.06f : 0.28f));
    g.fillRoundedRectangle (x - 2.0f, y + 4.0f, w + 4.0f, h + 4.0f, cornerSize + 2.0f);

    g.setGradientFill (juce::ColourGradient (pal.cardTop, 0.0f, y, pal.cardBottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (pal.outline);
    // The half-pixel inset keeps the 1-pixel stroke inside the card's edge.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), cornerSize,
                            1.0f);

    g.setColour (light ? juce::Colours::white : juce::Colour (0x0AFFFFFF));
    g.drawLine (x + cornerSize, y + 1.0f, x + w - cornerSize, y + 1.0f, 1.0f);
}

void repaintTree (juce::Component& component)
{
    component.repaint();

    // Repainting a parent does not refresh a child's buffered image, so each child is asked
    // itself.
    for (auto* child : component.getChildren())
        repaintTree (*child);
}

} // namespace zuna
