// Base class for an editor laid out once in a fixed 1100 x 700 design and shown scaled to the
// window's width. Owns the look-and-feel, reads the remembered theme, keeps the window resizable at
// the design's aspect ratio, remembers the width, and runs the editor's one 33 ms timer.
#pragma once

#include "LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zuna
{

// settings folder / "window_ZUNA-ORVEL.txt"; creates the folder, never the file.
juce::File getWindowSizeFile();

class ScaledEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int designWidth = 1100;
    static constexpr int designHeight = 700;
    static constexpr int minWidth = 660;
    static constexpr int minHeight = 420;
    static constexpr int maxWidth = 1760;
    static constexpr int maxHeight = 1120;
    static constexpr int defaultWidth = 1100;
    static constexpr int timerIntervalMs = 33;
    static constexpr int widthSaveDelayTicks = 30;

    explicit ScaledEditor (juce::AudioProcessor& owner);
    ~ScaledEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Per-tick work of the derived editor; runs before the width-save countdown of the same tick.
    virtual void timerTick() {}

    void timerCallback() override;

protected:
    // Shows `component` (still owned by the caller) scaled, sizes the window from the stored width
    // and starts the timer. Call once, after the content is built.
    void setContent (juce::Component& component);

    // Writes a pending width now. Derived destructors call it before destroying their content.
    void flushWidthSave();

    zuna::LookAndFeel lookAndFeel;
    juce::Component* content = nullptr;
    bool sizeRestored = false;
    bool widthSavePending = false;
    int widthSaveCountdown = 0;

private:
    void writeWidth();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};

} // namespace zuna
