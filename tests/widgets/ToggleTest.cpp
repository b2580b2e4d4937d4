// The on/off switch and the segmented switch: geometry, clicks as complete gestures, host changes.
#include "WidgetTestSupport.h"

#include "kit/Segmented.h"
#include "kit/Theme.h"
#include "kit/Toggle.h"

using namespace widgettest;

namespace
{
// Fully opaque, so a pixel that nothing painted over reads back as exactly this value.
const juce::Colour background (0xFF000000);

// Includes the alpha digits, so a difference in opacity alone also fails, and a failed comparison
// prints readable colours.
std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

// The test framework builds a new fixture for each test, so every test starts with a new processor
// at its default values. The SegmentedTest alias gives the same fixture a second suite name.
class ToggleTest : public WidgetTest
{
protected:
    TestProcessor processor;
};

using SegmentedTest = ToggleTest;
} // namespace

TEST_F (ToggleTest, TrackThumbAndCaptionSitWhereTheyShould)
{
    zuna::Toggle toggle (processor.apvts, "listen", "LISTEN S");
    toggle.setSize (190, 22);
    const auto& pal = zuna::palette();

    // Off: outlined grey track (0, 2, 34, 18), faint thumb centred at (9, 11).
    auto image = render (toggle, background);
    EXPECT_EQ (hex (image.getPixelAt (9, 11)), hex (pal.textFaint));
    // In a 34-wide track 25 mirrors 9, so this is where the thumb sits when on and bare track when
    // off.
    EXPECT_EQ (hex (image.getPixelAt (25, 11)), hex (pal.toggleOff));
    // Column 17 is the middle of the track, clear of both thumb positions. Rows 1 and 20 are the
    // first ones outside the track's rows 2 to 19, while 4 and 18 are inside it.
    EXPECT_EQ (hex (image.getPixelAt (17, 1)), hex (background));
    EXPECT_EQ (hex (image.getPixelAt (17, 4)), hex (pal.toggleOff));
    EXPECT_EQ (hex (image.getPixelAt (17, 18)), hex (pal.toggleOff));
    EXPECT_EQ (hex (image.getPixelAt (17, 20)), hex (background));
    EXPECT_EQ (hex (image.getPixelAt (34, 11)), hex (background));

    // Caption ink starts just right of x = 43 and nothing is drawn between the track and it.
    const auto captionInk = inkColumns (image, {34, 0, 156, 22}, background);
    // The search covers columns 34 to 189, so stray ink beside the track would give a start below
    // 43. A missing caption fails too, because an empty result starts at 0.
    EXPECT_GE (captionInk.getStart(), 43);
    EXPECT_LE (captionInk.getStart(), 46);

    // On: accent track with a white thumb centred at (25, 11).
    processor.setPlain ("listen", 1.0f);
    image = render (toggle, background);
    EXPECT_EQ (hex (image.getPixelAt (25, 11)), hex (juce::Colours::white));
    EXPECT_NE (hex (image.getPixelAt (9, 11)), hex (pal.textFaint));
    // Columns 1 and 32 lie near the two ends of the track, where the colour should be close to
    // each accent. The tolerance of 12 per channel leaves room for the change of colour between
    // them.
    EXPECT_TRUE (coloursClose (image.getPixelAt (1, 11), zuna::accents().main, 12));
    EXPECT_TRUE (coloursClose (image.getPixelAt (32, 11), zuna::accents().second, 12))
        << hex (image.getPixelAt (32, 11));
}

TEST_F (ToggleTest, HalfwayValueShowsOff)
{
    zuna::Toggle toggle (processor.apvts, "unit", "UNIT");
    toggle.setSize (190, 22);
    const auto& pal = zuna::palette();

    // "unit" is a float parameter without steps, so it can rest between off and on. Exactly 0.5
    // must still draw as off, and 0.51 must already draw as on.
    processor.setPlain ("unit", 0.5f);
    EXPECT_EQ (hex (render (toggle, background).getPixelAt (9, 11)), hex (pal.textFaint));

    processor.setPlain ("unit", 0.51f);
    EXPECT_EQ (hex (render (toggle, background).getPixelAt (25, 11)), hex (juce::Colours::white));
}

TEST_F (ToggleTest, ReleaseInsideTogglesAsOneGestureAndOutsideDoesNothing)
{
    zuna::Toggle toggle (processor.apvts, "listen", "LISTEN S");
    toggle.setSize (190, 22);
    // Attached after the toggle is built, so nothing from its setup is recorded. It is also
    // destroyed before the fixture's processor, whose parameter it must unregister from.
    GestureRecorder recorder (*processor.apvts.getParameter ("listen"));

    // Each point is one pixel past a different edge of the 190 by 22 control. The right and bottom
    // bounds are exclusive, so x = 190 and y = 22 are already outside.
    for (const auto outside :
         {juce::Point<int> (190, 11), juce::Point<int> (5, 22), juce::Point<int> (-1, 11), juce::Point<int> (5, -1)})
        release (toggle, outside);

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FLOAT_EQ (processor.getPlain ("listen"), 0.0f);

    // Pressing alone does nothing; the release at the last column toggles.
    toggle.mouseDown (mouseEvent (toggle, {189, 11}));
    EXPECT_TRUE (recorder.events.empty());
    release (toggle, {189, 11});
    EXPECT_FLOAT_EQ (processor.getPlain ("listen"), 1.0f);
    // Together these three checks demand one begin, one end and no value outside them. A change
    // sent without a gesture would fail the last one.
    EXPECT_EQ (recorder.gesturesWithChanges(), 1);
    EXPECT_EQ (recorder.count (GestureRecorder::Event::begin), 1);
    EXPECT_TRUE (recorder.changesInsideGestures());

    // The mirror followed through the attachment, so the next release turns it off again.
    release (toggle, {0, 0});
    EXPECT_FLOAT_EQ (processor.getPlain ("listen"), 0.0f);
    EXPECT_EQ (recorder.gesturesWithChanges(), 2);
}

TEST_F (ToggleTest, HostChangeRepaints)
{
    zuna::Toggle toggle (processor.apvts, "listen", "LISTEN S");
    toggle.setSize (190, 22);
    RepaintCounter repaints (toggle);
    processor.setPlain ("listen", 1.0f);
    // Checked straight after the change without running a message loop, so the repaint must be
    // requested during the call. The exact number of requests is left open.
    EXPECT_GE (repaints.count, 1);
}

TEST_F (ToggleTest, UnknownIdGivesAnInertSwitch)
{
    // No parameter has this id, so the toggle has nothing to attach to. It must still survive a
    // release and draw itself as off.
    zuna::Toggle toggle (processor.apvts, "nothing", "NONE");
    toggle.setSize (190, 22);
    release (toggle, {10, 10});
    EXPECT_EQ (hex (render (toggle, background).getPixelAt (9, 11)), hex (zuna::palette().textFaint));
}

TEST_F (SegmentedTest, ReleasePositionPicksTheSegment)
{
    zuna::Segmented modes (processor.apvts, "mode", {"WIDE", "SPLIT", "SOFT"});
    modes.setSize (276, 42);
    GestureRecorder recorder (*processor.apvts.getParameter ("mode"));

    const struct
    {
        // Each segment answers for a third of the width, 276 / 3 = 92, so 91 is the last column of
        // the first and 92 the first of the second. Columns 0 and 275 show that the outer margin
        // counts as well.
        int x, index;
    } cases[] = {{0, 0}, {91, 0}, {92, 1}, {183, 1}, {184, 2}, {275, 2}};

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.x);
        // Starts from a different segment, so each release has something to change: for index 2
        // the start is (2 + 1) % 3 = 0. The value event this causes is cleared before the release.
        processor.setPlain ("mode", static_cast<float> ((c.index + 1) % 3));
        recorder.clear();
        release (modes, {c.x, 20});
        EXPECT_EQ (juce::roundToInt (processor.getPlain ("mode")), c.index);
        EXPECT_EQ (recorder.count (GestureRecorder::Event::begin), 1);
        EXPECT_EQ (recorder.gesturesWithChanges(), 1);
        EXPECT_TRUE (recorder.changesInsideGestures());
    }

    // With the first segment selected, a wrongly accepted release near the right end would change
    // the value and be noticed.
    processor.setPlain ("mode", 0.0f);
    recorder.clear();
    release (modes, {276, 20});
    release (modes, {200, 42});
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (juce::roundToInt (processor.getPlain ("mode")), 0);
}

TEST_F (SegmentedTest, ClickingTheSelectedSegmentStartsNoGesture)
{
    zuna::Segmented modes (processor.apvts, "mode", {"WIDE", "SPLIT", "SOFT"});
    modes.setSize (276, 42);
    GestureRecorder recorder (*processor.apvts.getParameter ("mode"));

    click (modes, {140, 20}); // SPLIT, the default
    // The recorder also logs a begin and end without a value, so an empty list rules out even an
    // empty gesture.
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (SegmentedTest, HighlightFollowsTheParameter)
{
    zuna::Segmented modes (processor.apvts, "mode", {"WIDE", "SPLIT", "SOFT"});
    modes.setSize (276, 42);
    const auto& pal = zuna::palette();

    // Segments 87.67 wide at x = 3.5, 94.17 and 184.83, from y = 3.5 to 38.5, 3 apart.
    const auto checkSelected = [&] (int index)
    {
        SCOPED_TRACE (index);
        const auto image = render (modes, background);
        // Probe columns lie about 2 to 3 pixels inside each segment's edges: the middle one spans
        // 94.17 to 181.83 and is read at 96 and 179. Rows 8 and 33 keep a similar distance from
        // top and bottom.
        const int insideLeft[] = {6, 96, 187};
        const int insideRight[] = {89, 179, 270};

        for (int i = 0; i < 3; ++i)
        {
            const auto left = image.getPixelAt (insideLeft[i], 8);
            const auto right = image.getPixelAt (insideRight[i], 33);

            if (i == index)
            {
                // The diagonal accent gradient: main at the top-left, second at the bottom-right.
                EXPECT_TRUE (coloursClose (left, zuna::accents().main, 24)) << hex (left);
                EXPECT_TRUE (coloursClose (right, zuna::accents().second, 24)) << hex (right);
            }
            else
            {
                EXPECT_EQ (hex (left), hex (pal.controlFill));
                EXPECT_EQ (hex (right), hex (pal.controlFill));
            }
        }

        // Gaps between segments stay unfilled except where the selected segment's glow reaches.
        if (index != 0)
        {
            // Segment 0 ends at 91.17, so column 91 holds its last sliver and is expected to be
            // plain only when another segment is selected.
            EXPECT_EQ (hex (image.getPixelAt (91, 20)), hex (pal.controlFill));
        }
    };

    checkSelected (1);

    {
        // The inner scope removes the counter's image from the control before the next render.
        RepaintCounter repaints (modes);
        processor.setPlain ("mode", 2.0f);
        EXPECT_GE (repaints.count, 1);
    }

    checkSelected (2);
    processor.setPlain ("mode", 0.0f);
    checkSelected (0);
}
