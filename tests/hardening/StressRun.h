// A hostile host for any juce::AudioProcessor: one thread processes blocks of random sizes while others automate
// parameters with random and out-of-range values, switch programs and save and restore (also corrupted) state, and
// the calling thread, the message thread, opens and closes the editor and changes the layout and sample rate
// between blocks. Seeded and bounded in time, so a failure replays with the same seed.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace stress
{
// The largest gain of the de-esser's band filters for any signal: the sum of the magnitudes of their impulse
// responses (reached by the soft band, whose step response rises to half of it and falls back). Measured on the
// engine by the BandChange tests.
inline constexpr float largestBandGain = 1.6f;

// The largest output peak the processor makes, in peaks of its input since it was prepared. The output is the
// delayed input less at most the band (WIDE only lowers it), and the band filter makes at most largestBandGain
// input peaks of any signal. When the band changes the filters carry their outputs on, and a widening scales their
// states down so that a held resonance carries on at its level; that moves the low-pass state by at most the lows
// it held, one input peak, which comes out as at most one step response (half the largest gain) and dies away.
// Bursts from states kept as they were go well beyond: 4.4 input peaks for a widening over a held tone, up to 20
// for a resonance.
inline constexpr float outputPeakBound = 1.0f + 1.5f * largestBandGain;

struct Settings
{
    juce::int64 seed = 1;
    double seconds = 5.0;
    int maxBlockSize = 4096;
    bool openEditors = true;
    // On the desktop (a real window), or painted into an image on every turn of the message loop. Windows of one
    // process take the pointer's focus from the windows of tests running beside it on the same display.
    bool editorsOnDesktop = true;
};

// Where the plug-in's own state bytes sit inside what getStateInformation returns. A VST3 host wraps them in its
// own block; a processor driven directly returns them as they are (the default).
struct StateCodec
{
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostBlock)> pluginBytes = [] (const juce::MemoryBlock& b)
    { return b; };
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostBlock, const juce::MemoryBlock& pluginBytes)> rewrap =
        [] (const juce::MemoryBlock&, const juce::MemoryBlock& bytes) { return bytes; };
};

struct Report
{
    int blocks = 0;
    int emptyBlocks = 0;
    int prepares = 0;
    int automations = 0;
    int programChanges = 0;
    int saves = 0;
    int restores = 0;
    int corruptRestores = 0;
    int editorsOpened = 0;
    juce::StringArray failures;

    juce::String summary() const;
};

// The parameters and the preset name held in a state block of the plug-in, read the way a person would compare
// them; an empty map when the block is not a readable state.
struct StateContent
{
    std::map<juce::String, double> values;
    juce::String presetName;
    bool valid = false;
};
StateContent readStateContent (const juce::MemoryBlock& pluginBytes);

class StressRun
{
public:
    StressRun (juce::AudioProcessor& processor, Settings settings, StateCodec codec = {});

    // Runs everything and returns when every thread has stopped; call on the message thread.
    Report run();

private:
    struct Shared;
    juce::AudioProcessor& processor;
    Settings settings;
    StateCodec codec;
};
} // namespace stress
