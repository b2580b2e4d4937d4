// A cheap check run on untrusted XML text (state blobs, preset files) before the framework's parser sees it.
#pragma once

#include <cstddef>

// The framework's XML reader and its tree conversions recurse once per nesting level, so a hostile document nested
// thousands of levels deep would overflow the stack of whatever thread the host calls from. Every nesting level
// needs its own "<" that does not start an end tag, so capping the number of those caps the depth without having
// to understand the text. The plug-in's own documents hold about a dozen.
inline constexpr int maxXmlTagOpenings = 256;

// True when the text
// - is well-formed UTF-8 (the reader steps over a truncated multi-byte sequence and past the end of its buffer),
// - holds a processing instruction ("<?") only as its first item, as the XML declaration (inside an element the
//   reader loops for ever on one that is followed by text), and
// - holds at most maxXmlTagOpenings "<" characters that do not begin an end tag.
// The text ends at numBytes or at its first zero byte, whichever comes first, as it does for the reader.
bool isXmlInputSafe (const char* text, size_t numBytes);
