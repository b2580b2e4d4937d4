// The few places where this code base meets JUCE 7 and JUCE 8 differently; moving framework versions touches only here.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna::compat
{

// A font of the given height that uses exactly this typeface (its name and style included).
// JUCE 8: juce::Font (juce::FontOptions (typeface).withHeight (height)).
inline juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

// JUCE 8 draws a character that the font lacks from a fallback typeface; JUCE 7 draws the font's
// empty box. This gives `font` when its typeface has the character, else the system's sans-serif
// font at the same height. JUCE 8: return font.
inline juce::Font fontWithCharacter (const juce::Font& font, juce::juce_wchar character)
{
    auto typeface = font.getTypefacePtr();
    if (typeface == nullptr)
        return font;

    // A missing character comes back as the same outline as a character no font has.
    juce::Path glyph, missing;
    typeface->getOutlineForGlyph (static_cast<int> (character), glyph);
    typeface->getOutlineForGlyph (0xFFFF, missing);

    if (glyph != missing)
        return font;

    return juce::Font (juce::Font::getDefaultSansSerifFontName(), font.getHeight(), juce::Font::plain);
}

} // namespace zuna::compat
