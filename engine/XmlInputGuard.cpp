#include "engine/XmlInputGuard.h"

#include <expat.h>
#include <juce_core/juce_core.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>

namespace
{
// Characters that XML forbids, even as references, but that the framework's writer puts out as "&#<decimal>;".
bool isWriterOnlyCharacter (long code)
{
    return (code >= 1 && code <= 31 && code != '\t' && code != '\n' && code != '\r') || code == 0xfffe ||
           code == 0xffff;
}

// The text with every reference in the writer's own form ("&#" and decimal digits without a leading zero, then
// ";") to such a character turned into a reference to a space, or nothing when it holds none. Either way it is a
// reference in the same place, so the text stays as well-formed, or as malformed, as it was.
std::optional<std::string> withWriterReferencesMadeLegal (const char* text, size_t numBytes)
{
    std::optional<std::string> result;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i + 3 < numBytes; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#' || text[i + 2] < '1' || text[i + 2] > '9')
            continue;

        long code = 0;
        size_t end = i + 2;
        while (end < numBytes && end < i + 9 && text[end] >= '0' && text[end] <= '9')
            code = code * 10 + (text[end++] - '0');

        if (end >= numBytes || text[end] != ';' || !isWriterOnlyCharacter (code))
            continue;

        if (!result)
            result.emplace();
        result->append (text + copiedUpTo, i - copiedUpTo);
        result->append ("&#32;");
        copiedUpTo = end + 1;
        i = end;
    }

    if (result)
        result->append (text + copiedUpTo, numBytes - copiedUpTo);
    return result;
}

// True when the framework's number reader, reading the text as a number, would meet an exponent of more than nine
// significant digits: it gathers them in an int without a bound, which overflows (undefined behaviour). Follows the
// reader: white space, one sign, digits and a point, "e" or "E", one sign, the exponent's digits.
bool exponentOverflowsNumberReader (const char* text)
{
    auto p = juce::CharPointer_UTF8 (text).findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;

    bool digits = false;
    for (; p.isDigit() || *p == '.'; ++p)
        digits = digits || p.isDigit();

    if (!digits || (*p != 'e' && *p != 'E'))
        return false;
    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;

    int significant = 0;
    for (; p.isDigit(); ++p)
        ++significant;
    return significant > 9;
}

struct Verdict
{
    XML_Parser parser = nullptr;
    int depth = 0;
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }
};

Verdict& verdictOf (void* userData)
{
    return *static_cast<Verdict*> (userData);
}

void XMLCALL onStartElement (void* userData, const XML_Char*, const XML_Char** attributes)
{
    auto& verdict = verdictOf (userData);
    if (++verdict.depth > maxXmlNestingDepth)
        verdict.refuse();

    // Parameter values are read from attributes as numbers; names and values come in pairs.
    for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
        if (exponentOverflowsNumberReader (attributes[i + 1]))
            verdict.refuse();
}

void XMLCALL onEndElement (void* userData, const XML_Char*)
{
    --verdictOf (userData).depth;
}

void XMLCALL onStartDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    verdictOf (userData).refuse();
}

// The XML declaration is not reported here, only other processing instructions.
void XMLCALL onProcessingInstruction (void* userData, const XML_Char*, const XML_Char*)
{
    verdictOf (userData).refuse();
}

bool isWellFormedWithinLimits (const char* text, size_t numBytes)
{
    // The encoding is fixed: the framework's reader takes the text as UTF-8 whatever the declaration says.
    const auto parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return false;

    Verdict verdict;
    verdict.parser = parser;
    XML_SetUserData (parser, &verdict);
    XML_SetElementHandler (parser, onStartElement, onEndElement);
    XML_SetStartDoctypeDeclHandler (parser, onStartDoctype);
    XML_SetProcessingInstructionHandler (parser, onProcessingInstruction);

    const auto status = XML_Parse (parser, text, (int)numBytes, XML_TRUE);
    XML_ParserFree (parser);
    return status == XML_STATUS_OK && !verdict.refused;
}
} // namespace

bool isXmlInputSafe (const char* text, size_t numBytes)
{
    if (text == nullptr || numBytes == 0 || numBytes > (size_t)INT_MAX)
        return false;

    if (std::memchr (text, 0, numBytes) != nullptr)
        return false;

    if (const auto relaxed = withWriterReferencesMadeLegal (text, numBytes))
        return isWellFormedWithinLimits (relaxed->data(), relaxed->size());

    return isWellFormedWithinLimits (text, numBytes);
}
