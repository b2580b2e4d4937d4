// The check run on untrusted XML text (state blobs, preset files) before the framework's parser sees it. The text
// is judged by Expat, a proven and continuously fuzzed parser; the framework's reader only ever gets documents that
// Expat finds well-formed, within the limits below.
#pragma once

#include <cstddef>

// The framework's XML reader and its tree conversions recurse once per nesting level, so a hostile document nested
// thousands of levels deep would overflow the stack of whatever thread the host calls from. The plug-in's own
// documents are two levels deep.
inline constexpr int maxXmlNestingDepth = 64;

// True when the numBytes of text
// - hold no zero byte,
// - form a well-formed XML document in UTF-8 (whatever encoding its declaration names),
// - nest elements at most maxXmlNestingDepth deep, and
// - hold no document type declaration (it could define entities or name outside files) and no processing
//   instruction but the XML declaration (the framework's reader loops for ever on one followed by text), and
// - hold no attribute value that the framework's number reader would read with an exponent of more than nine
//   significant digits (it overflows an int on one).
// Character references to control characters that XML forbids but the framework's writer produces for them (as in
// a preset name holding one) are taken as if they were legal, so that whatever the plug-in saved reads back.
bool isXmlInputSafe (const char* text, size_t numBytes);
