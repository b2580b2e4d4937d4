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

} // namespace zuna::compat
