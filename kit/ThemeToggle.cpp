// Moon and sun halves and the flip of the theme switch.
#include "ThemeToggle.h"

#include "HeaderControlFrame.h"
#include "Theme.h"

#include <cmath>

namespace zuna
{

namespace
{
constexpr float innerInset = 3.0f;
constexpr float halfEndInset = 1.0f;
constexpr float highlightCorner = 7.0f;
constexpr float moonRadius = 6.0f;
constexpr float sunRadius = 3.3f;
constexpr float rayInner = 5.2f;
constexpr float rayOuter = 7.2f;
constexpr float rayThickness = 1.5f;
constexpr int rayCount = 8;

const juce::Colour moonDim (0xFF8A93A6);
const juce::Colour sunDim (0xFF6B7487);

// Fills with the colour the caller has set.
void drawMoon (juce::Graphics& g, juce::Point<float> centre)
{
    const auto mx = centre.x, my = centre.y;
    juce::Path disc;
    disc.addEllipse (mx - moonRadius, my - moonRadius, moonRadius * 2.0f, moonRadius * 2.0f);

    // Restores the clip region when the function returns; without it the sun, drawn next, would be
    // clipped to the moon's disc.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (disc);

    // The disc less an offset circle: a crescent whose hollow faces the upper right.
    juce::Path crescent (disc);
    // This circle has a radius of 5.5 and its centre lies 3.3 right of and 3.1 above the moon's
    // centre.
    crescent.addEllipse (mx - 2.2f, my - 8.6f, 11.0f, 11.0f);
    // With the even-odd rule the area covered by both circles is left empty, which cuts the
    // hollow. The part of the second circle outside the disc would still be filled, and the clip
    // region set above is what hides it.
    crescent.setUsingNonZeroWinding (false);
    g.fillPath (crescent);
}

void drawSun (juce::Graphics& g, juce::Point<float> centre)
{
    const auto sx = centre.x, sy = centre.y;
    g.fillEllipse (sx - sunRadius, sy - sunRadius, sunRadius * 2.0f, sunRadius * 2.0f);

    for (int k = 0; k < rayCount; ++k)
    {
        const auto angle = static_cast<float> (k) * juce::MathConstants<float>::twoPi / static_cast<float> (rayCount);
        // Angle 0 points straight up and the rays go round clockwise in steps of 45 degrees: k = 2
        // gives dx = 1 and dy = 0, the ray to the right. Each starts at 5.2, which leaves a gap of
        // 1.9 around the disc.
        const auto dx = std::sin (angle), dy = -std::cos (angle);
        g.drawLine (sx + rayInner * dx, sy + rayInner * dy, sx + rayOuter * dx, sy + rayOuter * dy, rayThickness);
    }
}
} // namespace

ThemeToggle::ThemeToggle()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ThemeToggle::~ThemeToggle() = default;

void ThemeToggle::paint (juce::Graphics& g)
{
    const auto r = drawHeaderControlFrame (g, *this, false);
    const auto light = lightTheme.load();
    const auto& acc = accents();

    auto inner = r.reduced (innerInset);
    // removeFromLeft also shrinks inner, so what remains is the right half. An inner width of 60
    // gives two halves of 30, each 28 wide after the end insets.
    auto left = inner.removeFromLeft (inner.getWidth() * 0.5f);
    auto right = inner;
    left = left.reduced (halfEndInset, 0.0f);
    right = right.reduced (halfEndInset, 0.0f);

    const auto& highlighted = light ? right : left;
    g.setGradientFill (
        juce::ColourGradient (acc.main, highlighted.getTopLeft(), acc.second, highlighted.getBottomRight(), false));
    // Filled before the symbols so that they lie on top of it; the symbol on the highlighted half
    // is then white and the other one dim.
    g.fillRoundedRectangle (highlighted, highlightCorner);

    g.setColour (light ? moonDim : juce::Colours::white);
    drawMoon (g, left.getCentre());

    g.setColour (light ? juce::Colours::white : sunDim);
    drawSun (g, right.getCentre());
}

// The flag changes first because writeThemeFile reads it, and the callback comes last so that
// whatever it repaints already sees the new theme.
void ThemeToggle::mouseUp (const juce::MouseEvent&)
{
    lightTheme.store (!lightTheme.load());
    writeThemeFile();

    if (onChange)
        onChange();
}

} // namespace zuna
