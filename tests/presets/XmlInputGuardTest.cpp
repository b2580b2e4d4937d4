// The check run on untrusted XML text before the framework's reader sees it: well-formed documents only, nesting
// capped, no document type, no processing instruction but the declaration, no zero byte.
#include "engine/XmlInputGuard.h"

#include <juce_core/juce_core.h>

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

TEST (XmlInputGuard, CapsNestingDepthNotSize)
{
    EXPECT_TRUE (safe (repeated ("<a>", maxXmlNestingDepth) + repeated ("</a>", maxXmlNestingDepth)));
    EXPECT_FALSE (safe (repeated ("<a>", maxXmlNestingDepth + 1) + repeated ("</a>", maxXmlNestingDepth + 1)));
    EXPECT_FALSE (safe (repeated ("<a>", 100000))); // refused before the end is reached
    EXPECT_TRUE (safe ("<r>" + repeated ("<a b=\"1\"/>", 100000) + "</r>"));
    EXPECT_TRUE (safe ("<r>" + repeated ("x", 1 << 20) + "</r>"));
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
        {"<a>&#1114112;</a>", false}, // beyond Unicode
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
    EXPECT_FALSE (isXmlInputSafe (nullptr, 10));
    EXPECT_FALSE (isXmlInputSafe ("<a/>", 0));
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
// one (a preset name with a control character) must still be read back.
TEST (XmlInputGuard, TakesTheWritersReferencesToControlCharacters)
{
    juce::XmlElement root ("ZUNAORVEL");
    root.setAttribute ("preset", juce::String ("a") + juce::String::charToString (1) + "b" +
                                     juce::String::charToString (0x1f) + juce::String::charToString (0xffff));
    const auto written = root.toString().toStdString();
    ASSERT_NE (written.find ("&#1;"), std::string::npos) << written;
    ASSERT_NE (written.find ("&#65535;"), std::string::npos) << written;
    EXPECT_TRUE (safe (written));

    expectVerdicts ({
        {"<a b=\"&#8;&#11;&#12;&#14;&#31;&#65534;\">&#1;</a>", true},
        {"<a>&#01;</a>", false},   // not the writer's form
        {"<a>&#x1;</a>", false},   // nor is this
        {"<a>&#1</a>", false},     // cut short
        {"<a>&#0;</a>", false},    // never written
        {"<a>&#1;", false},        // and the rest still has to be well-formed
        {"<a &#1;=\"x\"/>", false},
        {"<a><![CDATA[&#1;]]></a>", true},
    });
}

// The framework reads attribute values as numbers with an exponent gathered in an int: more than nine significant
// digits would overflow it.
TEST (XmlInputGuard, RefusesExponentsTheNumberReaderCannotCount)
{
    expectVerdicts ({
        {"<a v=\"1e308\" w=\"-2.5E-300\" x=\"1e123456789\"/>", true},
        {"<a v=\"1e0000000000000000001\"/>", true}, // leading zeros are not counted
        {"<a v=\"1e1234567890\"/>", false},
        {"<a v=\" \t-.5E+99999999999\"/>", false},
        {"<a v=\"7e-3000000119\"/>", false},
        {"<a v=\"1&#101;1234567890\"/>", false}, // the reader sees the reference's character
        {"<a name=\"Take 1e1234567890\"/>", true}, // not read as a number
        {"<a v=\"e1234567890\"/>", true},
        {"<a>1e1234567890</a>", true}, // text is never read as a number
    });
}
