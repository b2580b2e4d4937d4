// Knob drawing. Angles are radians clockwise from twelve o'clock; the travel spans 270 degrees.
#include "KnobDrawing.h"

#include "Theme.h"

#include <cmath>

namespace zuna
{

namespace
{
// Paints a knob back to front from one proportion, keeping nothing between calls. The proportion
// becomes the angle theta, which places the end of the arc, the pointer and the dot, so the three
// stay aligned. Sizes derive from the smaller side of the bounds, and the steps must keep their
// order because later layers overlap earlier ones. B carries the disabled fade into the colours
// that take part in it.
constexpr float travelStart = -2.3561945f;
constexpr float travelEnd = 2.3561945f;
constexpr float travelSpan = 4.712389f;
constexpr float smallestSide = 10.0f;
constexpr float largeKnobSide = 150.0f;
constexpr float disabledAlpha = 0.45f;
// Absorbs float rounding in the tick positions, so that a tick lying right at the value is still
// lit.
constexpr float litTolerance = 0.0001f;

juce::Point<float> pointAt (float cx, float cy, float radius, float angle)
{
    return {cx + radius * std::sin (angle), cy - radius * std::cos (angle)};
}

// Tells whether the tick at t lies between the knob's origin and its value p. With 40 divisions
// and p = 0.25, a plain knob lights ticks 0 to 10 and a bipolar one ticks 10 to 20; at p = 0.5 the
// bipolar knob lights the centre tick alone.
bool isTickLit (float t, float p, bool bipolar)
{
    if (!bipolar)
        return t <= p + litTolerance;

    if (p >= 0.5f)
        return t >= 0.5f && t <= p + litTolerance;

    return t >= p - litTolerance && t <= 0.5f;
}

juce::Rectangle<float> squareAround (float cx, float cy, float radius)
{
    return {cx - radius, cy - radius, 2.0f * radius, 2.0f * radius};
}
} // namespace

void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float p, bool bipolar, bool highlighted, bool enabled)
{
    const auto s = juce::jmin (bounds.getWidth(), bounds.getHeight());
    if (s < smallestSide)
        return;

    const auto light = lightTheme.load();
    const auto& pal = palette();
    const auto& acc = accents();

    const auto cx = bounds.getX() + bounds.getWidth() / 2.0f;
    const auto cy = bounds.getY() + bounds.getHeight() / 2.0f;
    // The 3-pixel margin would bring R to zero at a side of 6; the early return above keeps R at 2
    // or more.
    const auto R = s / 2.0f - 3.0f;
    // p = 0 gives -135 degrees, 0.5 gives 0 (straight up) and 1 gives 135.
    const auto theta = p * travelSpan + travelStart;
    const auto B = enabled ? 1.0f : disabledAlpha;
    const auto large = s > largeKnobSide;
    // Both counts are even, so one tick falls exactly on the top centre, where bipolar lighting
    // starts.
    const auto divisions = large ? 40 : 26;
    const auto tickThickness = large ? 2.6f : 1.8f;
    const auto Ra = 0.78f * R;
    // The fixed minimum keeps the stroke visible on small knobs: at s = 50 it would be 2 pixels
    // and becomes 3, while at s = 200 it is 8.
    const auto Ta = juce::jmax (0.04f * s, 3.0f);
    const auto Rb = 0.64f * R;
    const auto Rc = 0.52f * R;
    const auto Rd = juce::jmax (0.026f * s, 2.5f);
    const auto Tp = juce::jmax (0.045f * s, 3.0f);

    // 1. Ticks; lit ones get a wide faint pass under the sharp one.
    for (int i = 0; i <= divisions; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (divisions);
        const auto a = t * travelSpan + travelStart;
        const juce::Line<float> tick (pointAt (cx, cy, (i % 5 == 0 ? 0.86f : 0.9f) * R, a),
                                      pointAt (cx, cy, 0.98f * R, a));

        if (isTickLit (t, p, bipolar))
        {
            const auto c = acc.main.interpolatedWith (acc.second, juce::jlimit (0.0f, 1.0f, t));
            g.setColour (c.withAlpha (0.28f * B));
            g.drawLine (tick, 3.0f * tickThickness);
            g.setColour (c.withAlpha (B));
            g.drawLine (tick, tickThickness);
        }
        else
        {
            g.setColour (pal.knobTick.withAlpha (B));
            g.drawLine (tick, tickThickness);
        }
    }

    // 2. Track.
    {
        juce::Path track;
        track.addCentredArc (cx, cy, Ra, Ra, 0.0f, travelStart, travelEnd, true);
        g.setColour (pal.knobTrack.withAlpha (B));
        g.strokePath (track, juce::PathStrokeType (Ta, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // 3. Value arc, from the start of the travel or from the top for a bipolar knob.
    const auto arcOrigin = bipolar ? 0.0f : travelStart;
    // Within about 0.3 degrees of the origin the arc is left out, since its rounded caps would
    // still paint a spot.
    if (std::abs (theta - arcOrigin) > 0.005f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, Ra, Ra, 0.0f, juce::jmin (theta, arcOrigin), juce::jmax (theta, arcOrigin), true);

        // The colours run across the screen between the two ends of the whole travel, not along
        // the current arc, so a point on the arc keeps its colour as the value changes.
        const juce::ColourGradient gradient (acc.main, cx + Ra * std::sin (travelStart), cy, acc.second,
                                             cx + Ra * std::sin (travelEnd), cy, false);

        auto glow = gradient;
        glow.multiplyOpacity (0.3f * B);
        g.setGradientFill (glow);
        g.strokePath (arc,
                      juce::PathStrokeType (2.6f * Ta, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        auto body = gradient;
        body.multiplyOpacity (B);
        g.setGradientFill (body);
        g.strokePath (arc, juce::PathStrokeType (Ta, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // 4. Body shadow, slightly below the body; not faded when disabled.
    {
        const auto d = 0.03f * s;
        const auto shadowRadius = 1.25f * Rb;
        // The gradient ends at the ellipse's own edge, so the shadow fades out without a rim. With
        // a radius of 0.8 R it also darkens part of the track and arc painted before it.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (light ? 0.2f : 0.7f), cx, cy + d,
                                                 juce::Colours::transparentBlack, cx + shadowRadius, cy + d, true));
        g.fillEllipse (cx - shadowRadius, cy - shadowRadius + d, 2.0f * shadowRadius, 2.0f * shadowRadius);
    }

    // 5. Body, lit from the upper left.
    const auto bodySquare = squareAround (cx, cy, Rb);
    {
        const auto fx = cx - 0.24f * Rb;
        const auto fy = cy - 0.4f * Rb;
        // The gradient's radius is the distance between its two points, about 2.55 Rb, but the
        // body reaches only about 1.47 Rb from the highlight. The last colour is thus never fully
        // reached, and the middle one appears only towards the lower right.
        juce::ColourGradient gradient (juce::Colour (light ? 0xFFFFFFFF : 0xFF3A4558), fx, fy,
                                       juce::Colour (light ? 0xFFCFD5E2 : 0xFF05070B), fx + 1.8f * Rb, fy + 1.8f * Rb,
                                       true);
        gradient.addColour (0.5, juce::Colour (light ? 0xFFF1F3F8 : 0xFF1A2130));
        // Has to follow addColour, because it fades only the stops already present.
        gradient.multiplyOpacity (B);
        g.setGradientFill (gradient);
        g.fillEllipse (bodySquare);
    }

    // 6. Body ring, brighter while hovered.
    g.setColour (acc.main.withAlpha ((highlighted ? 1.6f : 1.0f) * (light ? 0.35f : 0.45f) * B));
    g.drawEllipse (bodySquare, 1.5f);

    // 7. Cap.
    const auto capSquare = squareAround (cx, cy, Rc);
    {
        juce::ColourGradient gradient (juce::Colour (light ? 0xFFFFFFFF : 0xFF262F42), cx, cy - Rc,
                                       juce::Colour (light ? 0xFFE6EAF2 : 0xFF090C13), cx, cy + Rc, false);
        gradient.multiplyOpacity (B);
        g.setGradientFill (gradient);
        g.fillEllipse (capSquare);
    }

    // 8-9. Cap rim and sheen; not faded when disabled.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (light ? 230 : 18)));
    g.drawEllipse (capSquare, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (light ? 230 : 15)));
    g.fillEllipse (cx - 0.3f * R, cy - 0.41f * R, 0.6f * R, 0.16f * R);

    // 10. Pointer.
    g.setColour ((light ? juce::Colour (0xFF1A2133) : juce::Colours::white).withAlpha (B));
    // The line ends at 0.5 R, just inside the cap's edge at 0.52 R.
    g.drawLine (juce::Line<float> (pointAt (cx, cy, 0.2f * R, theta), pointAt (cx, cy, 0.5f * R, theta)), Tp);

    // 11. Value dot on the arc, with its glow and ring.
    const auto dot = pointAt (cx, cy, Ra, theta);
    const auto glowRadius = 2.1f * Rd;
    g.setColour (acc.second.withAlpha (0.45f * B));
    g.fillEllipse (dot.x - glowRadius, dot.y - glowRadius, 2.0f * glowRadius, 2.0f * glowRadius);
    g.setColour (juce::Colours::white.withAlpha (B));
    g.fillEllipse (squareAround (dot.x, dot.y, Rd));
    g.setColour (acc.second.withAlpha (B));
    g.drawEllipse (squareAround (dot.x, dot.y, Rd), 1.5f);
}

} // namespace zuna
