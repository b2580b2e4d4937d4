// A host that shows the plug-in's editor on the screen, in a theme of the test's choosing, for tests that work it
// with real input through the X server and read the screen back.
#pragma once

#include "HostFixture.h"
#include "ScreenLook.h"

class HostScreenFixture : public HostFixture
{
protected:
    void SetUp() override;

    // The theme the plug-in reads when its editor opens.
    static void useTheme (const char* theme);

    static juce::File documents();
    static juce::File presetsFolder();

    // The host's window for the plug-in's view, on the desktop, once the plug-in's view in it is viewable.
    std::unique_ptr<juce::AudioProcessorEditor> openEditor();

    // Header controls' centres on the screen.
    static juce::Point<int> presetBox (juce::Component& editor);
    static juce::Point<int> gear (juce::Component& editor);
};
