// Shared helpers of the S-zone display tests: a processor with a display of the layout's size, and
// synthetic mouse events in the display's own coordinates.
#pragma once

#include "editor/OrvelScreen.h"
#include "editor/ParamAccess.h"
#include "engine/OrvelProcessor.h"
#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace screentest
{
constexpr int layoutWidth = 698;
constexpr int layoutHeight = 318;

// The plug-in's accents, as its editor sets them.
inline void usePluginAccents()
{
    zuna::accents().main = juce::Colour (0xFFFF5FA2);
    zuna::accents().second = juce::Colour (0xFFB46BFF);
}

struct ScreenFixture
{
    ScreenFixture()
    {
        usePluginAccents();
        screen = std::make_unique<OrvelScreen> (processor);
        screen->setSize (layoutWidth, layoutHeight);
    }

    float param (const char* id) const
    {
        return getParamById (processor.apvts, id);
    }

    OrvelProcessor processor;
    std::unique_ptr<OrvelScreen> screen;
};

inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                      juce::ModifierKeys modifiers, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, 1, dragged);
}

// One press, a series of drag positions and a release, all at the press's y unless given.
inline void dragOn (juce::Component& c, juce::Point<float> press, std::initializer_list<juce::Point<float>> moves,
                    juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    c.mouseDown (mouseEventAt (c, press, press, buttons, false));
    juce::Point<float> last = press;
    for (const auto& p : moves)
    {
        c.mouseDrag (mouseEventAt (c, p, press, buttons, true));
        last = p;
    }
    c.mouseUp (mouseEventAt (c, last, press, juce::ModifierKeys(), moves.size() > 0));
}
} // namespace screentest
