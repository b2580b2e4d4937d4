// Slider set-up, parameter binding and the caption and value text of the kit's knob.
#include "Knob.h"

#include "Drawing.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
// Binds a slider to a plugin parameter and lays out the text under it. The child slider takes the
// mouse and shows the dial, while the knob itself paints the caption, range labels and value. A
// value change ends in a repaint, which asks valueText for fresh text. The diameter given at
// construction fixes the slider's size and, through isLarge, the drag distance and text sizes.
constexpr int largeDiameter = 150;
constexpr int largeDragDistance = 320;
constexpr int smallDragDistance = 240;
constexpr int minimumWidth = 96;
constexpr int textHeight = 40;
constexpr int textHeightWithLabels = 52;
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& captionText,
            int knobDiameter, ValueToText valueToTextFunction, const juce::String& leftLabel,
            const juce::String& rightLabel)
    : caption (captionText), valueToText (std::move (valueToTextFunction)), minLabel (leftLabel), maxLabel (rightLabel),
      diameter (knobDiameter)
{
    parameter = state.getParameter (parameterId);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    constexpr auto pi = juce::MathConstants<float>::pi;
    // 225 to 495 degrees clockwise from the top, the same travel as drawKnob's -135 to 135. The
    // kit's look-and-feel ignores these angles, so both places must change together.
    slider.setRotaryParameters (pi * 1.25f, pi * 2.75f, true);
    slider.setMouseDragSensitivity (isLarge() ? largeDragDistance : smallDragDistance);
    slider.setVelocityBasedMode (false);
    // Host automation reaches the slider through the attachment, so this keeps the value text current too.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);

    // The parameter holds its default as 0 to 1, while the slider works in the parameter's real
    // units, hence the conversion.
    if (parameter != nullptr)
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                          juce::ModifierKeys::altModifier);

    // Comes last because it triggers resized, which needs the diameter. A 70-pixel knob without
    // labels becomes 96 by 110, with 13 pixels on each side of the slider.
    setSize (juce::jmax (diameter, minimumWidth), diameter + (minLabel.isEmpty() ? textHeight : textHeightWithLabels));
}

Knob::~Knob() = default;

bool Knob::isLarge() const
{
    return diameter >= largeDiameter;
}

// The caller's function wins and gets the value in the slider's units; next comes the parameter's
// own text, and an unbound knob without a function shows the plain number.
juce::String Knob::valueText() const
{
    const auto value = static_cast<float> (slider.getValue());

    if (valueToText)
        return valueToText (value);

    if (parameter != nullptr)
        return parameter->getCurrentValueAsText();

    return juce::String (value);
}

void Knob::resized()
{
    slider.setBounds ((getWidth() - diameter) / 2, 0, diameter, diameter);
}

void Knob::paint (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto w = getWidth();
    const auto large = isLarge();
    auto y = diameter + 2;

    if (minLabel.isNotEmpty())
    {
        g.setColour (pal.textDim);
        g.setFont (makeFont (9.5f, 0));
        // The labels share the slider's bottom 10 pixels, in the gap below the ends of the travel:
        // for a diameter of 100 the box spans 90 to 102, and the caption moves from 102 to 112.
        const juce::Rectangle<int> labelBox (4, y - 12, w - 8, 12);
        g.drawText (minLabel, labelBox, juce::Justification::centredLeft, true);
        g.drawText (maxLabel, labelBox, juce::Justification::centredRight, true);
        y += 10;
    }

    g.setColour (pal.text);
    drawTrackedText (g, caption, juce::Rectangle<int> (0, y, w, large ? 18 : 16).toFloat(),
                     makeFont (large ? 13.0f : 11.0f, 2), large ? 3.0f : 2.0f, juce::Justification::centred);

    if (large)
    {
        g.setColour (pal.text);
        g.setFont (makeFont (20.0f, 1));
        g.drawText (valueText(), juce::Rectangle<int> (0, y + 20, w, 24), juce::Justification::centred, false);
    }
    else
    {
        g.setColour (pal.textDim);
        g.setFont (makeFont (12.5f, 0));
        g.drawText (valueText(), juce::Rectangle<int> (0, y + 17, w, 16), juce::Justification::centred, false);
    }
}

} // namespace zuna
