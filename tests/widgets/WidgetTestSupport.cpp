// Fixtures shared by the widget tests.
#include "WidgetTestSupport.h"

#include "kit/Theme.h"

namespace widgettest
{

namespace
{
// One parameter for each kind of control: stepped float, choice, on/off and a plain 0 to 1 float.
// Tests address them by the ids given here.
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The value moves in steps of 0.1 but its text is rounded to whole percent, so 57.6 reads "58
    // %".
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{"amount", 1}, "Smooth", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 58.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float v, int) { return juce::String (juce::roundToInt (v)) + " %"; })));
    // The default is an index, so this starts on "SPLIT"; the plain values are 0, 1 and 2.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"mode", 1}, "Mode",
                                                              juce::StringArray{"WIDE", "SPLIT", "SOFT"}, 1));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"listen", 1}, "Listen S", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"unit", 1}, "Unit",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    return layout;
}
} // namespace

TestProcessor::TestProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())),
      apvts (*this, nullptr, "WIDGETTEST", makeLayout())
{
}

// Takes the value in the parameter's own units, as the host call wants 0 to 1: 25 for "amount" is
// sent as 0.25, and 2 for "mode" as 1.0. The id must be one from the layout. No gesture is opened,
// so a recorder listening meanwhile sees a change outside any gesture.
void TestProcessor::setPlain (const juce::String& id, float plainValue)
{
    auto* parameter = apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float TestProcessor::getPlain (const juce::String& id)
{
    auto* parameter = apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Keeps a reference and listens until destroyed, so the parameter must outlive the recorder.
GestureRecorder::GestureRecorder (juce::RangedAudioParameter& p) : parameter (p)
{
    parameter.addListener (this);
}

GestureRecorder::~GestureRecorder()
{
    parameter.removeListener (this);
}

void GestureRecorder::parameterValueChanged (int, float newValue)
{
    // Stored in plain units, so tests compare with 58 rather than 0.58.
    events.push_back ({Event::value, parameter.convertFrom0to1 (newValue)});
}

void GestureRecorder::parameterGestureChanged (int, bool starting)
{
    events.push_back ({starting ? Event::begin : Event::end, 0.0f});
}

int GestureRecorder::count (Event::Type type) const
{
    return static_cast<int> (
        std::count_if (events.begin(), events.end(), [type] (const Event& e) { return e.type == type; }));
}

// Counts outermost gestures that hold at least one value: begin, value, begin, end, value, end
// gives 1, while begin, end gives 0.
int GestureRecorder::gesturesWithChanges() const
{
    int depth = 0, result = 0;
    bool changed = false;

    for (const auto& e : events)
    {
        // The depth must step on every begin, nested ones too; only the outermost clears the flag,
        // which also drops a value that came before the gesture.
        if (e.type == Event::begin && depth++ == 0)
            changed = false;
        else if (e.type == Event::value)
            changed = true;
        else if (e.type == Event::end && --depth == 0 && changed)
            ++result;
    }

    return result;
}

// True when each value lies within an open gesture and every begin has its end. Begin, value alone
// fails with depth 1 left over; an empty record passes, so check the counts as well.
bool GestureRecorder::changesInsideGestures() const
{
    int depth = 0;

    for (const auto& e : events)
    {
        if (e.type == Event::begin)
            ++depth;
        else if (e.type == Event::end)
            --depth;
        else if (depth <= 0)
            return false;

        if (depth < 0)
            return false;
    }

    return depth == 0;
}

namespace
{
// Owned by the component once installed; reports to the counter instead of caching anything.
class CountingImage : public juce::CachedComponentImage
{
public:
    explicit CountingImage (int& target) : count (target) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Returning false tells the component that the repaint is dealt with, so it goes no
        // further up to the parent or window.
        return ++count, false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        return ++count, false;
    }
    void releaseResources() override {}

private:
    int& count;
};
} // namespace

RepaintCounter::RepaintCounter (juce::Component& c) : component (c)
{
    // A hidden component drops its repaints before they reach the cached image, so nothing would
    // be counted.
    component.setVisible (true);
    component.setCachedComponentImage (new CountingImage (count));
    // Installing the image itself triggers a repaint; the count starts after it.
    count = 0;
}

RepaintCounter::~RepaintCounter()
{
    // Deletes the image, which refers to this object's count, so the component must still exist
    // here.
    component.setCachedComponentImage (nullptr);
}

void WidgetTest::SetUp()
{
    zuna::lightTheme.store (false);
    zuna::accents() = {juce::Colour (0xFF24C9FF), juce::Colour (0xFFB46BFF)};
}

void WidgetTest::TearDown()
{
    // Theme and accents are global, so a test that switched to light would otherwise change
    // whatever runs after it.
    SetUp();
}

// The press position equals the current one and the event is marked as not dragged.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<int> position, juce::ModifierKeys mods, int clicks)
{
    const auto pos = position.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, pos, now, clicks, false);
}

void click (juce::Component& target, juce::Point<int> position)
{
    target.mouseDown (mouseEvent (target, position));
    release (target, position);
}

void release (juce::Component& target, juce::Point<int> position)
{
    target.mouseUp (mouseEvent (target, position, juce::ModifierKeys()));
}

// Draws the component with its children, ignoring its own alpha, over a filled background that the
// ink searches can compare against.
juce::Image render (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

// Calls paint() alone, leaving out children and anything drawn over them.
juce::Image renderOwnPaint (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    component.paint (g);
    return image;
}

// The span from the first to the last row with a differing pixel, end exclusive: ink in rows 132
// and 145 gives 132 to 146, gaps included. Without ink the range is empty.
juce::Range<int> inkRows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int first = -1, last = -1;
    // Pixels outside the image read as transparent, which would count as ink on an opaque
    // background.
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int first = -1, last = -1;
    area = area.getIntersection (image.getBounds());

    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (image.getPixelAt (x, y) != background)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

// The tolerance is inclusive and applies to each channel separately, alpha too: with 2, 100
// matches 102 but not 103.
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    const auto near = [tolerance] (int p, int q) { return std::abs (p - q) <= tolerance; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) &&
           near (a.getBlue(), b.getBlue());
}

} // namespace widgettest
