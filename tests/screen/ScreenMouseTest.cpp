// The S-zone display's geometry and band editing with the mouse, with the gestures a host sees.
#include "ScreenTestSupport.h"

#include "engine/ParamIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using screentest::dragOn;
using screentest::mouseEventAt;
using screentest::ScreenFixture;
using Mode = OrvelScreen::DragMode;

namespace
{
// Records begin/end gestures and value changes of "freq" and "width" in the order the host sees them.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    // Registers itself with both parameters, so a log must be destroyed before the processor; the
    // tests keep it as a local variable for that reason.
    explicit GestureLog (OrvelProcessor& p)
        : freq (p.apvts.getParameter (ParamIds::freq)), width (p.apvts.getParameter (ParamIds::width))
    {
        freq->addListener (this);
        width->addListener (this);
    }
    ~GestureLog() override
    {
        freq->removeListener (this);
        width->removeListener (this);
    }

    juce::String nameOf (int index) const
    {
        // Any index other than that of "freq" is taken for "width", which holds because the log
        // listens to just these two.
        return index == freq->getParameterIndex() ? "freq" : "width";
    }
    void parameterValueChanged (int, float) override
    {
        ++valueChanges;
    }
    void parameterGestureChanged (int index, bool starting) override
    {
        gestures.push_back (nameOf (index) + (starting ? " begin" : " end"));
    }

    juce::AudioProcessorParameter* freq;
    juce::AudioProcessorParameter* width;
    std::vector<juce::String> gestures;
    // Counts the changes of both parameters together.
    int valueChanges = 0;
};

// Both parameters open their gestures at the press and close them at the release, even when one
// edge is dragged, because moving an edge changes the centre as well as the width.
const std::vector<juce::String> oneDragGestures{"freq begin", "width begin", "freq end", "width end"};

struct ScreenMouse : ScreenFixture, testing::Test
{
    // Asks the screen afresh on each call, so after a drag it gives the new position; tests that
    // need the old one store it first.
    float xLow() const
    {
        return screen->xForFrequency (screen->bandLowHz());
    }
    float xHigh() const
    {
        return screen->xForFrequency (screen->bandHighHz());
    }
    // The default y lies at half the height of the spectrum area, where a press can start a drag.
    juce::Point<float> at (float x, float y = 118.0f) const
    {
        return {x, y};
    }
};
} // namespace

TEST_F (ScreenMouse, GeometryOfTheDefaultBand)
{
    // The default band is 0.9 octave around 7100 Hz, so its edges lie 0.45 octave to either side:
    // 7100 / 2^0.45 = 5197.5 and 7100 * 2^0.45 = 9698.9.
    EXPECT_NEAR (screen->bandLowHz(), 5197.5f, 0.1f);
    EXPECT_NEAR (screen->bandHighHz(), 9698.9f, 0.1f);
    EXPECT_NEAR (xLow(), 561.8f, 0.05f);
    EXPECT_NEAR (xHigh(), 624.9f, 0.05f);
    // The axis is logarithmic: 698 pixels for 20 Hz to 20 kHz, which is log2(1000) = 9.966
    // octaves, or 70.04 pixels for each.
    EXPECT_NEAR (screen->xForFrequency (2000.0f) - screen->xForFrequency (1000.0f), 70.04f, 0.01f);

    EXPECT_FLOAT_EQ (screen->xForFrequency (20.0f), 0.0f);
    EXPECT_NEAR (screen->xForFrequency (20000.0f), 698.0f, 1e-3f);
    EXPECT_EQ (screen->xForFrequency (0.0f), screen->xForFrequency (1.0f)); // below 1 Hz counts as 1 Hz
    // 1 Hz maps to about -303, left of the display, so the round trip is also checked outside the
    // visible range.
    for (float hz : {1.0f, 20.0f, 440.0f, 7100.0f, 20000.0f})
        EXPECT_NEAR (screen->frequencyForX (screen->xForFrequency (hz)), hz, hz * 1e-5f) << hz;

    // The scale is linear, 218 pixels for 86 dB; -49 dB is halfway, and so is row 127.
    EXPECT_FLOAT_EQ (OrvelScreen::dbToY (-6.0f), 18.0f);
    EXPECT_FLOAT_EQ (OrvelScreen::dbToY (-92.0f), 236.0f);
    EXPECT_FLOAT_EQ (OrvelScreen::dbToY (-49.0f), 127.0f);
}

TEST_F (ScreenMouse, BandPartsOfTheNarrowestBand)
{
    // 0.3 octave is 21 pixels. Each edge claims just under 9 pixels to either side, which leaves
    // about 3 in the middle for moving the whole band.
    setParamById (processor.apvts, ParamIds::width, 0.3f);
    const float lo = xLow(), hi = xHigh();
    ASSERT_NEAR (hi - lo, 21.0f, 0.1f);

    // At exactly 9 pixels outside an edge the press already misses; the inner limits are probed
    // 0.05 pixel to either side.
    const std::pair<float, Mode> cases[] = {
        {lo - 9.0f, Mode::none},       {lo - 8.95f, Mode::lowEdge},   {lo, Mode::lowEdge},
        {lo + 8.95f, Mode::lowEdge},   {lo + 9.05f, Mode::wholeBand}, {(lo + hi) * 0.5f, Mode::wholeBand},
        {hi - 9.05f, Mode::wholeBand}, {hi - 8.95f, Mode::highEdge},  {hi + 8.95f, Mode::highEdge},
        {hi + 9.0f, Mode::none},       {10.0f, Mode::none},           {690.0f, Mode::none},
    };
    for (const auto& [x, mode] : cases)
        EXPECT_EQ (screen->bandPartAt (x), mode) << "x - lo = " << x - lo;
}

TEST_F (ScreenMouse, CursorFollowsThePartUnderTheMouse)
{
    const juce::MouseCursor resize (juce::MouseCursor::LeftRightResizeCursor);
    const juce::MouseCursor hand (juce::MouseCursor::DraggingHandCursor);
    const juce::MouseCursor normal (juce::MouseCursor::NormalCursor);
    const auto modifiers = juce::ModifierKeys();

    // Row 236 is the last that belongs to the spectrum area; half a pixel lower the normal cursor
    // returns, even over the band.
    const std::pair<juce::Point<float>, juce::MouseCursor> cases[] = {
        {at (xLow()), resize},
        {at (xHigh() + 3.0f), resize},
        {at ((xLow() + xHigh()) * 0.5f), hand},
        {at (100.0f), normal},
        {at (xLow(), 236.0f), resize},
        {at (xLow(), 236.5f), normal},
        {at ((xLow() + xHigh()) * 0.5f, 300.0f), normal},
    };
    for (const auto& [p, cursor] : cases)
    {
        screen->mouseMove (mouseEventAt (*screen, p, p, modifiers, false));
        EXPECT_TRUE (screen->getMouseCursor() == cursor) << p.toString();
    }
}

TEST_F (ScreenMouse, DraggingTheLowEdgeToTwoKilohertz)
{
    GestureLog log (processor);
    dragOn (*screen, at (xLow()), {at (600.0f), at (screen->xForFrequency (2000.0f))});

    // The edges would span about 2.28 octaves: the width stops at 2 around their geometric mean.
    EXPECT_FLOAT_EQ (param (ParamIds::width), 2.0f);
    // The centre is sqrt(2000 * 9698.9) = 4404.3, snapped to 1 Hz. With the width held at 2
    // octaves the high edge falls to twice that, 8808, so here the other edge does move.
    EXPECT_FLOAT_EQ (param (ParamIds::freq), 4404.0f);
    EXPECT_NEAR (screen->bandHighHz(), 8808.0f, 1.0f);
    EXPECT_EQ (log.gestures, oneDragGestures);
    EXPECT_EQ (log.valueChanges, 4); // two writes per drag event
    EXPECT_EQ (screen->dragMode, Mode::none);
}

TEST_F (ScreenMouse, ADraggedEdgeJumpsToTheMouse)
{
    const float start = xLow();
    // The press is 6 pixels off the edge and the mouse moves by 1, yet the edge lands under the
    // mouse, 7 pixels on: the offset of the press is not kept.
    dragOn (*screen, at (start + 6.0f), {at (start + 7.0f)});
    // Snapping to 0.01 octave and 1 Hz moves the edge by well under half a pixel.
    EXPECT_NEAR (xLow(), start + 7.0f, 0.5f);
    EXPECT_NEAR (screen->bandHighHz(), 9698.9f, 25.0f);
}

TEST_F (ScreenMouse, DraggingAnEdgePastTheOtherSwapsThem)
{
    // Both values are read before the drag, since the swap changes what the edges report.
    const float formerHigh = screen->bandHighHz();
    const float target = xHigh() + 40.0f;
    dragOn (*screen, at (xLow()), {at (target)});

    // The former high edge became the low edge; the dragged edge is now the high one.
    EXPECT_NEAR (screen->bandLowHz(), formerHigh, formerHigh * 0.004f);
    EXPECT_NEAR (xHigh(), target, 0.5f);
}

TEST_F (ScreenMouse, DraggingTheHighEdgeMovesOnlyItWithinLimits)
{
    const float formerLow = screen->bandLowHz();
    dragOn (*screen, at (xHigh()), {at (xHigh() + 20.0f)});
    EXPECT_NEAR (screen->bandLowHz(), formerLow, formerLow * 0.004f);
    // Uses the starting position as a number because xHigh() already reports the moved edge.
    EXPECT_NEAR (xHigh(), 624.9f + 20.0f, 0.5f);

    // Squeezing the band to nothing leaves the narrowest width.
    dragOn (*screen, at (xHigh()), {at (xLow() + 1.0f)});
    EXPECT_FLOAT_EQ (param (ParamIds::width), 0.3f);
}

TEST_F (ScreenMouse, WholeBandDragsStopTheCentreAtItsLimits)
{
    struct Case
    {
        float dx;
        float centre;
    };
    // Far beyond the display the edges would overflow or fall below 1 Hz; the width must hold.
    for (const auto& c :
         {Case{2000.0f, 16000.0f}, Case{-2000.0f, 2000.0f}, Case{20000.0f, 16000.0f}, Case{-20000.0f, 2000.0f}})
    {
        // Every case starts from the default band again; the log comes after these writes so that
        // it records the drag alone.
        setParamById (processor.apvts, ParamIds::freq, 7100.0f);
        setParamById (processor.apvts, ParamIds::width, 0.9f);
        GestureLog log (processor);
        const float middle = (xLow() + xHigh()) * 0.5f;
        ASSERT_EQ (screen->bandPartAt (middle), Mode::wholeBand);
        // At 70 pixels an octave, 20000 pixels are about 285 octaves, far more than a float can
        // hold as a frequency. The smaller steps come first so that the limit is reached in the
        // middle of a drag.
        dragOn (*screen, at (middle), {at (middle + c.dx * 0.01f), at (middle + c.dx * 0.5f), at (middle + c.dx)});
        EXPECT_FLOAT_EQ (param (ParamIds::freq), c.centre) << c.dx;
        EXPECT_FLOAT_EQ (param (ParamIds::width), 0.9f) << c.dx;
        EXPECT_EQ (log.gestures, oneDragGestures);
    }
}

TEST_F (ScreenMouse, WholeBandDragKeepsTheWidthOverManyEvents)
{
    setParamById (processor.apvts, ParamIds::width, 1.37f);
    const float middle = (xLow() + xHigh()) * 0.5f;
    screen->mouseDown (mouseEventAt (*screen, at (middle), at (middle), juce::ModifierKeys::leftButtonModifier, false));
    for (int i = 1; i <= 200; ++i)
    {
        // Small steps would show an error that grows with each event. After 200 of them the mouse
        // is 74 pixels to the left, about 3413 Hz, still inside the centre's limits.
        const auto p = at (middle - 0.37f * (float)i);
        screen->mouseDrag (mouseEventAt (*screen, p, at (middle), juce::ModifierKeys::leftButtonModifier, true));
    }
    screen->mouseUp (mouseEventAt (*screen, at (middle - 74.0f), at (middle), {}, true));
    EXPECT_FLOAT_EQ (param (ParamIds::width), 1.37f);
    // Snapping to 1 Hz near 3413 Hz costs at most about 0.015 pixel, so 0.05 leaves room for one
    // rounding but not for 200 added up.
    EXPECT_NEAR (screen->xForFrequency (param (ParamIds::freq)), screen->xForFrequency (7100.0f) - 74.0f, 0.05f);
}

TEST_F (ScreenMouse, PressesOnlyInTheSpectrumAreaStartADrag)
{
    {
        GestureLog log (processor);
        dragOn (*screen, at (xLow(), 236.0f), {at (xLow() - 10.0f, 250.0f)});
        EXPECT_EQ (log.gestures, oneDragGestures);
        EXPECT_LT (param (ParamIds::freq), 7100.0f); // the drag left the area but still moves the edge
    }
    // Restores only the centre; the first drag also widened the band, so the presses below find
    // the edge through xLow().
    setParamById (processor.apvts, ParamIds::freq, 7100.0f);
    for (float y : {236.5f, 300.0f})
    {
        GestureLog log (processor);
        dragOn (*screen, at (xLow(), y), {at (xLow() - 30.0f, y)});
        EXPECT_TRUE (log.gestures.empty()) << y;
        EXPECT_EQ (log.valueChanges, 0) << y;
        EXPECT_FLOAT_EQ (param (ParamIds::freq), 7100.0f) << y;
    }
    {
        // Outside the band: no drag, no gesture.
        GestureLog log (processor);
        dragOn (*screen, at (100.0f), {at (300.0f)});
        EXPECT_TRUE (log.gestures.empty());
        EXPECT_EQ (log.valueChanges, 0);
    }
}

TEST_F (ScreenMouse, RightButtonDragsLikeTheLeft)
{
    GestureLog log (processor);
    // A single drag event ends at the same values as the two events of the left-button test.
    dragOn (*screen, at (xLow()), {at (screen->xForFrequency (2000.0f))},
            juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ (param (ParamIds::freq), 4404.0f);
    EXPECT_FLOAT_EQ (param (ParamIds::width), 2.0f);
    EXPECT_EQ (log.gestures, oneDragGestures);
}

TEST_F (ScreenMouse, FarOutsideTheDisplayValuesStayInRange)
{
    // The positions are some 700 octaves away, beyond the range of a float. The comparisons would
    // also fail on a NaN.
    dragOn (*screen, at (xHigh()), {at (50000.0f)});
    EXPECT_FLOAT_EQ (param (ParamIds::width), 2.0f);
    EXPECT_LE (param (ParamIds::freq), 16000.0f);

    dragOn (*screen, at (xLow()), {at (-50000.0f)});
    EXPECT_GE (param (ParamIds::freq), 2000.0f);
    EXPECT_LE (param (ParamIds::width), 2.0f);
    EXPECT_GE (param (ParamIds::width), 0.3f);
}

TEST_F (ScreenMouse, SetBandEdgesClampsCentreAndWidthApart)
{
    struct Case
    {
        float lo, hi, freq, width;
    };
    // Narrow bands widen to 0.3 octave and wide ones stop at 2. For 30000 to 40000 the centre,
    // 34641, is held at 16000 while the width stays log2(4/3) = 0.415, snapped to 0.42.
    const Case cases[] = {
        {4000.0f, 8000.0f, 5657.0f, 1.0f},     {8000.0f, 4000.0f, 5657.0f, 1.0f}, // either order
        {1000.0f, 1100.0f, 2000.0f, 0.3f},     {100.0f, 40000.0f, 2000.0f, 2.0f},
        {30000.0f, 40000.0f, 16000.0f, 0.42f}, {0.0f, 0.0f, 2000.0f, 0.3f},
    };
    for (const auto& c : cases)
    {
        screen->setBandEdges (c.lo, c.hi);
        EXPECT_FLOAT_EQ (param (ParamIds::freq), c.freq) << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ (param (ParamIds::width), c.width) << c.lo << ".." << c.hi;
    }
}

TEST_F (ScreenMouse, ClosingDuringADragEndsItsGestures)
{
    GestureLog log (processor);
    screen->mouseDown (mouseEventAt (*screen, at (xLow()), at (xLow()), juce::ModifierKeys::leftButtonModifier, false));
    screen->mouseDrag (
        mouseEventAt (*screen, at (xLow() - 5.0f), at (xLow()), juce::ModifierKeys::leftButtonModifier, true));
    // No mouseUp is sent, so the end of both gestures has to come from destroying the screen;
    // otherwise the host would be left with them open.
    screen.reset();
    EXPECT_EQ (log.gestures, oneDragGestures);
}
