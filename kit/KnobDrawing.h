// The kit's knob, drawn from scratch on every paint: ticks, track, value arc, shadowed body, cap,
// pointer and value dot, in the current palette and accents.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

// Draws a knob filling `bounds` (nothing when its smaller side is below 10 pixels). proportion is
// the value's position along the 270-degree travel; a bipolar knob lights and arcs from the top
// centre. A disabled knob is drawn faded.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float proportion, bool bipolar, bool highlighted,
               bool enabled);

} // namespace zuna
