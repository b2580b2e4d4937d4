// The processor's host interface: layouts, latency, tail, MIDI flags and programs.
#include "engine/OrvelProcessor.h"
#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// The tests act as a host would: they ask about bus layouts, prepare the processor at several
// rates and channel counts, switch programs and run one block, then read the getters and public
// members. Each test has its own processor, so nothing carries over between tests. Within a test
// the order counts, since later checks build on the rate, channel count or program set before
// them.
juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (Processor, AcceptsOnlyMatchingMonoOrStereo)
{
    OrvelProcessor processor;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Matching input and output is not enough: three channels to three are refused, and so are two
    // discrete channels, which have the count of stereo but are a different channel set. A check
    // that only compared channel counts would fail the last row.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (Processor, IdentityTailAndMidi)
{
    OrvelProcessor processor;
    EXPECT_EQ (processor.getName(), "ZUNA-ORVEL");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    // Two channels each way are the state before any host has set a layout.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (Processor, LatencyIsTheLookahead)
{
    OrvelProcessor processor;
    // The latency is already reported before the first prepareToPlay, with the figure that belongs
    // to 48 kHz.
    EXPECT_EQ (processor.getLatencySamples(), 48);

    struct Case
    {
        double rate;
        int latency;
    };
    // The latency is one millisecond in whole samples: 44.1 gives 44 and 22.05 gives 22. The same
    // processor is prepared again for each rate, going down as well as up, so a value kept from an
    // earlier prepare would show.
    for (const auto& c : { Case { 44100.0, 44 }, Case { 96000.0, 96 }, Case { 48000.0, 48 }, Case { 22050.0, 22 } })
    {
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.latency) << c.rate;
    }
}

TEST (Processor, PrepareUsesTheOutputChannelCount)
{
    OrvelProcessor processor;
    // The channel count has to be set before prepareToPlay, which is where the engine picks it up.
    // Going from mono to stereo on one instance shows that each prepare reads it again.
    processor.setPlayConfigDetails (1, 1, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.engine.numChannels, 1);

    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.engine.numChannels, 2);
}

TEST (Processor, ProgramsAreTheFactoryPresets)
{
    OrvelProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 9);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (3), "Harsh Mic");
    EXPECT_EQ (processor.getProgramName (8), "Classic Broadband");
    // Valid programs run from 0 to 8. An index just outside either end gives an empty name.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (9), "");

    processor.setCurrentProgram (3);
    EXPECT_FLOAT_EQ (processor.freqParam->load(), 7500.0f);
    EXPECT_FLOAT_EQ (processor.widthParam->load(), 1.0f);
    EXPECT_FLOAT_EQ (processor.amountParam->load(), 75.0f);
    EXPECT_FLOAT_EQ (processor.rangeParam->load(), 15.0f);
    EXPECT_FLOAT_EQ (processor.speedParam->load(), 65.0f);
    EXPECT_FLOAT_EQ (processor.modeParam->load(), 1.0f);
    // The index is worked out from the current preset name, not remembered separately, which is
    // why changing the name alone at the end of this test changes the program.
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.presets.currentName, "Harsh Mic");

    // Factory names are fixed, so a host's request to rename one leaves it as it was.
    processor.changeProgramName (3, "Renamed");
    EXPECT_EQ (processor.getProgramName (3), "Harsh Mic");

    // An index out of range is ignored: the values and the name loaded by program 3 both stay.
    processor.setCurrentProgram (9);
    processor.setCurrentProgram (-1);
    EXPECT_FLOAT_EQ (processor.freqParam->load(), 7500.0f);
    EXPECT_EQ (processor.presets.currentName, "Harsh Mic");

    // A name that is no factory preset (a user preset, say) reads as program 0.
    processor.presets.currentName = "My vocal";
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Processor, MidiPassesUntouched)
{
    OrvelProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // The event sits at sample 3 rather than 0, so a loss of its position inside the block would
    // be noticed.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    processor.processBlock (buffer, midi);
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).samplePosition, 3);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
}
