// Painting, band geometry and mouse editing of the S-zone display.
#include "editor/OrvelScreen.h"

#include "editor/ParamAccess.h"
#include "engine/OrvelProcessor.h"
#include "engine/ParamIds.h"
#include "engine/ValueTexts.h"
#include "kit/Drawing.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

#include <cmath>

namespace
{
// Shows the spectrum before and after processing, the band being treated and a scrolling strip of
// past gain reduction, and lets the mouse move the band. The band is not stored here: its edges
// are worked out from the centre and width parameters whenever they are needed, and drags write
// those parameters back through setBandEdges(). tick() takes new audio and reduction from the
// engine and requests a repaint, and paint() draws from the stored curves and history. A drag mode
// other than none means that parameter gestures are open, so each press, release and the
// destructor must keep the two in step.
constexpr float axisLowHz = 20.0f;
// Three decades from 20 Hz end at 20 kHz. frequencyForX() has the same span written as a factor of
// 1000, so both must change together.
constexpr float axisDecades = 3.0f;
constexpr float cornerSize = 12.0f;
constexpr int regularWeight = 0;
constexpr int boldWeight = 2;

// Leaves out 100, 1000 and 10000, which are drawn once, as major lines.
constexpr float minorGridHz[] = {30,  40,  50,  60,   70,   80,   90,   200,  300,  400,  500, 600,
                                 700, 800, 900, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};
constexpr float majorGridHz[] = {100, 1000, 10000};

struct AxisLabel
{
    float hz;
    const char* text;
};
constexpr AxisLabel axisLabels[] = {{50, "50"},   {100, "100"}, {200, "200"}, {500, "500"},
                                    {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}};

juce::Colour beforeCurveColour (bool light)
{
    return juce::Colour (light ? 0xFF9EA6B8 : 0xFF4C5568);
}

juce::Colour idleBarColour (bool light)
{
    return juce::Colour (light ? 0xFFC9CFDB : 0xFF273042);
}

// Accent text stays readable on the light background by moving it towards black.
juce::Colour accentTextColour (bool light)
{
    const auto accent = zuna::accents().main;
    return light ? accent.interpolatedWith (juce::Colours::black, 0.42f) : accent;
}

const juce::String& zoneCaptionPrefix()
{
    // Built on the first call and reused, so painting does not assemble it for each frame. The
    // middle dot comes from its code point, which keeps the source independent of file encoding.
    static const juce::String prefix =
        juce::String ("S-ZONE  ") + juce::String::charToString ((juce::juce_wchar)0x00B7) + "  ";
    return prefix;
}
} // namespace

OrvelScreen::OrvelScreen (OrvelProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

OrvelScreen::~OrvelScreen()
{
    // A host must never be left with a gesture that was begun and not ended.
    if (dragMode != DragMode::none)
        endDragGestures();
}

//==============================================================================
float OrvelScreen::xForFrequency (float hz) const
{
    // Equal ratios take equal distances: at a width of 698, 200 Hz lies one decade up, at about
    // 233. The lower bound of 1 Hz keeps the logarithm finite; frequencies under 20 Hz give a
    // negative x.
    return (std::log10 (std::max (hz, 1.0f)) - std::log10 (axisLowHz)) / axisDecades * (float)getWidth();
}

float OrvelScreen::frequencyForX (float x) const
{
    // The inverse of xForFrequency(), so the middle of the display is about 632 Hz. It needs a
    // width above zero and does not clamp, so positions outside the display give frequencies
    // beyond the axis.
    return axisLowHz * std::pow (1000.0f, x / (float)getWidth());
}

float OrvelScreen::dbToY (float db)
{
    // The ceiling lands on curveTopY and the floor on spectrumHeight. Nothing is clamped, so a
    // level outside that range is drawn outside it too.
    return curveTopY - (spectrumHeight - curveTopY) * ((db - curveCeilingDb) / (curveCeilingDb - curveFloorDb));
}

float OrvelScreen::bandLowHz() const
{
    const float freq = getParamById (processor.apvts, ParamIds::freq);
    const float width = getParamById (processor.apvts, ParamIds::width);
    // Half the width goes to each side in octaves, so the centre is the geometric mean of the
    // edges. For 7100 Hz and 0.9 octave the low edge is about 5.2 kHz and the high edge about 9.7
    // kHz.
    return freq / std::pow (2.0f, width * 0.5f);
}

float OrvelScreen::bandHighHz() const
{
    const float freq = getParamById (processor.apvts, ParamIds::freq);
    const float width = getParamById (processor.apvts, ParamIds::width);
    return freq * std::pow (2.0f, width * 0.5f);
}

OrvelScreen::DragMode OrvelScreen::bandPartAt (float x) const
{
    // The edges are tested before the inside and can be grabbed from either side. Where their grab
    // zones overlap, the low edge wins.
    const float xLow = xForFrequency (bandLowHz());
    const float xHigh = xForFrequency (bandHighHz());

    if (std::abs (x - xLow) < grabDistance)
        return DragMode::lowEdge;
    if (std::abs (x - xHigh) < grabDistance)
        return DragMode::highEdge;
    if (xLow < x && x < xHigh)
        return DragMode::wholeBand;
    return DragMode::none;
}

void OrvelScreen::setBandEdges (float lo, float hi)
{
    // An edge dragged past the other one swaps roles with it, so the width never comes out
    // negative.
    if (lo > hi)
        std::swap (lo, hi);

    // Turns the edges back into the two parameters: 5000 and 10000 Hz give a width of 1 octave and
    // a centre of about 7071 Hz. Width and centre are limited separately, so at a limit the edge
    // that is not being dragged can move as well.
    float width = std::log2 (std::max (hi, 1.0f) / std::max (lo, 1.0f));
    width = width < minWidthOct ? minWidthOct : std::min (width, maxWidthOct);
    const float centre = juce::jlimit (minCentreHz, maxCentreHz, std::sqrt (lo * hi));

    setParamById (processor.apvts, ParamIds::freq, centre);
    setParamById (processor.apvts, ParamIds::width, width);
}

//==============================================================================
void OrvelScreen::tick()
{
    auto& engine = processor.engine;
    // When the pull reports nothing to show, the previous curves stay and are painted again.
    if (analyser.pullFromFifo (engine.analysisFifo))
        analyser.buildDisplayCurves ((float)getWidth(), engine.sampleRate.load (std::memory_order_relaxed),
                                     curveFloorDb, curveCeilingDb, curveBefore, curveAfter);

    // Reads and clears in one atomic step, so a value stored by the audio thread cannot vanish
    // between a read and a reset. Any other reader that cleared it would take bars away from this
    // strip.
    pushReduction (engine.maxGainReductionDb.exchange (0.0f));
    repaint();
}

void OrvelScreen::pushReduction (float reductionDb)
{
    grHistory[(size_t)grHistoryWritePos] = reductionDb;
    // The write position now points at the oldest entry, which is where paint() starts reading.
    grHistoryWritePos = (grHistoryWritePos + 1) % historySize;
}

//==============================================================================
void OrvelScreen::mouseMove (const juce::MouseEvent& e)
{
    if (e.position.y > spectrumHeight)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // Uses the same hit test as mouseDown(), so the cursor shows what a press would grab.
    switch (bandPartAt (e.position.x))
    {
        case DragMode::lowEdge:
        case DragMode::highEdge:
            setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
            break;
        case DragMode::wholeBand:
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            break;
        case DragMode::none:
            setMouseCursor (juce::MouseCursor::NormalCursor);
            break;
    }
}

void OrvelScreen::mouseDown (const juce::MouseEvent& e)
{
    // Close a drag that never saw its release, so gestures stay paired.
    if (dragMode != DragMode::none)
        endDragGestures();

    if (e.position.y > spectrumHeight)
    {
        // endDragGestures() leaves the mode as it is. Without this reset, the release after a
        // press in the strip would end the gestures a second time.
        dragMode = DragMode::none;
        return;
    }

    dragMode = bandPartAt (e.position.x);
    if (dragMode == DragMode::none)
        return;

    // Edges are kept from the moment of the press, so rounding or limits hit during the drag do
    // not build up from event to event.
    dragStartLow = bandLowHz();
    dragStartHigh = bandHighHz();
    dragStartX = e.position.x;
    beginDragGestures();
}

void OrvelScreen::mouseDrag (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    switch (dragMode)
    {
        case DragMode::none:
            break;
        case DragMode::lowEdge:
            // The opposite edge is the one from the press, so it returns to its place when the
            // mouse comes back from beyond a width limit.
            setBandEdges (frequencyForX (x), dragStartHigh);
            break;
        case DragMode::highEdge:
            setBandEdges (dragStartLow, frequencyForX (x));
            break;
        case DragMode::wholeBand:
        {
            // Measured from the press, so the width stays exact over any number of events. Beyond the
            // point where the centre reaches its limit a move changes nothing, so the distance stops
            // there: far outside the display the edges would otherwise fall below 1 Hz (collapsing the
            // width) or overflow (making it NaN).
            const float xLowStart = xForFrequency (dragStartLow);
            const float xHighStart = xForFrequency (dragStartHigh);
            // On a logarithmic axis the midpoint between the edges is the position of the centre
            // frequency, so it can be compared with the positions of the centre limits.
            const float xCentreStart = (xLowStart + xHighStart) * 0.5f;
            const float dx = juce::jlimit (xForFrequency (minCentreHz) - xCentreStart,
                                           xForFrequency (maxCentreHz) - xCentreStart, x - dragStartX);
            // Equal shifts multiply both edges by the same factor, which keeps the width: a tenth
            // of the display is a factor of about 2.
            setBandEdges (frequencyForX (xLowStart + dx), frequencyForX (xHighStart + dx));
            break;
        }
    }
}

void OrvelScreen::mouseUp (const juce::MouseEvent&)
{
    if (dragMode != DragMode::none)
        endDragGestures();
    // Marks the gestures as closed, so neither the next press nor the destructor ends them again.
    dragMode = DragMode::none;
}

void OrvelScreen::beginDragGestures()
{
    // Every kind of drag writes both parameters, so both gestures open together. endDragGestures()
    // has to go through the same ids to keep the pairs complete.
    for (const auto* id : {ParamIds::freq, ParamIds::width})
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->beginChangeGesture();
}

void OrvelScreen::endDragGestures()
{
    for (const auto* id : {ParamIds::freq, ParamIds::width})
        if (auto* parameter = processor.apvts.getParameter (id))
            parameter->endChangeGesture();
}

//==============================================================================
void OrvelScreen::drawVignette (juce::Graphics& g, float w, float h)
{
    // A radial gradient over the whole display costs more than the rest of the paint together. The vignette is
    // black with an alpha ramp, the same in every theme, so it is rendered once per device size and then
    // blended from that image.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pw = juce::roundToInt (w * scale);
    const int ph = juce::roundToInt (h * scale);
    // An empty size would leave no image to draw into and would divide by zero in the scale
    // factors below.
    if (pw <= 0 || ph <= 0)
        return;

    if (vignette.getWidth() != pw || vignette.getHeight() != ph)
    {
        vignette = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics vg (vignette);
        // Scales by the rounded size and not by the display scale, so the drawing fills the image
        // exactly: a width of 698 at scale 1.1 is 767.8, rounded to 768 pixels.
        vg.addTransform (juce::AffineTransform::scale ((float)pw / w, (float)ph / h));
        // The radius reaches from the centre to a corner, so the strongest darkening, alpha 140 of
        // 255, falls only at the corners.
        vg.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8)0), w * 0.5f, h * 0.5f,
                                                  juce::Colours::black.withAlpha ((juce::uint8)140), 0.0f, 0.0f, true));
        vg.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Images are drawn with the current opacity, so an opaque colour has to be set first.
    g.setColour (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Undoes the device scale, so image pixels match device pixels and low resampling quality is
    // enough.
    g.drawImageTransformed (vignette, juce::AffineTransform::scale (w / (float)pw, h / (float)ph));
}

juce::Path OrvelScreen::buildCurvePath (const std::vector<float>& curve, bool closed) const
{
    const float w = (float)getWidth();
    const size_t n = std::min (curveAfter.size(), curve.size());

    juce::Path path;
    for (size_t i = 0; i < n; ++i)
    {
        // Points stand 2 units apart, so at a width of 698 index 349 reaches the right border;
        // later points are held there.
        const float x = std::min (2.0f * (float)i, w);
        const float y = dbToY (curve[i]);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    if (closed && n > 0)
    {
        // Runs down the right side and back along the bottom so that the area under the curve can
        // be filled. An empty curve skips this and gives an empty path.
        path.lineTo (w, spectrumHeight);
        path.lineTo (0.0f, spectrumHeight);
        path.closeSubPath();
    }
    return path;
}

void OrvelScreen::drawLegendEntry (juce::Graphics& g, float& x, const juce::String& label, bool after) const
{
    const auto& acc = zuna::accents();
    if (after)
        g.setGradientFill (juce::ColourGradient (acc.main, x, 12.0f, acc.second, x + 10.0f, 22.0f, false));
    else
        g.setColour (beforeCurveColour (zuna::lightTheme.load()));
    g.fillRoundedRectangle (x, 12.0f, 10.0f, 10.0f, 3.0f);

    g.setColour (zuna::palette().textDim);
    const float w = zuna::drawTrackedText (g, label, {x + 16.0f, 10.0f, 200.0f, 14.0f},
                                           zuna::makeFont (10.0f, boldWeight), 1.6f, juce::Justification::centredLeft);
    // Moves the caller's position on for the next entry. The label starts 16 units in, so the gap
    // after its text is 18.
    x += w + 34.0f;
}

void OrvelScreen::paint (juce::Graphics& g)
{
    const auto& pal = zuna::palette();
    const auto& acc = zuna::accents();
    const bool light = zuna::lightTheme.load();
    const float w = (float)getWidth();
    const float h = (float)getHeight();

    // Background, and in the dark theme a vignette towards the corners.
    g.setColour (pal.screenBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    if (!light)
        drawVignette (g, w, h);
    g.setColour (pal.outline);
    // The half-unit inset keeps the one-unit outline fully inside the component.
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), cornerSize, 1.0f);

    // Grid and frequency labels.
    g.setColour (pal.grid);
    for (const float hz : minorGridHz)
        g.fillRect (juce::Rectangle<float> (xForFrequency (hz), 0.0f, 1.0f, spectrumHeight));
    g.setColour (pal.grid.withMultipliedAlpha (1.6f));
    for (const float hz : majorGridHz)
        g.fillRect (juce::Rectangle<float> (xForFrequency (hz), 0.0f, 1.6f, spectrumHeight));

    g.setFont (zuna::makeFont (9.5f, regularWeight));
    for (const auto& label : axisLabels)
    {
        g.setColour (pal.textDim);
        g.drawText (label.text, juce::Rectangle<float> (xForFrequency (label.hz) + 4.0f, 216.0f, 40.0f, 14.0f),
                    juce::Justification::centredLeft, true);
    }

    // The band, its edges and handles, and its caption.
    const float freq = getParamById (processor.apvts, ParamIds::freq);
    const float xLow = xForFrequency (bandLowHz());
    const float xHigh = xForFrequency (bandHighHz());

    g.setColour (acc.main.withAlpha (light ? 0.12f : 0.10f));
    g.fillRect (juce::Rectangle<float> (xLow, 0.0f, xHigh - xLow, spectrumHeight));
    g.setColour (acc.main);
    g.fillRect (juce::Rectangle<float> (xLow - 0.75f, 0.0f, 1.5f, spectrumHeight));
    g.fillRect (juce::Rectangle<float> (xHigh - 0.75f, 0.0f, 1.5f, spectrumHeight));
    const float handleY = spectrumHeight * 0.5f - 18.0f;
    g.fillRoundedRectangle (xLow - 5.0f, handleY, 10.0f, 36.0f, 5.0f);
    g.fillRoundedRectangle (xHigh - 5.0f, handleY, 10.0f, 36.0f, 5.0f);

    g.setColour (accentTextColour (light));
    // Right-justified in a box that ends 10 units before the low edge, so the caption follows the
    // band.
    zuna::drawTrackedText (g, zoneCaptionPrefix() + formatFrequency (freq), {0.0f, 14.0f, xLow - 10.0f, 14.0f},
                           zuna::makeFont (10.0f, boldWeight), 2.0f, juce::Justification::centredRight);

    // Curves, kept out of the detection strip.
    if (analyser.hasSpectrum && !curveAfter.empty())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (0, 0, (int)w, (int)spectrumHeight);

        g.setColour (beforeCurveColour (light));
        g.strokePath (buildCurvePath (curveBefore, false),
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        g.setGradientFill (juce::ColourGradient (acc.second.withAlpha (0.5f), 0.0f, 0.0f, acc.main.withAlpha (0.0f),
                                                 0.0f, spectrumHeight, false));
        // The filled shape is closed, while the strokes below use an open path; otherwise they
        // would also outline the sides and the bottom.
        g.fillPath (buildCurvePath (curveAfter, true));

        const auto afterPath = buildCurvePath (curveAfter, false);
        const juce::ColourGradient lineGradient (acc.main, 0.0f, 0.0f, acc.second, w, 0.0f, false);
        // A copy, because the fainter wide stroke is painted first and the full-strength gradient
        // is still needed for the thin line on top.
        auto glowGradient = lineGradient;
        glowGradient.multiplyOpacity (0.35f);
        g.setGradientFill (glowGradient);
        g.strokePath (afterPath,
                      juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setGradientFill (lineGradient);
        g.strokePath (afterPath,
                      juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    float legendX = 14.0f;
    drawLegendEntry (g, legendX, "BEFORE", false);
    drawLegendEntry (g, legendX, "AFTER", true);

    // The detection strip.
    g.setColour (pal.outline);
    g.fillRect (juce::Rectangle<float> (0.0f, spectrumHeight, w, 1.0f));

    g.setColour (pal.textDim);
    zuna::drawTrackedText (g, "S DETECTION", {12.0f, 242.0f, 200.0f, 14.0f}, zuna::makeFont (10.0f, boldWeight), 2.4f,
                           juce::Justification::centredLeft);

    // Bars are measured against the range parameter, and the lower bound keeps the division below
    // from running into zero.
    const float range = std::max (getParamById (processor.apvts, ParamIds::range), minBarRangeDb);
    const float fullScale = h - spectrumHeight - stripMargins;
    for (int i = 0; i < historySize; ++i)
    {
        // Reads from the oldest entry to the newest, so new bars appear at the right and move left
        // by one place each tick.
        const float v = grHistory[(size_t)((grHistoryWritePos + i) % historySize)];
        const float x = (w - 8.0f) / (float)historySize * (float)i + 4.0f;
        float barHeight = 3.0f;
        if (v > barActiveThresholdDb)
        {
            // Reduction beyond the range is held at full height. The extra 6 units keep even a
            // small active bar taller than the idle stub of 3.
            barHeight = juce::jlimit (0.0f, 1.0f, v / range) * fullScale + 6.0f;
            g.setColour (acc.main.interpolatedWith (acc.second, juce::jlimit (0.0f, 1.0f, (float)i / historySize)));
        }
        else
        {
            g.setColour (idleBarColour (light));
        }
        g.fillRoundedRectangle (x, h - 4.0f - barHeight, 4.0f, barHeight, 2.0f);
    }

    // Marks half of the scaled height above the baseline. Because of the extra 6 units, a bar at
    // half the range ends 6 above this line.
    const float centreY = h - 4.0f - fullScale * 0.5f;
    juce::Path centreLine;
    centreLine.startNewSubPath (0.0f, centreY);
    centreLine.lineTo (w, centreY);
    const float dashes[] = {4.0f, 4.0f};
    juce::Path dashed;
    // The dashes come back as outlines of a stroke already one unit wide, so they are filled
    // below, not stroked again.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, centreLine, dashes, 2, juce::AffineTransform(), 1.0f);
    g.setColour (pal.text.withAlpha (0.18f));
    g.fillPath (dashed);
}
