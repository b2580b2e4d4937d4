// The kit's look-and-feel overrides and its colour table.
#include "LookAndFeel.h"

#include "Drawing.h"
#include "KnobDrawing.h"
#include "SharedGfx.h"
#include "Theme.h"

namespace zuna
{

namespace
{
// Buttons, fonts, the menu border and knobs take the palette and accents afresh at each paint,
// while the framework's own widgets read the colour table that applyPalette fills. That table is a
// snapshot: after a change of theme or accent applyPalette has to run again, or menus and text
// fields keep the old colours beside buttons that already show the new ones. Button background and
// button text are separate calls from the framework, so both ask the same two style helpers and
// stay in step.
const juce::Colour darkButtonFill{0xFF0B1018};
const juce::Colour darkButtonOutline{0xFF2C3444};
constexpr float buttonCorner = 10.0f;
constexpr float buttonTextTracking = 2.2f;

bool isAccentStyle (juce::Button& button)
{
    // The property counts by its value, so "primary" set to false is not accented; a toggled-on
    // button is accented whatever the property says.
    return static_cast<bool> (button.getProperties().getWithDefault ("primary", false)) || button.getToggleState();
}

bool isDarkStyle (juce::Button& button)
{
    // Presence alone decides: "dark" set to false still gives the dark style.
    return button.getProperties().contains ("dark");
}
} // namespace

// Only the bold flag chooses the typeface; the family name asked for has no effect.
juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto* gfx = SharedGfx::get();
    return font.isBold() ? gfx->bold : gfx->regular;
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool down)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    // The inset leaves room for the outline, so a 200 x 40 button gets a 198 x 38 body; the limit
    // at 0 keeps a button under 2 pixels from giving a negative size.
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));
    const auto& acc = accents();

    if (isAccentStyle (button))
    {
        // The translucent halo goes down first so that the body covers its middle.
        g.setColour (acc.main.withAlpha (highlighted ? 0.45f : 0.3f));
        g.fillRoundedRectangle (r.expanded (3.0f), 12.0f);

        auto from = acc.main, to = acc.second;
        if (down)
        {
            from = from.darker (0.2f);
            to = to.darker (0.2f);
        }

        g.setGradientFill (juce::ColourGradient (from, r.getX(), r.getY(), to, r.getRight(), r.getBottom(), false));
        g.fillRoundedRectangle (r, buttonCorner);
        // Accent wins over "dark" when a button has both, and gets no outline.
        return;
    }

    const auto dark = isDarkStyle (button);
    auto fill = dark ? darkButtonFill : palette().controlFill;
    if (highlighted)
        fill = fill.interpolatedWith (acc.main, 0.08f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, buttonCorner);

    g.setColour (highlighted ? acc.main.withAlpha (0.6f) : (dark ? darkButtonOutline : palette().outline));
    g.drawRoundedRectangle (r, buttonCorner, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A height of 36 gives 11.52; heights below about 31 stay at 10 and above about 41 at 13.
    return makeFont (juce::jlimit (10.0f, 13.0f, 0.32f * static_cast<float> (buttonHeight)), 2);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Set before the call because drawTrackedText draws in the current colour.
    g.setColour (isAccentStyle (button) || isDarkStyle (button) ? juce::Colours::white : palette().text);
    drawTrackedText (g, button.getButtonText(), button.getLocalBounds().toFloat(),
                     getTextButtonFont (button, button.getHeight()), buttonTextTracking, juce::Justification::centred);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill comes from the colour table, the border from the live accent.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (accents().main.withAlpha (0.5f));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return makeFont (14.0f, 0);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // A label 20 pixels high gets a 12 pixel font.
    return makeFont (juce::jlimit (10.0f, 14.0f, 0.6f * static_cast<float> (label.getHeight())), 1);
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return makeFont (17.0f, 2);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return makeFont (15.0f, 0);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return makeFont (12.0f, 0);
}

// The slider's start and end angles are ignored, since drawKnob has a fixed 270-degree travel;
// changing them on a slider does not change the drawing.
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion, float,
                                    float, juce::Slider& slider)
{
    drawKnob (g, juce::Rectangle<int> (x, y, width, height).toFloat(), proportion,
              slider.getProperties().contains ("bipolar"), slider.isMouseOverOrDragging (true), slider.isEnabled());
}

void applyPalette (juce::LookAndFeel_V4& lf)
{
    const auto light = lightTheme.load();
    const auto& pal = palette();
    const auto main = accents().main;
    const auto menuBackground = light ? juce::Colours::white : juce::Colour (0xFF0B1018);

    lf.setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    lf.setColour (juce::PopupMenu::textColourId, pal.text);
    // The cast selects the 0 to 255 overload of withAlpha, 46 being about 18% and 56 about 22%; a
    // plain int would be ambiguous with the float overload.
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, main.withAlpha ((juce::uint8) (light ? 46 : 56)));
    lf.setColour (juce::PopupMenu::highlightedTextColourId, pal.text);
    lf.setColour (juce::PopupMenu::headerTextColourId, pal.textDim);
    lf.setColour (juce::Label::textColourId, pal.text);
    lf.setColour (juce::TextEditor::textColourId, pal.text);
    lf.setColour (juce::TextEditor::backgroundColourId, pal.controlFill);
    lf.setColour (juce::TextEditor::outlineColourId, pal.outline);
    lf.setColour (juce::TextEditor::focusedOutlineColourId, main);
    lf.setColour (juce::TextEditor::highlightColourId, main.withAlpha ((juce::uint8)0x59));
    // Selected text in the theme's own text colour: the framework's white is lost on the light theme's selection.
    lf.setColour (juce::TextEditor::highlightedTextColourId, pal.text);
    lf.setColour (juce::CaretComponent::caretColourId, main);
    lf.setColour (juce::TextButton::textColourOffId, pal.text);
    lf.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    // Transparent, so the framework draws no visible box around a slider's value text.
    lf.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    lf.setColour (juce::AlertWindow::backgroundColourId, menuBackground);
    lf.setColour (juce::AlertWindow::textColourId, pal.text);
    lf.setColour (juce::AlertWindow::outlineColourId, main);
}

std::unique_ptr<juce::LookAndFeel> makeLookAndFeel()
{
    auto lookAndFeel = std::make_unique<LookAndFeel>();
    // Done before the pointer narrows to the base type, which applyPalette does not accept; the
    // colours stay those of this moment.
    applyPalette (*lookAndFeel);
    return lookAndFeel;
}

} // namespace zuna
