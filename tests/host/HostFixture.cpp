/*
 * Opens the built bundle as a fresh instance for every test, prepares it on request, and takes
 * saved state blocks apart and puts them together again. SetUp registers the VST3 format first,
 * because openInstance creates the plug-in through that manager. The two state functions at the
 * end share the helpers above them: one unwraps the XML and base64, the other measures the
 * trailer, so both agree on where the plug-in's bytes end.
 */
#include "HostFixture.h"

void HostFixture::SetUp()
{
    formats.addFormat (new juce::VST3PluginFormat());
    plugin = openInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
}

std::unique_ptr<juce::AudioPluginInstance> HostFixture::openInstance (double sampleRate, int blockSize)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, ZUNA_VST3_BUNDLE);
    // Exactly one description is required, which also makes found[0] below a valid index.
    if (found.size() != 1)
    {
        ADD_FAILURE() << "bundle " << ZUNA_VST3_BUNDLE << " holds " << found.size() << " plug-ins";
        return nullptr;
    }

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << error;
    return instance;
}

void HostFixture::TearDown()
{
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no plug-in to
    // release. The message loop is drained last, for messages still queued once the instance is
    // gone.
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
    testloop::deliverPending();
}

testing::AssertionResult HostFixture::latencyReaches (int samples)
{
    if (testloop::pumpUntil ([&] { return plugin->getLatencySamples() == samples; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the host sees a latency of " << plugin->getLatencySamples()
                                       << " samples, not " << samples;
}

void HostFixture::prepare (const juce::AudioChannelSet& set, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // A refused layout ends this function only, before the plug-in is prepared; the calling test
    // goes on with the failure recorded.
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
}

namespace
{
constexpr const char* juceTrailerId = "JUCEPrivateData";

// The trailer: 8 zero bytes, the wrapper's data, the data's size in 8 bytes and the identifier. Its length, 0 when
// there is none.
size_t juceTrailerLength (const juce::MemoryBlock& component)
{
    const auto idLength = std::strlen (juceTrailerId);
    const auto size = component.getSize();
    // The identifier has 15 characters, so anything under 31 bytes cannot hold a trailer. The size
    // is tested first, which keeps the subtraction in the comparison inside the block.
    if (size < idLength + 16 ||
        std::memcmp (static_cast<const char*> (component.getData()) + size - idLength, juceTrailerId, idLength) != 0)
        return 0;
    juce::uint64 dataSize = 0;
    std::memcpy (&dataSize, static_cast<const char*> (component.getData()) + size - idLength - 8, 8);
    // With 20 bytes of wrapper data this gives 20 + 16 + 15 = 51. A stored size that reaches
    // beyond the block counts as no trailer.
    const auto length = (size_t)dataSize + 16 + idLength;
    return length <= size ? length : 0;
}

// Empty when the block is not JUCE's binary XML or has no IComponent element; pluginBytesOf then
// returns an empty block too, since the trailer length of nothing is 0.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostBlock)
{
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int)hostBlock.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}
} // namespace

juce::MemoryBlock pluginBytesOf (const juce::MemoryBlock& hostBlock)
{
    auto component = componentState (hostBlock);
    component.setSize (component.getSize() - juceTrailerLength (component));
    return component;
}

juce::MemoryBlock withPluginBytes (const juce::MemoryBlock& hostBlock, const juce::MemoryBlock& pluginBytes)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int)hostBlock.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return hostBlock;
    const auto component = componentState (hostBlock);
    const auto trailer = juceTrailerLength (component);
    juce::MemoryBlock bytes (pluginBytes);
    // The size inside the trailer counts the wrapper's data, not the plug-in's bytes, so the
    // trailer stays right whatever length the new bytes have.
    bytes.append (static_cast<const char*> (component.getData()) + component.getSize() - trailer, trailer);
    auto* child = xml->getChildByName ("IComponent");
    // getAllSubText joins all the text of an element, so old text left here would be read together
    // with the new.
    child->deleteAllTextElements();
    child->addTextElement (bytes.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
