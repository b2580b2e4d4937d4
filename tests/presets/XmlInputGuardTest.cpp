// The check run on untrusted XML text before it is parsed: nesting capped, malformed UTF-8 refused.
#include "engine/XmlInputGuard.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
bool safe (const std::string& text)
{
    return isXmlInputSafe (text.data(), text.size());
}

std::string repeated (const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
} // namespace

TEST (XmlInputGuard, CapsTagOpeningsNotEndTags)
{
    EXPECT_TRUE (safe (repeated ("<a>", maxXmlTagOpenings) + repeated ("</a>", 5000)));
    EXPECT_FALSE (safe (repeated ("<a>", maxXmlTagOpenings + 1)));
    EXPECT_FALSE (safe (repeated ("<a/>", maxXmlTagOpenings + 1))); // counted, though not nested: errs high
    EXPECT_TRUE (safe (repeated ("x", 1 << 20)));
    EXPECT_TRUE (safe ("<"));
}

TEST (XmlInputGuard, RefusesMalformedUtf8)
{
    struct Case
    {
        std::string text;
        bool safe;
    };
    const Case cases[] = {
        {"<a b=\"\xC3\xA9\xE2\x88\x92\xF0\x9F\x8E\xB5\"/>", true}, // two-, three- and four-byte characters
        {"<a b=\"\xF0\"/>", false},                                // lead byte swallowing the quote
        {"<a b=\"x\"/>\xE2\x88", false},                           // truncated at the very end
        {"<a>\x80</a>", false},                                    // stray continuation byte
        {"<a>\xC0\xAF</a>", false},                                // overlong lead
        {"<a>\xFF</a>", false},
        {std::string ("<a/>\0\xFF", 6), true}, // the reader stops at the zero byte, and so does the check
    };
    for (const auto& c : cases)
        EXPECT_EQ (safe (c.text), c.safe) << c.text;
    EXPECT_TRUE (isXmlInputSafe (nullptr, 10));
}

TEST (XmlInputGuard, ProcessingInstructionOnlyAsTheDeclaration)
{
    EXPECT_TRUE (safe ("<?xml version=\"1.0\"?><a/>"));
    EXPECT_TRUE (safe ("\r\n  <?xml version=\"1.0\"?>\r\n<a/>"));
    EXPECT_FALSE (safe ("<a><?pi?>text</a>")); // the reader would never return
    EXPECT_FALSE (safe ("<?xml?><a/><?pi?>"));
    EXPECT_FALSE (safe ("x<?xml?>"));
}
