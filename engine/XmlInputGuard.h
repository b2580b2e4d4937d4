// The check run on untrusted XML text (state blobs, preset files) before the framework's parser sees it. The text
// is judged by Expat, a proven and continuously fuzzed parser; the framework's reader only ever gets documents that
// Expat finds well-formed, within the limits below.
#pragma once

#include <cstddef>

// The framework's XML reader and its tree conversions recurse once per nesting level, so a hostile document nested
// thousands of levels deep would overflow the stack of whatever thread the host calls from. The plug-in's own
// documents are two levels deep.
inline constexpr int maxXmlNestingDepth = 64;

// Bounds that keep reading a document, and writing a state restored from one, within a small multiple of the cost
// of reading the same number of bytes. The framework pools every element and attribute name in one sorted array
// for the whole process (a new name costs a move of that array), and it searches an element's attributes on every
// write of one (quadratic in the attributes of an element, which are at most the names of the document). The
// plug-in writes a state of about 1 KiB with 11 elements, 22 attributes and 6 names, and preset files smaller
// still; the bounds leave a newer version room for many times as much.
inline constexpr size_t maxXmlTextBytes = 1 << 20;
inline constexpr int maxXmlElements = 2048;
inline constexpr int maxXmlAttributes = 4096;
inline constexpr int maxXmlNames = 256;

// True when the numBytes of text
// - are at most maxXmlTextBytes and hold no zero byte,
// - form a well-formed XML document in UTF-8 (whatever encoding its declaration names),
// - nest elements at most maxXmlNestingDepth deep and hold at most maxXmlElements elements, maxXmlAttributes
//   attributes and maxXmlNames different names of elements and attributes,
// - hold no document type declaration (it could define entities or name outside files) and no processing
//   instruction but the XML declaration (the framework's reader loops for ever on one followed by text), and
// - give no child of the root an attribute named numberAttribute, the one the framework reads as a number, whose
//   value that reader would read with an exponent of more than nine significant digits (it overflows an int on
//   one). Other attributes are text and may hold anything, but for
// - attributes whose names start with "base64:", which the framework's tree reader decodes as binary data of the
//   size that the value declares before its first dot: such a value is either without a dot or in the framework's
//   own form, with exactly as many characters as that size needs.
// Character references in the framework's writer's own form to characters that XML forbids but a juce::String can
// hold (control characters, surrogates, U+FFFE and U+FFFF, values beyond Unicode) are taken as if they were legal,
// so that whatever the plug-in saved, such as a preset name holding one, reads back.
bool isXmlInputSafe (const char* text, size_t numBytes, const char* numberAttribute);
