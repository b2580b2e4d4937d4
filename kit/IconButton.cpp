// Icons and click handling of the header's square buttons.
#include "IconButton.h"

#include "HeaderControlFrame.h"
#include "Theme.h"

#include <cmath>

namespace zuna
{

namespace
{
// Draws a header button's icon as vector paths and turns a mouse release into a callback. Each
// paint takes its rectangle from drawHeaderControlFrame, centres the icon in it and asks for the
// hover state and the theme afresh. The enter and exit handlers therefore only need to request a
// repaint.
constexpr int gearTeeth = 8;
constexpr float gearOuterRadius = 8.0f;
constexpr float gearInnerRadius = 6.2f;
constexpr float gearHalfFlat = 0.17f;
constexpr float gearHoleRadius = 2.8f;
constexpr float chevronHalfWidth = 2.5f;
constexpr float chevronHalfHeight = 5.0f;

const juce::Colour iconLight (0xFF3B4458);
const juce::Colour iconDark (0xFFC9D1DF);

juce::Point<float> onCircle (float cx, float cy, float radius, float angle)
{
    return {cx + radius * std::sin (angle), cy - radius * std::cos (angle)};
}

juce::Path makeGear (float cx, float cy)
{
    juce::Path gear;
    constexpr int corners = gearTeeth * 2;

    for (int i = 0; i < corners; ++i)
    {
        const auto radius = (i % 2 == 0) ? gearOuterRadius : gearInnerRadius;
        const auto angle = static_cast<float> (i) * juce::MathConstants<float>::twoPi / static_cast<float> (corners);
        const auto first = onCircle (cx, cy, radius, angle - gearHalfFlat);
        const auto second = onCircle (cx, cy, radius, angle + gearHalfFlat);

        if (i == 0)
            gear.startNewSubPath (first);
        else
            gear.lineTo (first);

        gear.lineTo (second);
    }

    gear.closeSubPath();
    gear.addEllipse (cx - gearHoleRadius, cy - gearHoleRadius, gearHoleRadius * 2.0f, gearHoleRadius * 2.0f);
    // Even-odd filling leaves the ellipse as a hole whichever way the two outlines wind.
    gear.setUsingNonZeroWinding (false);
    return gear;
}
} // namespace

IconButton::IconButton (int iconKind) : kind (iconKind)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

IconButton::~IconButton() = default;

void IconButton::paint (juce::Graphics& g)
{
    const auto r = drawHeaderControlFrame (g, *this, isMouseOver (false));
    const auto centre = r.getCentre();
    const auto cx = centre.x, cy = centre.y;

    g.setColour (lightTheme.load() ? iconLight : iconDark);

    if (kind == menu)
    {
        g.fillPath (makeGear (cx, cy));
        return;
    }

    // The sign of s turns the chevron: for previous it is -2.5, so the stroke starts at cx + 2.5
    // and its tip lies at cx - 2.5.
    const auto s = kind == previous ? -chevronHalfWidth : chevronHalfWidth;
    juce::Path chevron;
    chevron.startNewSubPath (cx - s, cy - chevronHalfHeight);
    chevron.lineTo (cx + s, cy);
    chevron.lineTo (cx - s, cy + chevronHalfHeight);
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void IconButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed even when the pointer has left it,
    // so dragging away cancels the click. Calling an empty onClick would throw.
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

} // namespace zuna
