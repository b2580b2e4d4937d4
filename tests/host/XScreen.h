// The X server as display tests see it: its windows (through xwininfo), its input focus and real input (through
// xdotool), and the screen read back (through ImageMagick's import). A plug-in's components live in its own copy of
// the framework, so its windows are known only by their X ids, names and places.
#pragma once

#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace xscreen
{
// Runs a command to its end; its standard output.
juce::String run (const juce::StringArray& command);

// The tools this needs; a failure names a missing one.
testing::AssertionResult toolsPresent();

// Delivers what the host and the plug-in have posted, within a bound, between two looks at the X server (each of
// which takes a child process).
void deliverSome();

template <typename Condition> bool waitUntil (Condition&& done)
{
    return testloop::pumpUntil (
        [&]
        {
            deliverSome();
            return done();
        });
}

//==============================================================================
// One X window of `xwininfo -root -tree`: the framework names a top-level window after its component (a popup
// menu's window is "menu", an alert window's is its title); the host's own windows and the plug-in's view have none.
struct XWindow
{
    juce::String id, name, parent;
    juce::Rectangle<int> area; // on the screen
    bool hasChildren = false;
};

// A window's id as xwininfo writes it.
juce::String xId (void* nativeHandle);
juce::String xIdOf (juce::Component& topLevel);

std::vector<XWindow> xWindows();
std::optional<XWindow> windowWithId (const juce::String& id);
bool isViewable (const juce::String& id);
bool exists (const juce::String& id);
bool waitUntilGone (const juce::String& id);
std::optional<XWindow> viewableWindowNamed (const juce::String& name);

// The plug-in's view inside the host's window: a window without children below the host's, as large as it.
std::optional<XWindow> pluginView (juce::Component& hostWindow);

// The window that holds the X input focus, exactly (not the top-level window holding it); empty when none does.
juce::String inputFocus();

//==============================================================================
// Real input through the X server, to whatever window the server sends it to.
void xdotool (const juce::StringArray& arguments);
void clickAt (juce::Point<int> screenPosition);
// A key sent to one window, wherever the input focus is.
void pressKey (const XWindow& window, const juce::String& key);

//==============================================================================
// "bare" without a window manager, else the window manager's name.
juce::String desktopName();

// Where the screens read are kept: host_look_shots/ beside the test binary, in a folder named after the window
// manager ("bare" without one).
juce::File shotsFolder();

// The whole screen, saved as a PNG under `name` and read back.
juce::Image captureScreen (const juce::String& name);
} // namespace xscreen
