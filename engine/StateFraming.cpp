/*
 * Finds the XML text of a framed block in place and has the guard judge those same bytes; nothing
 * is copied, so a result is valid only while the caller's data is.
 */
#include "engine/StateFraming.h"
#include "engine/XmlInputGuard.h"

#include <juce_core/juce_core.h>

std::optional<FramedXmlText> findFramedXmlText (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return std::nullopt;

    const auto length = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return std::nullopt;

    FramedXmlText framed;
    framed.text = static_cast<const char*> (data) + 8;
    framed.numBytes = (size_t)juce::jmin (sizeInBytes - 8, length);
    // The checks above leave at least one byte, so the index is valid. A 20-byte block declaring
    // 50 yields 12 bytes, or 11 when the last is zero.
    if (length > sizeInBytes - 8 && framed.text[framed.numBytes - 1] == 0)
        --framed.numBytes;
    return framed;
}

std::optional<FramedXmlText> findSafeStateText (const void* data, int sizeInBytes)
{
    auto framed = findFramedXmlText (data, sizeInBytes);
    if (framed && !isXmlInputSafe (framed->text, framed->numBytes, stateValueAttribute))
        return std::nullopt;
    return framed;
}
