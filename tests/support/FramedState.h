// Blocks in the framework's binary state framing, made by hand around any text: the tests' way to hand a host's
// state call bytes the plug-in did not write.
#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
// "VC2!", the length of the bytes, the bytes, a zero byte.
inline juce::MemoryBlock frameStateText (const void* bytes, size_t size)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int)size);
        out.write (bytes, size);
        out.writeByte (0);
    }
    return block;
}

inline juce::MemoryBlock frameStateText (const juce::String& text)
{
    return frameStateText (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace testsupport
