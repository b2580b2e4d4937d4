// The shared frame of the icon buttons, the theme switch and the preset box.
#include "HeaderControlFrame.h"

#include "Theme.h"

namespace zuna
{

namespace
{
constexpr float frameCorner = 9.0f;
constexpr float hoverAlpha = 0.7f;
} // namespace

juce::Rectangle<float> drawHeaderControlFrame (juce::Graphics& g, const juce::Component& control, bool hovered)
{
    const auto& pal = palette();
    const juce::Rectangle<float> r (0.5f, 0.5f, static_cast<float> (juce::jmax (control.getWidth() - 1, 0)),
                                    static_cast<float> (juce::jmax (control.getHeight() - 1, 0)));

    g.setColour (pal.controlFill);
    g.fillRoundedRectangle (r, frameCorner);
    g.setColour (hovered ? accents().main.withAlpha (hoverAlpha) : pal.outline);
    g.drawRoundedRectangle (r, frameCorner, 1.0f);
    return r;
}

} // namespace zuna
