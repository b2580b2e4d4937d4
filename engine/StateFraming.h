// Where the XML text sits in a block in the framework's binary framing ("VC2!", a 32-bit length, the text, a zero
// byte): the text that the framework's reader would parse from it.
#pragma once

#include <cstddef>
#include <optional>

struct FramedXmlText
{
    const char* text = nullptr;
    size_t numBytes = 0;
};

// The text of a block in the framing, or nothing when the framework's reader would find none: a block of 8 bytes or
// fewer, another magic, or a length of zero or with its top bit set. A length beyond the data shortens the text to
// the bytes present, not counting the block's closing zero byte.
std::optional<FramedXmlText> findFramedXmlText (const void* data, int sizeInBytes);

// The attribute of the state's parameter entries that holds their values, the one the framework reads as a number.
inline constexpr const char* stateValueAttribute = "value";

// The text of a block as above when it is also safe to hand to the framework's reader (the XML guard passes it,
// with stateValueAttribute read as a number); otherwise nothing.
std::optional<FramedXmlText> findSafeStateText (const void* data, int sizeInBytes);
