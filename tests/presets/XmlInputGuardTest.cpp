// The check run on untrusted XML text before the framework's reader sees it: well-formed documents only, size,
// nesting and counts capped, no document type, no processing instruction but the declaration, no zero byte.
#include "engine/XmlInputGuard.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>
#include <string>

namespace
{
// Documents in which the root's children hold their numbers in "v", as preset files do.
bool safe (const std::string& text)
{
    return isXmlInputSafe (text.data(), text.size(), "v");
}

std::string repeated (const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct Case
{
    std::string text;
    bool safe;
};

void expectVerdicts (std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (safe (c.text), c.safe) << c.text;
}
} // namespace

TEST (XmlInputGuard, CapsNestingDepth)
{
    EXPECT_TRUE (safe (repeated ("<a>", maxXmlNestingDepth) + repeated ("</a>", maxXmlNestingDepth)));
    EXPECT_FALSE (safe (repeated ("<a>", maxXmlNestingDepth + 1) + repeated ("</a>", maxXmlNestingDepth + 1)));
    EXPECT_FALSE (safe (repeated ("<a>", 100000))); // refused before the end is reached
}

// Each bound taken at its limit and refused one beyond it; a long text or value is no worse than its bytes.
TEST (XmlInputGuard, CapsSizeAndCounts)
{
    const std::string open = "<r>", close = "</r>";
    const auto fill = [&] (size_t bytes)
    { return open + std::string (bytes - open.size() - close.size(), 'x') + close; };
    EXPECT_TRUE (safe (fill (maxXmlTextBytes)));
    EXPECT_FALSE (safe (fill (maxXmlTextBytes + 1)));
    EXPECT_TRUE (safe ("<r v=\"" + std::string (maxXmlTextBytes - 10, 'x') + "\"/>"));

    const auto elements = [&] (int n) { return open + repeated ("<a/>", n - 1) + close; };
    EXPECT_TRUE (safe (elements (maxXmlElements)));
    EXPECT_FALSE (safe (elements (maxXmlElements + 1)));

    // Attributes named a0, a1, ... on elements named alike, so that only their number counts.
    const auto attributes = [] (int from, int to)
    {
        std::string list;
        for (int i = from; i < to; ++i)
            list += " a" + std::to_string (i) + "=\"1\"";
        return list;
    };
    const auto spread = [&] (int total)
    {
        std::string text = open;
        for (; total > 0; total -= 64)
            text += "<e" + attributes (0, std::min (total, 64)) + "/>";
        return text + close;
    };
    EXPECT_TRUE (safe (spread (maxXmlAttributes)));
    EXPECT_FALSE (safe (spread (maxXmlAttributes + 1)));

    // Names of elements and of attributes count together, each once however often it is used.
    const auto names = [&] (int n)
    {
        std::string text = "<r" + attributes (0, n / 2) + ">";
        for (int i = n / 2; i < n - 1; ++i)
            text += "<e" + std::to_string (i) + " a0=\"1\"/><e" + std::to_string (i) + "/>";
        return text + close;
    };
    EXPECT_TRUE (safe (names (maxXmlNames)));
    EXPECT_FALSE (safe (names (maxXmlNames + 1)));
    EXPECT_FALSE (safe ("<r" + attributes (0, maxXmlNames) + "/>"));
}

TEST (XmlInputGuard, RefusesWhatIsNotWellFormed)
{
    expectVerdicts ({
        {"<a/>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a b=\"1\">\r\n  <c d='2'/>\n</a>\r\n", true},
        {"<a><!-- note --><![CDATA[<not> & markup]]>x &amp; &lt; &#65; &#x42; &#x1F3B5;</a>", true},
        {"<a b=\"&quot;&apos;&gt;&#233;&#xe9;\"/><!-- after -->\n", true},
        // numeric references cut short: the framework's reader steps over the end of the text
        {"<a>&#x", false},
        {"<a>&#x4", false},
        {"<a>&#x4</a>", false},
        {"<a>&#12</a>", false},
        {"<a b=\"&#x\"/>", false},
        {"<a>0&&&#xC", false},
        {"<a>&#;</a>", false},
        {"<a>&#xZZ;</a>", false},
        {"<a>&#x110000;</a>", false}, // beyond Unicode
        {"<a>&#xD800;</a>", false},   // a surrogate
        {"<a>&#0;</a>", false},
        {"<a>&AMP;</a>", false}, // the framework's reader ignores the case of entity names
        {"<a>&nbsp;</a>", false},
        {"<a>&amp</a>", false},
        {"", false},
        {"   ", false},
        {"not xml <", false},
        {"<", false},
        {"<a>", false},
        {"<a></b>", false},
        {"<a b=1/>", false},
        {"<a b=\"1\" b=\"2\"/>", false},
        {"<a b=\"<\"/>", false},
        {"<a/><b/>", false},
        {"<a/>junk", false},
        {"<a><!-- -- --></a>", false},
        {"<a><![CDATA[open</a>", false},
        {"\r\n  <?xml version=\"1.0\"?><a/>", false}, // the declaration must come first
    });
}

TEST (XmlInputGuard, RefusesMalformedUtf8AndZeroBytes)
{
    expectVerdicts ({
        {"<a b=\"\xC3\xA9\xE2\x88\x92\xF0\x9F\x8E\xB5\"/>", true}, // two-, three- and four-byte characters
        {"<a b=\"\xF0\"/>", false},                                // lead byte swallowing the quote
        {"<a b=\"x\"/>\xE2\x88", false},                           // truncated at the very end
        {"<a>\x80</a>", false},                                    // stray continuation byte
        {"<a>\xC0\xAF</a>", false},                                // overlong
        {"<a>\xED\xA0\x80</a>", false},                            // an encoded surrogate
        {"<a>\xFF</a>", false},
        // taken as UTF-8 whatever the declaration says, as the framework's reader takes it
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xC3\xA9\"/>", true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\"/>", false},
        {std::string ("<a/>\0", 5), false},
        {std::string ("<a>\0</a>", 8), false},
    });
    EXPECT_FALSE (isXmlInputSafe (nullptr, 10, "v"));
    EXPECT_FALSE (isXmlInputSafe ("<a/>", 0, "v"));
}

TEST (XmlInputGuard, NoDocumentTypeAndNoInstructionButTheDeclaration)
{
    expectVerdicts ({
        {"<?xml version=\"1.0\"?><a/>", true},
        {"<a><?pi?>text</a>", false}, // the framework's reader would never return
        {"<?xml version=\"1.0\"?><?style x?><a/>", false},
        {"<a/><?pi?>", false},
        {"x<?xml version=\"1.0\"?><a/>", false},
        {"<!DOCTYPE a><a/>", false},
        {"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&x;</a>", false},
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false},
        {"<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><a>&c;</a>", false},
    });
}

// The framework writes a character that XML has no place for as a decimal reference; a document it wrote holding
// one (a preset name with a control character or a lone surrogate) must still be read back.
TEST (XmlInputGuard, TakesTheWritersReferencesToCharactersXmlForbids)
{
    juce::XmlElement root ("ZUNAORVEL");
    root.setAttribute ("preset", juce::String ("a") + juce::String::charToString (1) + "b" +
                                     juce::String::charToString (0x1f) + juce::String::charToString (0xffff) +
                                     juce::String::charToString (0xd800) + juce::String::charToString (0x3fffff));
    const auto written = root.toString().toStdString();
    for (const char* reference : {"&#1;", "&#65535;", "&#55296;", "&#4194303;"})
        ASSERT_NE (written.find (reference), std::string::npos) << written;
    EXPECT_TRUE (safe (written));

    expectVerdicts ({
        {"<a b=\"&#8;&#11;&#12;&#14;&#31;&#65534;\">&#1;</a>", true},
        {"<a b=\"&#55296;&#56319;&#56320;&#57343;\">&#57343;&#55296;</a>", true}, // surrogates, alone or paired
        {"<a b=\"&#1114112;\">&#4194303;</a>", true},                             // beyond Unicode, as a string holds
        {"<a>&#4194304;</a>", false},                                             // beyond what a string holds
        {"<a>&#01;</a>", false},                                                  // not the writer's form
        {"<a>&#x1;</a>", false},                                                  // nor is this
        {"<a>&#xD800;</a>", false},
        {"<a>&#1</a>", false},  // cut short
        {"<a>&#0;</a>", false}, // never written
        {"<a>&#1;", false},     // and the rest still has to be well-formed
        {"<a &#1;=\"x\"/>", false},
        {"<a><![CDATA[&#1;]]></a>", true},
    });
}

// The framework reads the root's children's number attribute with an exponent gathered in an int: more than nine
// significant digits would overflow it. Every other attribute, and text, is never read as a number.
TEST (XmlInputGuard, RefusesExponentsTheNumberReaderCannotCount)
{
    const auto child = [] (const std::string& attributes) { return "<r><p " + attributes + "/></r>"; };
    expectVerdicts ({
        {child ("v=\"1e308\""), true},
        {child ("v=\"-2.5E-300\""), true},
        {child ("v=\"1e123456789\""), true},
        {child ("v=\"1e0000000000000000001\""), true}, // leading zeros are not counted
        {child ("v=\"e1234567890\""), true},
        {child ("v=\"1e1234567890\""), false},
        {child ("v=\" \t-.5E+99999999999\""), false},
        {child ("v=\"7e-3000000119\""), false},
        {child ("v=\"1&#101;1234567890\""), false}, // the reader sees the reference's character
        {child ("id=\"width\" v=\"1e1234567890\""), false},
        {child ("V=\"1e1234567890\""), true}, // attribute names are matched exactly
        {child ("name=\"Take 1e1234567890\""), true},
        {child ("value=\"1e1234567890\""), true},
        {"<r v=\"1e1234567890\"><p v=\"1\"/></r>", true},                    // the root's own attributes are text
        {"<r><p><q v=\"1e1234567890\"/></p></r>", true},                     // deeper elements are not read
        {"<r><p v=\"1\"/>1e1234567890<p v=\"2\"/></r>", true},               // nor is text
        {"<r><p v=\"1\"/><p v=\"2\"/><p v=\"-9e-9999999999\"/></r>", false}, // any child
    });

    // The attribute is the caller's: a state's parameter entries hold their numbers in "value".
    const std::string entry = "<r><PARAM id=\"freq\" value=\"1e1234567890\"/></r>";
    EXPECT_FALSE (isXmlInputSafe (entry.data(), entry.size(), "value"));
    EXPECT_TRUE (isXmlInputSafe (entry.data(), entry.size(), "v"));
}
