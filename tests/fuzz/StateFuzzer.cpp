// libFuzzer target: arbitrary bytes handed to setStateInformation, as a host restoring a damaged project would.
#include "FuzzSupport.h"
#include "engine/XmlInputGuard.h"

namespace
{
// Whether the framework's reader would find a document in the block (within the nesting guard's limit, past which
// the reader itself would not survive).
bool isReadable (const uint8_t* data, size_t size)
{
    if (size <= 8 || size > (size_t)std::numeric_limits<int>::max() ||
        juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return false;
    const auto length = (int)juce::ByteOrder::littleEndianInt (data + 4);
    if (length <= 0)
        return false;
    const auto textSize = (size_t)juce::jmin ((int)size - 8, length);
    return isXmlInputSafe ((const char*)data + 8, textSize) &&
           juce::parseXML (juce::String::fromUTF8 ((const char*)data + 8, (int)textSize)) != nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    processor.presets.currentName = "Before";
    const auto before = fuzzsupport::values (processor);

    processor.setStateInformation (data, (int)juce::jmin (size, (size_t)std::numeric_limits<int>::max()));

    fuzzsupport::requireLegalValues (processor);
    // A block the reader refuses must leave everything as it was.
    if (!isReadable (data, size) &&
        (processor.presets.currentName != "Before" || fuzzsupport::values (processor) != before))
        std::abort();

    // Whatever was restored must save again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
