// Segment drawing, repaint threshold and the decibel mapping of the kit's meter.
#include "Meter.h"

#include "Drawing.h"
#include "SharedGfx.h"
#include "Theme.h"

#include <cmath>

namespace zuna
{

namespace
{
constexpr float segmentWidth = 16.0f;
constexpr float segmentHeight = 3.2f;
// Distance from the top of one segment to the top of the next; with a segment height of 3.2 it
// leaves a gap of 1.8.
constexpr float segmentPitch = 5.0f;
constexpr float segmentCorner = 1.0f;
constexpr float captionSpace = 22.0f;
constexpr float litThreshold = 0.001f;
constexpr float redAbove = 0.88f;
constexpr float repaintThreshold = 0.004f;
constexpr float markerHeight = 3.0f;

const juce::Colour amber (0xFFFFB547);
const juce::Colour red (0xFFFF4D6D);
const juce::Colour unlitLight (0xFFDFE4ED);
const juce::Colour unlitDark (0xFF161D29);
const juce::Colour markerLight = juce::Colour (0xFF121826).withAlpha (static_cast<juce::uint8> (0xCC));
const juce::Colour markerDark = juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xE6));
} // namespace

Meter::Meter (int meterKind, const juce::String& captionText) : kind (meterKind), caption (captionText)
{
    setInterceptsMouseClicks (false, false);
}

Meter::~Meter() = default;

// The comparison is with the stored pair, not with the previous call, so a slow drift still shows
// up once it adds up. With 0.500 stored, 0.503 is dropped, but a following 0.505 is stored and
// repainted. Both values are stored together even if only one moved enough.
void Meter::setLevels (float newLevel, float newPeak)
{
    const auto limitedLevel = juce::jlimit (0.0f, 1.0f, newLevel);
    const auto limitedPeak = juce::jlimit (-1.0f, 1.0f, newPeak);

    if (std::abs (limitedLevel - levelValue) > repaintThreshold ||
        std::abs (limitedPeak - peakValue) > repaintThreshold)
    {
        levelValue = limitedLevel;
        peakValue = limitedPeak;
        repaint();
    }
}

void Meter::paint (juce::Graphics& g)
{
    const auto light = lightTheme.load();
    const auto& acc = accents();
    const auto w = static_cast<float> (getWidth());
    const auto x0 = (w - segmentWidth) / 2.0f;
    const auto column = static_cast<float> (getHeight()) - captionSpace;
    // The cast drops a partial segment: a height of 172 leaves a column of 150 and gives 30
    // segments. A component lower than the caption strip gives a count of zero or less, and the
    // loop draws nothing.
    const auto count = static_cast<int> (column / segmentPitch);

    for (int i = 0; i < count; ++i)
    {
        // A lone segment would divide 0 by 0; it counts as the bottom one.
        const auto t = count > 1 ? static_cast<float> (i) / static_cast<float> (count - 1) : 0.0f;
        // The bottom segment has t = 0, which every limited level reaches, so the second test is
        // what keeps it dark at silence.
        const auto lit = levelValue >= t && levelValue > litThreshold;
        // Index 0 sits at the top for gain reduction and at the bottom otherwise. In a column of
        // 150 its y is 1 in the first case and 146 in the second.
        const auto y = kind == gainReduction ? segmentPitch * static_cast<float> (i) + 1.0f
                                             : column - segmentPitch * static_cast<float> (i + 1) + 1.0f;
        juce::Colour colour = light ? unlitLight : unlitDark;

        if (lit)
        {
            // With 30 segments, t is i / 29, so red starts at i = 26 (0.897) and covers the top
            // four segments; i = 25 (0.862) still takes the accent ramp.
            if (kind == gainReduction)
                colour = amber;
            else if (t > redAbove)
                colour = red;
            else
                colour = acc.main.interpolatedWith (acc.second, juce::jlimit (0.0f, 1.0f, t));
        }

        g.setColour (colour);
        g.fillRoundedRectangle (x0, y, segmentWidth, segmentHeight, segmentCorner);
    }

    if (kind == level && peakValue > 0.0f && count > 0)
    {
        // The peak is at most 1, so k stays within the drawn segments. With 30 segments a peak of
        // 1 gives k = 29, which lands on the top segment.
        const auto k = juce::roundToInt (static_cast<float> (count - 1) * peakValue);
        g.setColour (light ? markerLight : markerDark);
        g.fillRect (x0, column - segmentPitch * static_cast<float> (k + 1) + 1.0f, segmentWidth, markerHeight);
    }

    g.setColour (palette().textDim);
    drawTrackedText (g, caption, {0.0f, column + 6.0f, w, 14.0f}, makeFont (10.0f, 2), 1.5f,
                     juce::Justification::centred);
}

// Converts the gain to decibels and places it linearly between floorDb and 0 dB. A gain of 0.5 is
// about -6 dB, so a floor of -60 gives 54 / 60 = 0.9. Zero and negative gains have no logarithm
// and stay at the floor, which maps to 0; gains above 1 are limited to 1. floorDb must be below
// zero because it is also the divisor.
float gainToMeterProportion (float gain, float floorDb)
{
    auto db = floorDb;

    if (gain > 0.0f)
        db = juce::jmax (20.0f * std::log10 (gain), floorDb);

    return juce::jlimit (0.0f, 1.0f, (db - floorDb) / -floorDb);
}

} // namespace zuna
