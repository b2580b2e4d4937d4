#include "engine/XmlInputGuard.h"

namespace
{
// The number of continuation bytes that follow a UTF-8 lead byte, or -1 for a byte that cannot start a character.
int continuationBytesAfter (unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 1;
    if (lead >= 0xe0 && lead <= 0xef)
        return 2;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 3;
    return -1;
}
} // namespace

bool isXmlInputSafe (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return true;

    int openings = 0;
    bool atStart = true; // nothing but white space seen so far

    for (size_t i = 0; i < numBytes && text[i] != 0; ++i)
    {
        const auto byte = (unsigned char)text[i];
        const char next = i + 1 < numBytes ? text[i + 1] : '\0';

        if (byte == '<' && next == '?' && !atStart)
            return false;

        if (byte == '<' && next != '/')
            if (++openings > maxXmlTagOpenings)
                return false;

        if (byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n')
            atStart = false;

        const int following = continuationBytesAfter (byte);
        if (following < 0)
            return false;

        for (int k = 0; k < following; ++k)
            if (++i >= numBytes || ((unsigned char)text[i] & 0xc0) != 0x80)
                return false;
    }

    return true;
}
