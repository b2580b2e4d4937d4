// Normalised values no host should send (not numbers, infinities, far outside 0..1), sent the way a VST3 wrapper
// passes them on: through setValueNotifyingHost of the parameter.
#include "engine/OrvelProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One block of a loud tone through the processor; true when every output sample is a number.
bool processesToFiniteOutput (OrvelProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.8f * std::sin (0.9f * (float)i));
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}
} // namespace

TEST (HostileValues, NotANumberLeavesEveryParameterAtItsValue)
{
    OrvelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    for (auto* parameter : processor.getParameters())
    {
        parameter->setValueNotifyingHost (0.25f);
        // Read back instead of assuming 0.25, as a parameter may round to a step. The exact
        // comparison below also fails if not-a-number was stored, since that equals nothing.
        const float before = parameter->getValue();
        parameter->setValueNotifyingHost (notANumber);
        EXPECT_EQ (parameter->getValue(), before) << parameter->getName (100);
    }
    for (auto* raw :
         {processor.freqParam, processor.widthParam, processor.amountParam, processor.rangeParam, processor.speedParam,
          processor.mixParam, processor.modeParam, processor.listenParam, processor.autoThrParam, processor.linkParam})
        EXPECT_TRUE (std::isfinite (raw->load()));
    EXPECT_TRUE (processesToFiniteOutput (processor));

    // The state saved afterwards restores.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Moves freq away from the saved value, so a restore that did nothing would fail the next
    // check.
    processor.apvts.getParameter ("freq")->setValueNotifyingHost (1.0f);
    processor.setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_NEAR (processor.freqParam->load(), processor.apvts.getParameter ("freq")->convertFrom0to1 (0.25f), 0.5f);
}

TEST (HostileValues, OutOfRangeValuesEndAtTheNearestEnd)
{
    OrvelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    struct Case
    {
        float sent, expected;
    };
    // The last case leaves every parameter at 1, so the audio check after the loops runs with all
    // of them at their upper end.
    for (const auto c : {Case{-1.0f, 0.0f}, Case{2.0f, 1.0f}, Case{inf, 1.0f}, Case{-inf, 0.0f}, Case{1.0e9f, 1.0f}})
        for (auto* parameter : processor.getParameters())
        {
            parameter->setValueNotifyingHost (c.sent);
            EXPECT_EQ (parameter->getValue(), c.expected) << parameter->getName (100) << " sent " << c.sent;
        }
    EXPECT_TRUE (processesToFiniteOutput (processor));
}

TEST (HostileValues, EditorDrawsAfterHostileValues)
{
    OrvelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    for (const float value : {notANumber, inf, -inf, 7.0f, -7.0f})
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (value);
        EXPECT_TRUE (processesToFiniteOutput (processor));
        // Attachments update their widgets in messages of their own; the display takes the values on a tick.
        testloop::deliverPending();
        dynamic_cast<juce::Timer&> (*editor).timerCallback();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (image.isValid());
    }
}

// A restored block with values outside the ranges or between the steps: the parameters take the nearest legal
// values, and the next save says so, whatever the parameters held before the restore.
TEST (HostileValues, SavedStateHoldsTheValuesTheParametersTookFromARestore)
{
    OrvelProcessor processor;
    // The restored -1 is limited to 0, which autoThr then already holds. The parameter sees no
    // change, yet the save must still say 0 and not repeat the -1 from the block.
    processor.apvts.getParameter ("autoThr")->setValueNotifyingHost (0.0f);

    // One value below its range, one between steps and two above: -1 becomes 0, 7100.4 becomes
    // 7100, 7 becomes 2 and 1e38 becomes 24.
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZUNAORVEL preset=\"Odd\">"
                             "<PARAM id=\"autoThr\" value=\"-1\"/><PARAM id=\"freq\" value=\"7100.4\"/>"
                             "<PARAM id=\"mode\" value=\"7\"/><PARAM id=\"range\" value=\"1e38\"/></ZUNAORVEL>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    processor.setStateInformation (block.getData(), (int)block.getSize());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize());
    ASSERT_NE (state, nullptr);
    const auto valueOf = [&] (const char* id)
    { return state->getChildByAttribute ("id", id)->getDoubleAttribute ("value"); };
    EXPECT_EQ (valueOf ("autoThr"), 0.0);
    EXPECT_EQ (valueOf ("freq"), 7100.0);
    EXPECT_EQ (valueOf ("mode"), 2.0);
    EXPECT_EQ (valueOf ("range"), 24.0);
    // The live values are checked as well as the saved text, so the two cannot disagree unnoticed.
    EXPECT_EQ (processor.autoThrParam->load(), 0.0f);
    EXPECT_EQ (processor.freqParam->load(), 7100.0f);
    EXPECT_EQ (processor.modeParam->load(), 2.0f);
    EXPECT_EQ (processor.rangeParam->load(), 24.0f);
}
