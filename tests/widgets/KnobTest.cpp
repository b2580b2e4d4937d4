// The knob: its sizes and text boxes, its drag and return-to-default gestures, and repaints from the host.
#include "WidgetTestSupport.h"

#include "kit/Drawing.h"
#include "kit/Knob.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

using namespace widgettest;

namespace
{
// Creates knobs on a test processor's parameter state and compares what they paint, pixel by
// pixel, with a picture drawn from hand-written boxes. Gestures reach the inner slider in two
// ways: the drag test calls its mouse methods directly, while the click test goes through a real
// window so that the framework counts the clicks. Both set the start value before attaching a
// recorder, which then sees just the changes and gestures made by the mouse. Expected pictures use
// the current theme's palette, so they must be drawn under the same theme flag as the knob.
const juce::Colour background (0xFF000000);

juce::Slider& sliderOf (zuna::Knob& knob)
{
    // Relies on the slider being the knob's first child; a child added before it would make the
    // cast fail. The reference is valid as long as the knob lives.
    auto* slider = dynamic_cast<juce::Slider*> (knob.getChildComponent (0));
    EXPECT_NE (slider, nullptr);
    return *slider;
}

juce::String unitText (float value)
{
    // One decimal and a made-up unit give "58.0 u" for 58, which cannot be confused with the
    // parameter's own text "58 %".
    return juce::String (value, 1) + " u";
}

// One expected layout. The slider and text boxes are in the knob's own coordinates, and the cases
// fill the fields by position, so reordering them changes what each number means.
struct KnobCase
{
    int diameter;
    juce::String minLabel, maxLabel;
    juce::Rectangle<int> bounds, slider;
    int dragDistance;
    juce::Rectangle<int> captionBox;
    float captionHeight, tracking;
    juce::Rectangle<int> valueBox;
    float valueHeight;
    int valueWeight;
    // valueDim picks the dim text colour for the value. labelsDrawn is separate from the label
    // texts because a right label without a left one is not drawn.
    bool valueDim, labelsDrawn;
};

// What the knob's own paint should produce for a case, drawn straight from the boxes above.
juce::Image expectedText (const KnobCase& c, const juce::String& caption, const juce::String& value)
{
    const auto& pal = zuna::palette();
    // As large as the knob, so text is cut off where the knob ends. On the 196 knob the value box
    // reaches 218 + 24 = 242 while the image stops at 236.
    juce::Image image (juce::Image::ARGB, c.bounds.getWidth(), c.bounds.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);

    if (c.labelsDrawn)
    {
        // The labels share one row that starts 10 above the dial's lower edge. For diameter 118 it
        // covers rows 108 to 119, which is why the caption then moves from 120 down to 130.
        const juce::Rectangle<int> labels (4, c.diameter - 10, c.bounds.getWidth() - 8, 12);
        g.setColour (pal.textDim);
        g.setFont (zuna::makeFont (9.5f, 0));
        g.drawText (c.minLabel, labels, juce::Justification::centredLeft, true);
        g.drawText (c.maxLabel, labels, juce::Justification::centredRight, true);
    }

    g.setColour (pal.text);
    zuna::drawTrackedText (g, caption, c.captionBox.toFloat(), zuna::makeFont (c.captionHeight, 2), c.tracking,
                           juce::Justification::centred);
    g.setColour (c.valueDim ? pal.textDim : pal.text);
    g.setFont (zuna::makeFont (c.valueHeight, c.valueWeight));
    g.drawText (value, c.valueBox, juce::Justification::centred, false);
    return image;
}

class KnobTest : public WidgetTest
{
protected:
    // New for each test. Knobs are locals of the test bodies and are destroyed first, so none
    // outlives the parameters it was given.
    TestProcessor processor;
};
} // namespace

TEST_F (KnobTest, SizesTextBoxesAndDragDistanceFollowTheDiameter)
{
    // The height is the diameter plus 40, or 12 more with labels: 118 gives 158 or 170. 149 and
    // 150 sit on either side of the step to the large style, with its larger texts and 320 pixel
    // drag. The 80 knob shows the minimum width of 96, with the dial centred at (96 - 80) / 2 = 8.
    const KnobCase cases[] = {
        {196,
         {},
         {},
         {0, 0, 196, 236},
         {0, 0, 196, 196},
         320,
         {0, 198, 196, 18},
         13.0f,
         3.0f,
         {0, 218, 196, 24},
         20.0f,
         1,
         false,
         false},
        {118,
         {},
         {},
         {0, 0, 118, 158},
         {0, 0, 118, 118},
         240,
         {0, 120, 118, 16},
         11.0f,
         2.0f,
         {0, 137, 118, 16},
         12.5f,
         0,
         true,
         false},
        {149,
         {},
         {},
         {0, 0, 149, 189},
         {0, 0, 149, 149},
         240,
         {0, 151, 149, 16},
         11.0f,
         2.0f,
         {0, 168, 149, 16},
         12.5f,
         0,
         true,
         false},
        {150,
         {},
         {},
         {0, 0, 150, 190},
         {0, 0, 150, 150},
         320,
         {0, 152, 150, 18},
         13.0f,
         3.0f,
         {0, 172, 150, 24},
         20.0f,
         1,
         false,
         false},
        {80,
         {},
         {},
         {0, 0, 96, 120},
         {8, 0, 80, 80},
         240,
         {0, 82, 96, 16},
         11.0f,
         2.0f,
         {0, 99, 96, 16},
         12.5f,
         0,
         true,
         false},
        {118,
         "LOW",
         "HIGH",
         {0, 0, 118, 170},
         {0, 0, 118, 118},
         240,
         {0, 130, 118, 16},
         11.0f,
         2.0f,
         {0, 147, 118, 16},
         12.5f,
         0,
         true,
         true},
        // A right label alone is never drawn and leaves the height alone.
        {118,
         {},
         "HIGH",
         {0, 0, 118, 158},
         {0, 0, 118, 118},
         240,
         {0, 120, 118, 16},
         11.0f,
         2.0f,
         {0, 137, 118, 16},
         12.5f,
         0,
         true,
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("diameter " + std::to_string (c.diameter) + " labels '" + c.minLabel.toStdString() + "' '" +
                      c.maxLabel.toStdString() + "'");
        zuna::Knob knob (processor.apvts, "amount", "SMOOTH", c.diameter, unitText, c.minLabel, c.maxLabel);
        EXPECT_EQ (knob.getBounds(), c.bounds);
        auto& slider = sliderOf (knob);
        EXPECT_EQ (slider.getBounds(), c.slider);
        EXPECT_EQ (slider.getMouseDragSensitivity(), c.dragDistance);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        // The knob paints the value itself, so a text box of the slider would show it twice.
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // Without velocity mode the value follows the distance dragged and not the speed, which
        // the drag test's arithmetic depends on.
        EXPECT_FALSE (slider.getVelocityBasedMode());
        const auto rotary = slider.getRotaryParameters();
        // These are 1.25 and 2.75 times pi. Measured clockwise from the top, the dial runs from
        // lower left to lower right over 270 degrees.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.9269910f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.6393805f);
        EXPECT_TRUE (rotary.stopAtEnd);

        for (auto light : {false, true})
        {
            // Set before both pictures are made, and set again on each pass, so a case does not
            // inherit the light theme from the one before it.
            zuna::lightTheme.store (light);
            const auto image = renderOwnPaint (knob, background);
            // 58 is the parameter's default, since nothing has set it here. The expected picture
            // has no dial, so the knob's own paint must draw texts alone.
            EXPECT_TRUE (sameImage (image, expectedText (c, "SMOOTH", "58.0 u"))) << "light " << light;

            // The texts really land in their boxes: caption ink inside the caption box, value ink inside the value box.
            const auto captionInk =
                inkRows (image, c.captionBox.withHeight (c.valueBox.getY() - c.captionBox.getY()), background);
            // The search area is taller than the box on purpose: ink that ran below the box would
            // be found and fail the check on its end.
            const auto valueInk = inkRows (image, c.valueBox.withHeight (40), background);
            EXPECT_FALSE (captionInk.isEmpty());
            EXPECT_FALSE (valueInk.isEmpty());
            EXPECT_GE (captionInk.getStart(), c.captionBox.getY());
            EXPECT_LE (captionInk.getEnd(), c.captionBox.getBottom());
            EXPECT_GE (valueInk.getStart(), c.valueBox.getY());
            EXPECT_LE (valueInk.getEnd(), c.valueBox.getBottom());
        }
    }
}

TEST_F (KnobTest, ValueTextComesFromTheFunctionThenTheParameterThenTheNumber)
{
    const KnobCase small{118,
                         {},
                         {},
                         {0, 0, 118, 158},
                         {0, 0, 118, 118},
                         240,
                         {0, 120, 118, 16},
                         11.0f,
                         2.0f,
                         {0, 137, 118, 16},
                         12.5f,
                         0,
                         true,
                         false};

    zuna::Knob withFunction (processor.apvts, "amount", "MIX", 118, unitText);
    zuna::Knob withParameterText (processor.apvts, "amount", "MIX", 118);
    // No parameter has this id, so there is neither a text function nor a parameter text to use,
    // and the number is all that remains.
    zuna::Knob unbound (processor.apvts, "nothing", "MIX", 118);

    EXPECT_TRUE (sameImage (renderOwnPaint (withFunction, background), expectedText (small, "MIX", "58.0 u")));
    EXPECT_TRUE (sameImage (renderOwnPaint (withParameterText, background), expectedText (small, "MIX", "58 %")));
    // Unbound: the framework's default slider value, as plain number text.
    EXPECT_TRUE (sameImage (renderOwnPaint (unbound, background), expectedText (small, "MIX", "0")));
    // Without a parameter there is no default to return to, so the double-click must stay off.
    EXPECT_FALSE (sliderOf (unbound).isDoubleClickReturnEnabled());
}

TEST_F (KnobTest, HostChangeRepaintsTheValueText)
{
    zuna::Knob knob (processor.apvts, "amount", "SMOOTH", 118, unitText);
    const KnobCase small{118,
                         {},
                         {},
                         {0, 0, 118, 158},
                         {0, 0, 118, 118},
                         240,
                         {0, 120, 118, 16},
                         11.0f,
                         2.0f,
                         {0, 137, 118, 16},
                         12.5f,
                         0,
                         true,
                         false};

    {
        RepaintCounter repaints (knob);
        processor.setPlain ("amount", 30.0f);
        // At least one, because a single change may reach the knob through more than one
        // notification.
        EXPECT_GE (repaints.count, 1);
    }

    EXPECT_DOUBLE_EQ (sliderOf (knob).getValue(), 30.0);
    EXPECT_TRUE (sameImage (renderOwnPaint (knob, background), expectedText (small, "SMOOTH", "30.0 u")));
}

TEST_F (KnobTest, DragMovesTheParameterInOneGesture)
{
    struct DragCase
    {
        int diameter, pixelsUp;
    };

    // A full sweep takes 320 pixels on a large knob and 240 on a small one: both cases move a tenth.
    for (const auto c : {DragCase{196, 32}, DragCase{118, 24}})
    {
        SCOPED_TRACE (c.diameter);
        // Comes before the recorder is attached, so this change is not counted among the drag's.
        // The second case also starts from 50 again.
        processor.setPlain ("amount", 50.0f);
        zuna::Knob knob (processor.apvts, "amount", "SMOOTH", c.diameter);
        auto& slider = sliderOf (knob);
        GestureRecorder recorder (*processor.apvts.getParameter ("amount"));

        const juce::Point<int> start (c.diameter / 2, c.diameter / 2);
        const auto down = mouseEvent (slider, start);
        slider.mouseDown (down);
        const auto now = juce::Time::getCurrentTime();
        // y grows downwards, so dragging up subtracts. 32 of 320 and 24 of 240 are both 0.1 of the
        // range, which takes 50 to 60.
        const auto end = start.translated (0, -c.pixelsUp).toFloat();
        // Built by hand because a drag needs a position apart from its press point and the dragged
        // flag set. The other properties are copied from the press.
        slider.mouseDrag (juce::MouseEvent (down.source, end, down.mods, down.pressure, down.orientation, down.rotation,
                                            down.tiltX, down.tiltY, &slider, &slider, now, start.toFloat(), now, 1,
                                            true));
        // Released with no buttons held, at the point where the drag ended, so the release adds no
        // movement.
        slider.mouseUp (mouseEvent (slider, end.toInt(), juce::ModifierKeys()));

        EXPECT_NEAR (processor.getPlain ("amount"), 60.0f, 0.05f);
        EXPECT_EQ (recorder.gesturesWithChanges(), 1);
        EXPECT_EQ (recorder.count (GestureRecorder::Event::begin), 1);
        EXPECT_TRUE (recorder.changesInsideGestures());
    }
}

// Through the window's own mouse dispatch, so the framework counts the clicks and orders the events.
TEST_F (KnobTest, DoubleClickAndAltClickReturnToTheDefaultInOneGesture)
{
    struct ClickCase
    {
        const char* name;
        bool doubleClick;
        juce::ModifierKeys mods;
    };

    const ClickCase cases[] = {
        {"double-click", true, juce::ModifierKeys::leftButtonModifier},
        {"alt-click", false, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zuna::Knob knob (processor.apvts, "amount", "SMOOTH", 118);
        // A component gets a peer once it is on the desktop, and the peer is where the clicks are
        // fed in. The knob is then its own window, so its coordinates are the window's.
        knob.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        knob.setVisible (true);
        auto* peer = knob.getPeer();
        ASSERT_NE (peer, nullptr);

        processor.setPlain ("amount", 20.0f);
        GestureRecorder recorder (*processor.apvts.getParameter ("amount"));
        const juce::Point<float> centre (59.0f, 59.0f);
        auto time = juce::Time::currentTimeMillis() + 10000; // well clear of any earlier click
        // The platform layer keeps the current modifier keys up to date before it forwards a click.
        const auto press = [&] (juce::ModifierKeys mods)
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
            // Press and release are 60 ms apart, and so are release and next press. A second click
            // thus starts 120 ms after the first, close enough to count as a double-click.
            time += 60;
            // Drops the button but keeps Alt, as when the key is still held while the mouse is let
            // go.
            juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods.withoutMouseButtons(),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
            time += 60;
            // The current modifiers are global, so a held Alt would otherwise carry over into
            // later events.
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        };

        press (c.mods);
        if (c.doubleClick)
        {
            EXPECT_FLOAT_EQ (processor.getPlain ("amount"), 20.0f); // a single click changes nothing
            press (c.mods);
        }

        EXPECT_FLOAT_EQ (processor.getPlain ("amount"), 58.0f);
        // Counts gestures that changed something, so an empty one opened by the first click of a
        // double-click does not matter here.
        EXPECT_EQ (recorder.gesturesWithChanges(), 1);
        EXPECT_TRUE (recorder.changesInsideGestures());
        // One value event means a direct jump from 20 to 58, with no value in between for a host
        // to record.
        EXPECT_EQ (recorder.count (GestureRecorder::Event::value), 1);
    }
}
