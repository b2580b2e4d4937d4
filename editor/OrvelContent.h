// The component that holds the plug-in's whole user interface in the 1100 x 700 design space: header,
// S-zone display, reduction readout, knobs, mode switch, toggles and meters, the painted background,
// cards and footer, the meter ballistics run by the editor's tick, and the header's handlers.
#pragma once

#include "editor/OrvelScreen.h"
#include "editor/SGlyph.h"
#include "kit/Header.h"
#include "kit/Knob.h"
#include "kit/Meter.h"
#include "kit/OpenMenus.h"
#include "kit/Segmented.h"
#include "kit/Toggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class OrvelProcessor;

// The maker's web page, fixed when the deliverable is built; the editor menu shows its host name.
extern const char* const makerWebAddress;

class OrvelContent : public juce::Component
{
public:
    // Meter ballistics, per tick of the editor's timer.
    static constexpr float levelRelease = 0.86f;
    static constexpr int peakHoldTicks = 45;
    static constexpr float peakHoldFall = 0.9f;
    static constexpr float meterFloorDb = -60.0f;
    static constexpr float reductionRelease = 0.85f;
    static constexpr float reductionMeterScaleDb = 24.0f;
    // The readout scales by "range", but never by less than this.
    static constexpr float minReadoutRangeDb = 1.0f;
    static constexpr float readoutLevelStep = 0.01f;
    static constexpr float readoutValueStepDb = 0.05f;

    // Editor menu result ids.
    static constexpr int resetSZoneItem = 1;
    static constexpr int visitMakerItem = 5;
    // The reset band: the defaults of "freq" and "width".
    static constexpr float resetFrequencyHz = 7100.0f;
    static constexpr float resetWidthOctaves = 0.9f;

    OrvelContent (OrvelProcessor& processor, std::function<void()> onThemeChanged);
    ~OrvelContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Carries what the audio side published since the last tick into the display, readout and meters, and a new
    // current preset name into the preset box.
    void tick();

    static juce::String smoothValueText (float value);
    static juce::String frequencyValueText (float value);
    static juce::String rangeValueText (float value);
    static juce::String speedValueText (float value);
    static juce::String mixValueText (float value);

    // Handlers behind the header's controls. Menus return at once; their results arrive later.
    void openPresetMenu();
    void selectPreviousPreset();
    void selectNextPreset();
    void showEditorMenu();
    void refreshPresetBox();
    void handleEditorMenuResult (int resultId);

    // The editor menu's items ("Reset S-zone (7.1 kHz)", a separator, "Visit " + host).
    static juce::PopupMenu buildEditorMenu();
    // Completions handed to the menus: they reach this content only while it still exists.
    std::function<void (int)> makeEditorMenuCompletion();
    std::function<void()> makePresetChangedCompletion();

    OrvelProcessor& processor;
    zuna::Header header;
    OrvelScreen screen;
    SGlyph glyph;
    zuna::Knob smoothKnob;
    zuna::Knob frequencyKnob;
    zuna::Knob rangeKnob;
    zuna::Knob speedKnob;
    zuna::Knob mixKnob;
    zuna::Segmented modeSwitch;
    zuna::Toggle listenToggle;
    zuna::Toggle autoThrToggle;
    zuna::Toggle linkToggle;
    zuna::Meter inMeter;
    zuna::Meter grMeter;
    zuna::Meter outMeter;

    // Meter ballistics state; only tick() changes it.
    float inLevel = 0.0f;
    float outLevel = 0.0f;
    float inPeakHold = 0.0f;
    float outPeakHold = 0.0f;
    float grDisplay = 0.0f;
    int inHoldTicks = 0;
    int outHoldTicks = 0;

private:
    // The current name's change count when the preset box last took the name.
    std::uint32_t shownNameChanges = 0;

    // The preset menu and the editor menu while open; they go with the content.
    zuna::OpenMenus menus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelContent)
};
