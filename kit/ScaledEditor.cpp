// Scaled editor base and the window-size file.
#include "ScaledEditor.h"

#include "Theme.h"

#include <limits>

namespace zuna
{

namespace
{
constexpr const char* windowSizeFileName = "window_ZUNA-ORVEL.txt";

// Leading integer of already trimmed text: optional sign, then digits up to the first other
// character; no digits gives 0, and values beyond 32 bits saturate instead of wrapping.
int parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // One more than the largest int, because the negative range reaches one further: the magnitude
    // 2147483648 is valid after a minus sign. Limiting at every digit also keeps the 64-bit
    // product from overflowing on a long run of digits.
    constexpr auto limit = static_cast<juce::int64> (std::numeric_limits<int>::max()) + 1;
    juce::int64 value = 0;

    for (; p.isDigit(); ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        return static_cast<int> (-value);

    return static_cast<int> (juce::jmin (value, static_cast<juce::int64> (std::numeric_limits<int>::max())));
}

// A width outside the limits is replaced by the default, not moved to the nearest limit: a stored
// 500 opens at 1100, not at 660. Text without a leading number parses as 0 and so takes the same
// path.
int readStoredWidth()
{
    const auto file = getWindowSizeFile();
    if (!file.existsAsFile())
        return ScaledEditor::defaultWidth;

    const auto width = parseLeadingInt (file.loadFileAsString().trim());
    if (width < ScaledEditor::minWidth || width > ScaledEditor::maxWidth)
        return ScaledEditor::defaultWidth;

    return width;
}
} // namespace

juce::File getWindowSizeFile()
{
    return getSettingsFolder().getChildFile (windowSizeFileName);
}

ScaledEditor::ScaledEditor (juce::AudioProcessor& owner) : juce::AudioProcessorEditor (owner)
{
    applyPalette (lookAndFeel);
    readThemeFile();
    // Applied again because reading the file may have changed the theme flag since the first call.
    applyPalette (lookAndFeel);
    setLookAndFeel (&lookAndFeel);
}

// The timer stops first so that no tick runs during teardown, and a width still waiting for its
// countdown is written while the component still has its size. The look-and-feel is detached last
// because that member is destroyed before the component base class that refers to it.
ScaledEditor::~ScaledEditor()
{
    stopTimer();
    flushWidthSave();
    setLookAndFeel (nullptr);
}

// The order matters: content is set before the size so that resized() can lay it out, and
// sizeRestored is set after it so that restoring the width does not schedule a save of the same
// width.
void ScaledEditor::setContent (juce::Component& component)
{
    content = &component;
    addAndMakeVisible (component);

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    if (auto* bounds = getConstrainer())
        bounds->setFixedAspectRatio (static_cast<double> (designWidth) / static_cast<double> (designHeight));

    const auto width = readStoredWidth();
    // Derives the height from the design's proportions: a width of 1320 gives 1320 * 700 / 1100 =
    // 840.
    const auto height = juce::roundToInt (static_cast<float> (width) * static_cast<float> (designHeight) /
                                          static_cast<float> (designWidth));
    setSize (width, height);

    sizeRestored = true;
    startTimer (timerIntervalMs);
}

void ScaledEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette().windowBackground);
}

void ScaledEditor::resized()
{
    if (content == nullptr)
        return;

    // The content keeps its design bounds at every window size and only the transform changes: a
    // window 1650 wide shows it at a scale of 1.5. The height plays no part in the scale, which
    // relies on the fixed aspect ratio.
    content->setBounds (0, 0, designWidth, designHeight);
    content->setTransform (
        juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (designWidth)));

    if (sizeRestored)
    {
        widthSavePending = true;
        // Each resize restarts the countdown, so a continuous drag is written once, 30 ticks of 33
        // ms (about a second) after its last change.
        widthSaveCountdown = widthSaveDelayTicks;
    }
}

void ScaledEditor::timerCallback()
{
    timerTick();

    if (widthSavePending && widthSaveCountdown > 0)
    {
        if (--widthSaveCountdown == 0)
        {
            writeWidth();
            widthSavePending = false;
        }
    }
}

// Clearing the flag makes a second call do nothing, so the base destructor can flush again after a
// derived one has done so.
void ScaledEditor::flushWidthSave()
{
    if (!widthSavePending)
        return;

    writeWidth();
    widthSavePending = false;
}

void ScaledEditor::writeWidth()
{
    getWindowSizeFile().replaceWithText (juce::String (getWidth()));
}

} // namespace zuna
