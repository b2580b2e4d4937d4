// A cheap check run on untrusted XML text (state blobs, preset files) before the framework's parser sees it.
#pragma once

#include <cstddef>

// The framework's XML reader and its tree conversions recurse once per nesting level, so a hostile document nested
// thousands of levels deep would overflow the stack of whatever thread the host calls from. Every nesting level
// needs its own "<" that does not start an end tag, so capping the number of those caps the depth without having
// to understand the text. The plug-in's own documents hold about a dozen.
inline constexpr int maxXmlTagOpenings = 256;

// True when the UTF-8 text holds at most maxXmlTagOpenings "<" characters that do not begin an end tag.
bool isXmlInputSafe (const char* text, size_t numBytes);
