// Shared fixtures for the widget tests: a small processor with a parameter store, synthetic mouse
// events, software rendering, and recorders for repaints and parameter gestures.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/SameImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace widgettest
{

// Parameters: "amount" 0..100 step 0.1 default 58, "mode" WIDE/SPLIT/SOFT default SPLIT,
// "listen" bool default off, "unit" 0..1 default 0.
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor();

    const juce::String getName() const override
    {
        return "WidgetTest";
    }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override
    {
        return 0.0;
    }
    bool acceptsMidi() const override
    {
        return false;
    }
    bool producesMidi() const override
    {
        return false;
    }
    juce::AudioProcessorEditor* createEditor() override
    {
        return nullptr;
    }
    bool hasEditor() const override
    {
        return false;
    }
    int getNumPrograms() override
    {
        return 1;
    }
    int getCurrentProgram() override
    {
        return 0;
    }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override
    {
        return {};
    }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Sets a plain value the way a host does: no gesture, on the calling thread.
    void setPlain (const juce::String& id, float plainValue);
    float getPlain (const juce::String& id);

    juce::AudioProcessorValueTreeState apvts;
};

// What a parameter reported to its listeners, in order.
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    struct Event
    {
        enum Type
        {
            begin,
            end,
            value
        } type;
        float plainValue;
    };

    explicit GestureRecorder (juce::RangedAudioParameter& parameter);
    ~GestureRecorder() override;

    int count (Event::Type type) const;
    // Number of outermost begin..end brackets that hold at least one value change.
    int gesturesWithChanges() const;
    // True when every value change happened while a gesture was open and all gestures ended.
    bool changesInsideGestures() const;
    void clear()
    {
        events.clear();
    }

    std::vector<Event> events;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::RangedAudioParameter& parameter;
};

// Counts repaint requests of one component without needing a window: the framework hands every
// repaint of a component with a cached image to that image first. Must not outlive the component.
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& component);
    ~RepaintCounter();

    int count = 0;

private:
    juce::Component& component;
};

// Puts the theme flag and accents back to the process start values around each test.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<int> position,
                             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1);
// mouseDown then mouseUp at the same position, straight to the component.
void click (juce::Component& target, juce::Point<int> position);
void release (juce::Component& target, juce::Point<int> position);

// Renders a component (and its children) onto an opaque background in the software renderer.
juce::Image render (juce::Component& component, juce::Colour background);
// Renders only the component's own paint routine, without its children.
juce::Image renderOwnPaint (juce::Component& component, juce::Colour background);

using testsupport::sameImage;
// Rows (or columns) in which some pixel of the area differs from the background colour.
juce::Range<int> inkRows (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 1);

} // namespace widgettest
