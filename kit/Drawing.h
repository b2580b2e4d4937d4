// Small drawing helpers shared by the kit's widgets, its look-and-feel and the editor: tracked text,
// text measuring, cards and whole-tree repaints. They read the current palette when called.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

// Draws text on one line in g's current colour, with `tracking` extra pixels between characters,
// placed horizontally by `justificationFlags` (centred, right or left) and always centred
// vertically. Returns the tracked width.
float drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                       float tracking, int justificationFlags);

// Width of the text on one line, without tracking.
float measureTextWidth (const juce::Font& font, const juce::String& text);

// The rounded panel behind groups of controls: offset shadow, vertical gradient, outline, top highlight.
void drawCard (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize);

// Repaints the component and everything below it, parent before children.
void repaintTree (juce::Component& component);

} // namespace zuna
