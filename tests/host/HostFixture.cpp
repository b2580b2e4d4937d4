/*
 * Finds the plug-in in its bundle, creates one instance per test and tears it down again, running
 * the message loop where the plug-in may have queued work.
 */
#include "HostFixture.h"

void HostFixture::SetUp()
{
    formats.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, ZUNA_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1) << "bundle " << ZUNA_VST3_BUNDLE;

    juce::String error;
    plugin = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
}

void HostFixture::TearDown()
{
    // SetUp can stop at an ASSERT before the plug-in exists, and TearDown still runs then.
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
    pumpMessages (50);
}

void HostFixture::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void HostFixture::prepare (const juce::AudioChannelSet& set, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    pumpMessages();
}
