#include "engine/XmlInputGuard.h"

bool isXmlInputSafe (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return true;

    int openings = 0;
    for (size_t i = 0; i < numBytes; ++i)
        if (text[i] == '<' && (i + 1 >= numBytes || text[i + 1] != '/'))
            if (++openings > maxXmlTagOpenings)
                return false;

    return true;
}
