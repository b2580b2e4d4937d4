// State texts of the plug-in's own shape with extra bulk of one kind: unknown root attributes, unknown child
// elements, attributes on the children, or one long value. Used where the cost or the limits of reading large
// states are tried.
#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
struct Bulk
{
    int rootAttributes = 0;        // unknown attributes on the root, besides "preset" and "version"
    int children = 0;              // unknown child elements, each with a name of its own
    int childAttributes = 0;       // attributes on each unknown child
    bool childNamesShared = false; // the children and their attributes named alike, or each with names of its own
    size_t longValueBytes = 0;     // length of one more root attribute's value, when not zero
    juce::String salt = "x";       // starts every made-up name, so that runs can keep their names apart
};

// The state's XML text: the declaration, the root "ZUNAORVEL" with "preset" and "version", the bulk, and one entry
// for "freq" and one for "width".
inline std::string bulkyStateText (const Bulk& bulk)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZUNAORVEL";
    for (int i = 0; i < bulk.rootAttributes; ++i)
        out << " " << bulk.salt << "a" << i << "=\"" << i << "\"";
    if (bulk.longValueBytes > 0)
    {
        out << " " << bulk.salt << "long=\"";
        for (size_t i = 0; i < bulk.longValueBytes; ++i)
            out.writeByte ((char)('a' + (int)(i % 26)));
        out << "\"";
    }
    out << " preset=\"Bulky\" version=\"1.0.0\">";
    for (int c = 0; c < bulk.children; ++c)
    {
        const auto own = bulk.childNamesShared ? juce::String() : juce::String (c) + "_";
        out << "<" << bulk.salt << "e" << own;
        for (int i = 0; i < bulk.childAttributes; ++i)
            out << " " << bulk.salt << "c" << own << i << "=\"" << i << "\"";
        out << "/>";
    }
    out << "<PARAM id=\"freq\" value=\"9000.0\"/><PARAM id=\"width\" value=\"1.5\"/></ZUNAORVEL>";
    return out.toString().toStdString();
}
} // namespace testsupport
