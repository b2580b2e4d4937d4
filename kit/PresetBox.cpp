// Drawing and click handling of the header's preset box.
#include "PresetBox.h"

#include "HeaderControlFrame.h"
#include "JuceCompat.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
constexpr float textInset = 12.0f;
constexpr float labelWidth = 54.0f;
constexpr float arrowWidth = 16.0f;
} // namespace

PresetBox::PresetBox()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PresetBox::~PresetBox() = default;

void PresetBox::setName (const juce::String& newName)
{
    if (newName == presetName)
        return;

    presetName = newName;
    repaint();
}

// The hover state is asked for at paint time and not stored here, so mouseEnter and mouseExit only
// have to trigger a repaint.
void PresetBox::paint (juce::Graphics& g)
{
    const auto r = drawHeaderControlFrame (g, *this, isMouseOver (false));
    const auto& pal = palette();
    const auto t = r.reduced (textInset, 0.0f);

    g.setFont (makeFont (12.0f, 0));

    g.setColour (pal.textDim);
    g.drawText ("PRESET", t, juce::Justification::centredLeft, true);

    // The name gets what the label column and the arrow leave over: an inset width of 176 gives
    // 176 - 54 - 16 = 106. Both steps stop at zero so that a narrow box does not produce a
    // negative width.
    const auto nameWidth = juce::jmax (juce::jmax (t.getWidth() - labelWidth, 0.0f) - arrowWidth, 0.0f);
    g.setColour (pal.text);
    g.drawText (presetName, juce::Rectangle<float> (t.getX() + labelWidth, t.getY(), nameWidth, t.getHeight()),
                juce::Justification::centredLeft, true);

    constexpr juce::juce_wchar arrow = 0x25BE; // small down-pointing triangle
    g.setColour (pal.textDim);
    // The font changes only after both texts are drawn, so the one chosen for the arrow character
    // does not affect them.
    g.setFont (compat::fontWithCharacter (g.getCurrentFont(), arrow));
    g.drawText (juce::String::charToString (arrow), t, juce::Justification::centredRight, true);
}

void PresetBox::mouseUp (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a box without a callback has to skip the call.
    if (onClick)
        onClick();
}

void PresetBox::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void PresetBox::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

} // namespace zuna
