// The rounded frame that starts every paint of the header's small controls.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

// Fills the control's bounds (inset by half a pixel) and outlines them, in the accent while
// `hovered`. Returns the frame's rectangle.
juce::Rectangle<float> drawHeaderControlFrame (juce::Graphics& g, const juce::Component& control, bool hovered);

} // namespace zuna
