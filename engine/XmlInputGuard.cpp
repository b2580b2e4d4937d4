#include "engine/XmlInputGuard.h"

#include <expat.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

namespace
{
// The largest character a juce::String holds as it was given: its UTF-8 reader takes up to 22 bits from a
// four-byte sequence, and its writer gives them back as the same bytes.
constexpr long largestStringCharacter = 0x3fffff;

// Characters that XML forbids, even as references, but that the framework's writer puts out as "&#<decimal>;".
bool isWriterOnlyCharacter (long code)
{
    return (code >= 1 && code <= 31 && code != '\t' && code != '\n' && code != '\r') ||
           (code >= 0xd800 && code <= 0xdfff) || code == 0xfffe || code == 0xffff ||
           (code > 0x10ffff && code <= largestStringCharacter);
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

// The framework's tree reader decodes an attribute whose name starts with this as binary data, allocating the size
// written before the value's first dot, whatever it says: "2000000000." asks for 2 GB, "-1." throws.
constexpr const char* binaryPrefix = "base64:";

// True unless the value would be decoded with a size that its characters do not hold: it has no dot (then it stays
// text), or it is in the framework's own form (the size in decimal digits without a leading zero, a dot, and
// exactly the characters that encode that many bytes, six bits each, from the framework's alphabet).
bool isDecodableBinary (const char* value)
{
    const auto* dot = std::strchr (value, '.');
    if (dot == nullptr)
        return true;

    const auto digits = (size_t)(dot - value);
    if (digits == 0 || digits > 9 || (value[0] == '0' && digits > 1))
        return false;

    size_t size = 0;
    for (const auto* p = value; p < dot; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        size = size * 10 + (size_t)(*p - '0');
    }

    static constexpr const char* alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto* characters = dot + 1;
    const auto count = std::strlen (characters);
    return count == (size * 8 + 5) / 6 && std::strspn (characters, alphabet) == count;
}

struct Verdict
{
    XML_Parser parser = nullptr;
    const char* numberAttribute = nullptr;
    int depth = 0;
    int elements = 0;
    int attributes = 0;
    std::unordered_set<std::string> names;
    bool refused = false;

    // False once the document holds more than maxXmlNames names.
    bool countName (const char* name)
    {
        names.emplace (name);
        return (int)names.size() <= maxXmlNames;
    }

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

void XMLCALL onStartElement (void* userData, const XML_Char* elementName, const XML_Char** attributes)
{
    auto& verdict = verdictOf (userData);

    // Names and values come in pairs.
    int count = 0;
    while (attributes[2 * count] != nullptr)
        ++count;

    verdict.attributes += count;
    if (++verdict.depth > maxXmlNestingDepth || ++verdict.elements > maxXmlElements ||
        verdict.attributes > maxXmlAttributes || !verdict.countName (elementName))
    {
        verdict.refuse();
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const auto* name = attributes[2 * i];
        const auto* value = attributes[2 * i + 1];
        // Numbers are read only from the root's children.
        const bool readAsNumber = verdict.depth == 2 && std::strcmp (name, verdict.numberAttribute) == 0;
        const bool readAsBinary = std::strncmp (name, binaryPrefix, std::strlen (binaryPrefix)) == 0;
        if (!verdict.countName (name) || (readAsNumber && exponentOverflowsNumberReader (value)) ||
            (readAsBinary && !isDecodableBinary (value)))
        {
            verdict.refuse();
            return;
        }
    }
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

bool isWellFormedWithinLimits (const char* text, size_t numBytes, const char* numberAttribute)
{
    // The encoding is fixed: the framework's reader takes the text as UTF-8 whatever the declaration says.
    const auto parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return false;

    Verdict verdict;
    verdict.parser = parser;
    verdict.numberAttribute = numberAttribute;
    XML_SetUserData (parser, &verdict);
    XML_SetElementHandler (parser, onStartElement, onEndElement);
    XML_SetStartDoctypeDeclHandler (parser, onStartDoctype);
    XML_SetProcessingInstructionHandler (parser, onProcessingInstruction);

    const auto status = XML_Parse (parser, text, (int)numBytes, XML_TRUE);
    XML_ParserFree (parser);
    return status == XML_STATUS_OK && !verdict.refused;
}
} // namespace

bool isXmlInputSafe (const char* text, size_t numBytes, const char* numberAttribute)
{
    if (text == nullptr || numBytes == 0 || numBytes > maxXmlTextBytes || numberAttribute == nullptr)
        return false;

    if (std::memchr (text, 0, numBytes) != nullptr)
        return false;

    if (const auto relaxed = withWriterReferencesMadeLegal (text, numBytes))
        return isWellFormedWithinLimits (relaxed->data(), relaxed->size(), numberAttribute);

    return isWellFormedWithinLimits (text, numBytes, numberAttribute);
}
