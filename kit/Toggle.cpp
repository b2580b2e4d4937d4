// Drawing and click handling of the kit's on/off switch.
#include "Toggle.h"

#include "Drawing.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
constexpr float trackWidth = 34.0f;
constexpr float trackHeight = 18.0f;
// Half the track height, which makes the ends of the track full semicircles.
constexpr float trackCorner = 9.0f;
constexpr float thumbSize = 12.0f;
constexpr float thumbInset = 3.0f;
// Mirrors the inset of the off position: 34 - 12 - 3 = 19 leaves the same 3 pixels at the right
// end.
constexpr float thumbXOn = 19.0f;
constexpr int captionX = 43;
} // namespace

Toggle::Toggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                const juce::String& captionText)
    : caption (captionText)
{
    if (auto* parameter = state.getParameter (parameterId))
    {
        // The callback alone changes the shown state, so the switch also follows changes made by
        // the host. The value is compared with the midpoint, which avoids testing a float for
        // equality with 1.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter,
            [this] (float value)
            {
                on = value > 0.5f;
                repaint();
            },
            nullptr);
        // Runs the callback with the parameter's present value, so the switch does not start out
        // showing off for a parameter that is on.
        attachment->sendInitialUpdate();
    }
    else
    {
        jassertfalse; // the id must name a parameter of the state
    }

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Toggle::~Toggle() = default;

// Requests the opposite of the shown state and leaves it to the attachment's callback to update
// on. Releasing outside the bounds changes nothing, so a press can be abandoned.
void Toggle::mouseUp (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();

    if (attachment != nullptr && getLocalBounds().contains (position))
        attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
}

void Toggle::paint (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto& acc = accents();
    // Centres the track vertically. The division is done in float, so an odd difference keeps its
    // half pixel: a height of 25 gives 3.5.
    const auto top = static_cast<float> (getHeight() - 18) / 2.0f;
    const juce::Rectangle<float> track (0.0f, top, trackWidth, trackHeight);

    juce::Colour thumbColour;
    float thumbX = thumbInset;

    if (on)
    {
        g.setGradientFill (juce::ColourGradient (acc.main, 0.0f, 0.0f, acc.second, trackWidth, 0.0f, false));
        g.fillRoundedRectangle (track, trackCorner);
        thumbColour = juce::Colours::white;
        thumbX = thumbXOn;
    }
    else
    {
        g.setColour (pal.toggleOff);
        g.fillRoundedRectangle (track, trackCorner);
        g.setColour (pal.outline);
        // The half-pixel reduction keeps the one-pixel outline within the track, so the switch
        // does not look larger when off.
        g.drawRoundedRectangle (track.reduced (0.5f), trackCorner, 1.0f);
        thumbColour = pal.textFaint;
    }

    g.setColour (thumbColour);
    // The same inset serves vertically, as 3 + 12 + 3 is the track height of 18.
    g.fillEllipse (thumbX, top + thumbInset, thumbSize, thumbSize);

    g.setColour (pal.text);
    // The caption takes the width right of the track, 77 of a total of 120, and the limit at zero
    // covers a component narrower than the caption's start.
    drawTrackedText (g, caption,
                     juce::Rectangle<int> (captionX, 0, juce::jmax (getWidth() - captionX, 0), getHeight()).toFloat(),
                     makeFont (10.5f, 2), 2.0f, juce::Justification::centredLeft);
}

} // namespace zuna
