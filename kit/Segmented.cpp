// Drawing and click handling of the kit's segmented switch.
#include "Segmented.h"

#include "Drawing.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
constexpr float frameCorner = 10.0f;
constexpr float inset = 3.0f;
constexpr float gap = 3.0f;
constexpr float segmentCorner = 8.0f;
constexpr float glowGrow = 2.0f;
constexpr float glowCorner = 9.0f;
constexpr juce::uint8 glowAlpha = 0x4C;
} // namespace

Segmented::Segmented (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                      juce::StringArray segmentLabels)
    : labels (std::move (segmentLabels))
{
    if (auto* parameter = state.getParameter (parameterId))
    {
        // This callback is the one route by which the highlight changes, whether the new value
        // comes from a click here, from the host or from a restored state.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter,
            [this] (float value)
            {
                selected = juce::roundToInt (value);
                repaint();
            },
            nullptr);
        // Sends the parameter's present value through the callback, so the highlight does not wait
        // for the first change.
        attachment->sendInitialUpdate();
    }
    else
    {
        jassertfalse; // the id must name a parameter of the state
    }

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Segmented::~Segmented() = default;

// Only asks the parameter to change and leaves selected alone; the attachment's callback then
// moves the highlight. A release outside the bounds is dropped, so a press can be cancelled by
// dragging away.
void Segmented::mouseUp (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const auto n = labels.size();

    if (attachment == nullptr || n == 0 || !getLocalBounds().contains (position))
        return;

    const auto proportion = static_cast<float> (position.x) / static_cast<float> (getWidth());
    // Splits the full width into equal shares, so a click on the frame's edge or in a gap still
    // picks a segment. With three labels and a width of 300, x = 150 gives 0.5 * 3 = 1.5 and so
    // index 1. The bounds check above has already ruled out a width of zero.
    const auto index = juce::jlimit (0, n - 1, static_cast<int> (proportion * static_cast<float> (n)));
    // Sends nothing when that segment is already the parameter's value.
    attachment->setValueAsCompleteGesture (static_cast<float> (index));
}

void Segmented::paint (juce::Graphics& g)
{
    const auto& pal = palette();
    const auto& acc = accents();
    const auto w1 = static_cast<float> (juce::jmax (getWidth() - 1, 0));
    const auto h1 = static_cast<float> (juce::jmax (getHeight() - 1, 0));
    // The half-pixel offset and the size reduced by one keep the one-pixel outline inside the
    // component: at a width of 200 the frame runs from 0.5 to 199.5 and its stroke from 0 to 200.
    const juce::Rectangle<float> frame (0.5f, 0.5f, w1, h1);

    g.setColour (pal.controlFill);
    g.fillRoundedRectangle (frame, frameCorner);
    g.setColour (pal.outline);
    g.drawRoundedRectangle (frame, frameCorner, 1.0f);

    const auto n = labels.size();
    // Without labels only the empty frame is shown, and the division by n below is not reached.
    if (n <= 0)
        return;

    const auto ih = juce::jmax (h1 - 2.0f * inset, 0.0f);
    // Takes the insets and the n - 1 gaps off before dividing. A width of 313 with three labels
    // gives 312 - 6 - 6 = 300, so each segment is 100 wide and the second starts at 106.5.
    const auto sw = (juce::jmax (w1 - 2.0f * inset, 0.0f) - gap * static_cast<float> (n - 1)) / static_cast<float> (n);
    const auto top = inset + 0.5f;
    const auto font = makeFont (11.0f, 2);

    for (int i = 0; i < n; ++i)
    {
        const auto x = (sw + gap) * static_cast<float> (i) + inset + 0.5f;
        const juce::Rectangle<float> box (x, top, sw, ih);

        if (i == selected)
        {
            // The glow goes down before the segment that covers its middle. It reaches 2 pixels
            // past each side, which fits within the inset of 3, so it stays inside the frame.
            g.setColour (acc.main.withAlpha (glowAlpha));
            g.fillRoundedRectangle (x - glowGrow, top - glowGrow, juce::jmax (sw + 2.0f * glowGrow, 0.0f),
                                    juce::jmax (ih + 2.0f * glowGrow, 0.0f), glowCorner);
            g.setGradientFill (juce::ColourGradient (acc.main, x, top, acc.second, x + sw, top + ih, false));
            g.fillRoundedRectangle (box, segmentCorner);
            // Replaces the gradient as the current fill; both branches end by setting the colour
            // for the label drawn below.
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (pal.textDim);
        }

        drawTrackedText (g, labels[i], box, font, 2.0f, juce::Justification::centred);
    }
}

} // namespace zuna
