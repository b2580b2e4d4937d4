// Shared helpers of the editor tests: rendering with the software renderer, repaint and parameter-event
// recorders, synthetic clicks, running the message loop, and a guard for the process-wide look state.
#pragma once

#include "editor/OrvelContent.h"
#include "editor/OrvelEditor.h"
#include "engine/OrvelProcessor.h"
#include "kit/Theme.h"
#include "support/MenuWindows.h"
#include "support/MessageLoop.h"
#include "support/SameImage.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace editortest
{

// Paints a component and its children at their own size onto an opaque background.
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

using testsupport::sameImage;

// Largest difference of the red, green and blue channels.
inline int rgbDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

// Counts repaint requests of one component without a window: a component with a cached image hands
// every repaint of itself to that image first. Installing one repaints the component (and its parents).
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c)
    {
        component.setCachedComponentImage (new CountingImage (count));
        count = 0;
    }
    ~RepaintCounter()
    {
        component.setCachedComponentImage (nullptr);
    }

    int count = 0;

private:
    struct CountingImage : juce::CachedComponentImage
    {
        explicit CountingImage (int& c) : counter (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++counter;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++counter;
            return true;
        }
        void releaseResources() override {}
        int& counter;
    };

    juce::Component& component;
};

// What the processor told its listeners (the host's view): value changes and gesture starts and ends.
class HostRecorder : private juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p)
    {
        processor.addListener (this);
    }
    ~HostRecorder() override
    {
        processor.removeListener (this);
    }

    int valueChanges = 0;
    int gestureBegins = 0;
    int gestureEnds = 0;
    juce::Array<int> changedIndexes;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++valueChanges;
        changedIndexes.add (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        ++gestureBegins;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
    {
        ++gestureEnds;
    }

    juce::AudioProcessor& processor;
};

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<int> position)
{
    const auto p = position.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &target,
                             &target, now, p, now, 1, false);
}

// A press and release in the middle of the component, delivered straight to it.
inline void click (juce::Component& target)
{
    const auto centre = target.getLocalBounds().getCentre();
    target.mouseDown (mouseEvent (target, centre));
    target.mouseUp (mouseEvent (target, centre));
}

using testloop::deliverPending;
using testloop::pumpUntil;
using testmenus::deletedByTheFramework;
using testmenus::menuWindows;

inline float plainValue (OrvelProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

inline void setPlainValue (OrvelProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The preset box as it shows `name`: a box of the same size painted with that name.
inline bool presetBoxShows (zuna::PresetBox& box, const juce::String& name)
{
    zuna::PresetBox reference;
    reference.setBounds (box.getLocalBounds());
    reference.setName (name);
    return sameImage (render (box), render (reference));
}

// Each test starts dark with the kit's start accents and no remembered theme or width, and leaves it so.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset();
        juce::PopupMenu::dismissAllActiveMenus();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().onDesktop == 0; })) << "a closed menu was never deleted";
        reset();
    }

    static void reset()
    {
        zuna::lightTheme.store (false);
        zuna::accents() = {juce::Colour (0xFF24C9FF), juce::Colour (0xFFB46BFF)};
        zuna::getThemeFile().deleteFile();
        zuna::getWindowSizeFile().deleteFile();
    }
};

// Shows the editor in a window of its own, as a host does.
struct ShownEditor
{
    explicit ShownEditor (OrvelProcessor& processor) : editor (processor.createEditor())
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    OrvelContent& content()
    {
        return dynamic_cast<OrvelEditor&> (*editor).getContent();
    }
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

inline juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Tests of the windows the editor opens: a processor of their own, and no dialog left open afterwards.
class DialogTest : public EditorTest
{
protected:
    void TearDown() override
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        deliverPending();
        EditorTest::TearDown();
    }

    // Opens the save dialog as the user does: the preset menu, then its last item but one.
    static juce::Component::SafePointer<juce::AlertWindow> openSaveDialog (OrvelContent& content)
    {
        click (content.header.presetBox);
        const juce::Component::SafePointer<juce::Component> menu (menuWindows().first);
        if (menu == nullptr)
            return nullptr;
        menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpUntil ([] { return openDialog() != nullptr; });
        return openDialog();
    }

    OrvelProcessor processor;
};

} // namespace editortest
