// The kit's process-wide look state: the dark and light palettes, the theme flag, the accent pair,
// and the settings folder with the theme file that remembers the chosen theme between runs.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace zuna
{

// Thirteen colour roles of one theme. Every role is opaque except grid.
struct Palette
{
    juce::Colour text;
    juce::Colour textDim;
    juce::Colour textFaint;
    juce::Colour outline;
    juce::Colour cardTop;
    juce::Colour cardBottom;
    juce::Colour screenBackground;
    juce::Colour grid;
    juce::Colour toggleOff;
    juce::Colour controlFill;
    juce::Colour windowBackground;
    juce::Colour knobTick;
    juce::Colour knobTrack;
};

// The two colours behind every accent gradient: main starts it, second ends it.
struct Accents
{
    juce::Colour main;
    juce::Colour second;
};

// True selects the light palette. Shared by every editor in the process; dark at start.
inline std::atomic<bool> lightTheme{false};

// The palette of the current theme; take it once per paint.
const Palette& palette();

// The process's one accent pair; starts as 0xFF24C9FF / 0xFFB46BFF, editors may overwrite it.
Accents& accents();

// Documents/Pelmora/ZUNA, created if missing on every call.
juce::File getSettingsFolder();

// settings folder / "theme.txt"
juce::File getThemeFile();

// When the theme file exists, sets lightTheme to whether it holds "light" (any case, white space
// trimmed); otherwise leaves the flag alone.
void readThemeFile();

// Replaces the theme file with "light" or "dark" from the current flag.
void writeThemeFile();

} // namespace zuna
