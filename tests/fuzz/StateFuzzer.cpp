// libFuzzer target: arbitrary bytes handed to setStateInformation, as a host restoring a damaged project would.
#include "FuzzSupport.h"
#include "engine/StateFraming.h"

namespace
{
// Whether the block holds framed text that the guard passes and the framework's reader makes a document of.
bool isReadable (const void* data, int size)
{
    const auto framed = findSafeStateText (data, size);
    return framed && juce::parseXML (juce::String::fromUTF8 (framed->text, (int)framed->numBytes)) != nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();
    processor.presets.currentName = "Before";
    const auto before = fuzzsupport::values (processor);
    const auto blockSize = (int)juce::jmin (size, (size_t)std::numeric_limits<int>::max());

    processor.setStateInformation (data, blockSize);

    fuzzsupport::requireLegalValues (processor);
    // A block the reader refuses must leave everything as it was.
    if (!isReadable (data, blockSize) &&
        (processor.presets.currentName != "Before" || fuzzsupport::values (processor) != before))
        std::abort();

    // Whatever was restored must save again, into a block that the guard passes, so that it restores in turn.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    if (!findSafeStateText (saved.getData(), (int)saved.getSize()))
        std::abort();
    return 0;
}
