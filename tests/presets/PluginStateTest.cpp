// The plug-in state: the block's framing and content, restoring it, and blocks that must be ignored.
#include "PresetTestSupport.h"
#include "engine/XmlInputGuard.h"
#include "support/BulkyState.h"
#include "support/FramedState.h"

#include <random>

#include <thread>
#include <vector>

using namespace presettest;

namespace
{
juce::MemoryBlock stateOf (OrvelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The XML text of a block, read by hand from the framing rather than by the framework's reader.
juce::String xmlTextOf (const juce::MemoryBlock& block)
{
    // The length sits at offset 4 and the text starts at 8. The block must hold those eight bytes
    // and as much text as the length claims.
    const auto length = (size_t)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int)length);
}

// A block in the framework's framing around any bytes.
juce::MemoryBlock frameBytes (const std::string& xmlBytes)
{
    // Passing pointer and size keeps embedded zeros and broken UTF-8 intact, which a trip through
    // juce::String would not guarantee.
    return testsupport::frameStateText (xmlBytes.data(), xmlBytes.size());
}

juce::MemoryBlock frame (const juce::String& xmlText)
{
    return frameBytes (xmlText.toStdString());
}

void restore (OrvelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// Attributes and children are inserted without escaping, so the caller supplies finished XML, or
// deliberately bad XML for the blocks that must be refused.
juce::String stateText (const juce::String& root, const juce::String& attributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " " + attributes + ">" + children + "</" + root + ">";
}
} // namespace

using PluginState = PresetTest;

TEST_F (PluginState, FreshProcessorBlock)
{
    const auto block = stateOf (*processor);
    // Stops the test on a short block, because the size minus 9 below is unsigned and would wrap.
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The nine bytes left out are the four of the magic, the four of the length and the closing
    // zero. A block of 109 bytes therefore stores 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = xmlTextOf (block);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZUNAORVEL");
    EXPECT_EQ (xml->getStringAttribute ("preset"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.0");

    Values stored;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        stored[child->getStringAttribute ("id")] = (float)child->getDoubleAttribute ("value");
    }
    // Duplicates would collapse in the map, so the element count and the map size are both
    // checked: together they show that no ID was written twice.
    EXPECT_EQ (xml->getNumChildElements(), 10);
    ASSERT_EQ (stored.size(), defaults.size());
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR (stored[id], value, 1.0e-6f) << id;
}

TEST_F (PluginState, SaveChangeRestore)
{
    scramble (*processor);
    // No factory preset has this name, so it can only come back from the block.
    presets().currentName = "Somewhere";
    const auto saved = snapshot (*processor);
    const auto block = stateOf (*processor);

    presets().applyFactoryPreset (3);
    // Factory presets leave "listen" alone, so it has to be changed by hand for the restore to
    // have something to bring back.
    setPlain (*processor, "listen", 0.0f);
    restore (*processor, block);
    EXPECT_EQ (snapshot (*processor), saved);
    EXPECT_EQ (presets().currentName.get(), "Somewhere");

    // A new instance shares nothing with the first, which shows that the block alone carries the
    // full state.
    OrvelProcessor second;
    restore (second, block);
    EXPECT_EQ (snapshot (second), saved);
    EXPECT_EQ (second.presets.currentName.get(), "Somewhere");
}

TEST_F (PluginState, SavingLeavesTheLiveTreeAlone)
{
    presets().currentName = "Named";
    // The returned block is dropped on purpose; what counts is whether saving left traces in the
    // live tree.
    stateOf (*processor);
    EXPECT_FALSE (processor->apvts.state.hasProperty ("preset"));
    EXPECT_FALSE (processor->apvts.state.hasProperty ("version"));

    // After a restore the tree carries both; a save overwrites them in place.
    restore (*processor, frame (stateText ("ZUNAORVEL", "preset=\"Old\" version=\"0.1\" extra=\"kept\"", "")));
    presets().currentName = "New";
    const auto xml = juce::parseXML (xmlTextOf (stateOf (*processor)));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("preset"), "New");
    // The version is that of the running plug-in, not the 0.1 that was loaded.
    EXPECT_EQ (xml->getStringAttribute ("version"), "1.0.0");
    EXPECT_EQ (xml->getStringAttribute ("extra"), "kept");
}

TEST_F (PluginState, AcceptedRootsAndVersions)
{
    struct Case
    {
        const char* root;
        const char* attributes;
        const char* expectedName;
    };
    // The root's case does not matter and a newer version is no obstacle. A missing preset
    // attribute gives "Default", while one that is present but empty gives an empty name.
    const Case cases[] = {
        {"ZUNAORVEL", "version=\"1.0.0\"", "Default"}, // no preset
        {"zunaOrvel", "preset=\"Cased\"", "Cased"},
        {"ZUNAORVEL", "preset=\"Future\" version=\"9.9\"", "Future"},
        {"ZUNAORVEL", "preset=\"\"", ""},
    };
    for (const auto& c : cases)
    {
        // Name and freq are put back to other values in each round, so a case cannot pass on what
        // the previous one restored.
        presets().currentName = "Before";
        setPlain (*processor, "freq", 3000.0f);
        restore (*processor, frame (stateText (c.root, c.attributes,
                                               "<PARAM id=\"freq\" value=\"9000\"/><PARAM id=\"mode\" value=\"2\"/>")));
        EXPECT_EQ (presets().currentName.get(), c.expectedName) << c.root << " " << c.attributes;
        EXPECT_FLOAT_EQ (plain (*processor, "freq"), 9000.0f) << c.root;
        EXPECT_FLOAT_EQ (plain (*processor, "mode"), 2.0f) << c.root;
    }
}

TEST_F (PluginState, IgnoredBlocksChangeNothing)
{
    scramble (*processor);
    presets().currentName = "Kept";
    const auto before = snapshot (*processor);

    const auto good = frame (stateText ("ZUNAORVEL", "preset=\"New\"", "<PARAM id=\"freq\" value=\"9000\"/>"));
    auto withLength = [&] (int length)
    {
        auto block = good;
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (((juce::uint32)length >> (8 * i)) & 0xff);
        return block;
    };
    auto withMagic = [&] (char first)
    {
        auto block = good;
        static_cast<char*> (block.getData())[0] = first;
        return block;
    };
    const auto eightBytes = juce::MemoryBlock (good.getData(), 8);
    const auto deep =
        juce::String::repeatedString ("<PARAM>", 200000) + juce::String::repeatedString ("</PARAM>", 200000);

    const std::pair<const char*, juce::MemoryBlock> blocks[] = {
        {"empty", juce::MemoryBlock()},
        {"eight bytes", eightBytes},
        {"other magic", withMagic ('W')},
        {"zero length", withLength (0)},
        {"negative length", withLength (-5)},
        {"top bit set", withLength ((int)0x80000010u)},
        {"not xml", frame ("this is not xml")},
        {"other root", frame (stateText ("OTHERPLUGIN", "preset=\"New\"", "<PARAM id=\"freq\" value=\"9000\"/>"))},
        {"NaN value", frame (stateText ("ZUNAORVEL", "preset=\"New\"", "<PARAM id=\"freq\" value=\"nan\"/>"))},
        {"NaN value under another tag",
         frame (stateText ("ZUNAORVEL", "preset=\"New\"",
                           "<PARAM id=\"freq\" value=\"9000\"/><PARAm id=\"width\" value=\"nan\"/>"))},
        {"deeply nested", frame (stateText ("ZUNAORVEL", "preset=\"New\"", deep))},
        {"instruction inside the root", frame (stateText ("ZUNAORVEL", "preset=\"New\"", "<?pi?>text"))},
        {"broken UTF-8", frameBytes ("<ZUNAORVEL preset=\"New\xF0\"><PARAM id=\"freq\" value=\"9000\"/></ZUNAORVEL>")},
        {"exponent beyond the number reader",
         frame (stateText ("ZUNAORVEL", "preset=\"New\"", "<PARAM id=\"width\" value=\"1e30000011920929\"/>"))},
    };
    for (const auto& [what, block] : blocks)
    {
        restore (*processor, block);
        EXPECT_EQ (snapshot (*processor), before) << what;
        EXPECT_EQ (presets().currentName.get(), "Kept") << what;
    }
    processor->setStateInformation (nullptr, 100);
    EXPECT_EQ (presets().currentName.get(), "Kept");
}

TEST_F (PluginState, LengthBeyondTheDataParsesWhatIsThere)
{
    auto block = frame (stateText ("ZUNAORVEL", "preset=\"Long\"", "<PARAM id=\"width\" value=\"1.5\"/>"));
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // This is the second-lowest length byte. The text is 106 characters long, so a length of 106
    // becomes 0x7f6a, or 32618, and the reader has to stop at the real end of the data.
    bytes[5] = 0x7f; // length far past the end
    restore (*processor, block);
    EXPECT_EQ (presets().currentName.get(), "Long");
    EXPECT_FLOAT_EQ (plain (*processor, "width"), 1.5f);
}

TEST_F (PluginState, OutOfRangeValuesAreClamped)
{
    restore (*processor, frame (stateText ("ZUNAORVEL", "preset=\"Wild\"",
                                           "<PARAM id=\"freq\" value=\"1e30\"/><PARAM id=\"range\" value=\"-inf\"/>"
                                           "<PARAM id=\"mode\" value=\"17\"/><PARAM id=\"link\" value=\"abc\"/>")));
    expectValues (*processor, {{"freq", 16000.0f}, {"range", 0.0f}, {"mode", 2.0f}, {"link", 0.0f}});

    // The store reads an entry by its id whatever its tag; its value is saved again as the parameter takes it.
    restore (*processor,
             frame (stateText ("ZUNAORVEL", "preset=\"Other tag\"", "<ENTRY id=\"width\" value=\"1.557\"/>")));
    expectValues (*processor, {{"width", 1.56f}});
    const auto saved = juce::parseXML (xmlTextOf (stateOf (*processor)));
    ASSERT_NE (saved, nullptr);
    ASSERT_NE (saved->getChildByAttribute ("id", "width"), nullptr);
    EXPECT_NEAR (saved->getChildByAttribute ("id", "width")->getDoubleAttribute ("value"), 1.56, 1.0e-6);
}

TEST_F (PluginState, UnknownParamIsKeptThroughALaterSave)
{
    auto text = xmlTextOf (stateOf (*processor));
    // Inserted before the closing tag, so the text stays well formed and differs from a real save
    // by this one element.
    text = text.replace ("</ZUNAORVEL>", "<PARAM id=\"future\" value=\"3\"/></ZUNAORVEL>");
    restore (*processor, frame (text));

    const auto xml = juce::parseXML (xmlTextOf (stateOf (*processor)));
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "future"), nullptr);
    // The ten parameters of the plug-in plus the unknown one.
    EXPECT_EQ (xml->getNumChildElements(), 11);
}

// Numeric references cut short, the inputs on which fuzzing found the framework's reader running past its buffer:
// the find as it was kept, its bytes in the framing, and saved states cut at such a reference.
TEST_F (PluginState, CutReferencesChangeNothing)
{
    scramble (*processor);
    presets().currentName = "Kept";
    const auto before = snapshot (*processor);

    juce::MemoryBlock find;
    ASSERT_TRUE (juce::File (ZUNA_SOURCE_DIR "/tests/fuzz/corpus/state/cut-entity-dump.bin").loadFileAsData (find));
    juce::MemoryBlock framedFind;
    ASSERT_TRUE (juce::File (ZUNA_SOURCE_DIR "/tests/fuzz/corpus/state/cut-entity.bin").loadFileAsData (framedFind));

    const auto saved = xmlTextOf (stateOf (*processor)).toStdString();
    const auto cutAfter = saved.find ("preset=\"") + 8;
    std::vector<std::pair<std::string, juce::MemoryBlock>> blocks = {{"find", find}, {"find framed", framedFind}};
    for (const std::string cut : {"&#x", "&#x4", "&#12", "&#", "&"})
    {
        blocks.push_back ({cut + " at the end", frameBytes (saved.substr (0, cutAfter) + cut)});
        blocks.push_back (
            {cut + " then a zero", frameBytes (saved.substr (0, cutAfter) + cut + std::string (4, '\0'))});
        blocks.push_back ({cut + " inside", frameBytes (saved.substr (0, cutAfter) + cut + saved.substr (cutAfter))});
    }

    for (const auto& [what, block] : blocks)
    {
        restore (*processor, block);
        EXPECT_EQ (snapshot (*processor), before) << what;
        EXPECT_EQ (presets().currentName.get(), "Kept") << what;
    }
}

// The framework writes characters that XML has no place for as references of its own; such a preset name (a user
// file may be named anything the file system allows) must come back with the rest of the state.
TEST_F (PluginState, PresetNameWithControlCharactersRoundTrips)
{
    const auto name = juce::String ("Vox") + juce::String::charToString (1) + "\t<&\"'" +
                      juce::String::charToString (0x1b) +
                      juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x88\x92"));
    setPlain (*processor, "freq", 4321.0f);
    presets().currentName = name;
    const auto block = stateOf (*processor);

    OrvelProcessor other;
    other.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (other.presets.currentName.get(), name);
    EXPECT_FLOAT_EQ (plain (other, "freq"), 4321.0f);
}

// Whatever name is current, the state saved with it restores with that name and the parameters: every character a
// string can hold, in turn, inside names (the framework writes those that XML forbids as references of its own).
TEST_F (PluginState, EveryCharacterInANameRoundTrips)
{
    constexpr juce::juce_wchar largest = 0x3fffff; // the largest a string holds as it was given
    constexpr int perName = 8192;
    OrvelProcessor other;
    std::vector<juce::juce_wchar> characters;
    for (juce::juce_wchar first = 1; first <= largest; first += perName)
    {
        characters.clear();
        for (auto c = first; c < first + perName && c <= largest; ++c)
            characters.push_back (c);
        characters.push_back (0);
        const juce::String name (juce::CharPointer_UTF32 (characters.data()));
        ASSERT_EQ (name.length(), (int)characters.size() - 1);

        const auto freq = 2000.0f + (float)(first / perName);
        setPlain (*processor, "freq", freq);
        presets().currentName = name;
        restore (other, stateOf (*processor));
        ASSERT_EQ (other.presets.currentName.get(), name) << "from U+" << juce::String::toHexString ((int)first);
        ASSERT_EQ (plain (other, "freq"), freq) << "from U+" << juce::String::toHexString ((int)first);
    }
}

// Names that the framework's number reader would choke on are text in a preset name, saved and restored as such;
// so are the files saved under them.
TEST_F (PluginState, NamesThatReadAsNumbersRoundTrip)
{
    std::mt19937 random (20261229);
    const auto pick = [&] (const std::string& from) { return from[random() % from.size()]; };
    std::vector<juce::String> names = {"1e1234567890", " -2E+00000000123456789012 take", "1e30000011920929"};
    while (names.size() < 300)
    {
        std::string name (random() % 3, ' ');
        if (random() % 2 != 0)
            name += pick ("+-");
        for (auto n = 1 + random() % 6; n > 0; --n)
            name += pick ("0123456789.");
        name += pick ("eE");
        if (random() % 2 != 0)
            name += pick ("+-");
        name += std::string (random() % 4, '0');
        for (auto n = 10 + random() % 30; n > 0; --n)
            name += pick ("0123456789");
        if (random() % 3 == 0)
            name += " take " + std::to_string (random() % 100);
        names.push_back (name);
    }

    OrvelProcessor other;
    for (const auto& name : names)
    {
        setPlain (*processor, "amount", (float)(random() % 1000) / 10.0f);
        presets().currentName = name;
        restore (other, stateOf (*processor));
        ASSERT_EQ (other.presets.currentName.get(), name);
        ASSERT_EQ (snapshot (other), snapshot (*processor)) << name;

        // The same name as a preset file's (trimmed, as saving makes it legal).
        ASSERT_TRUE (presets().saveUserPreset (name)) << name;
        const auto file = presetsFolder().getChildFile (name.trim() + ".zunap");
        ASSERT_TRUE (other.presets.loadUserPreset (file)) << name;
        ASSERT_EQ (other.presets.currentName.get(), name.trim());
        OrvelProcessor third;
        restore (third, stateOf (other));
        ASSERT_EQ (third.presets.currentName.get(), name.trim());
        ASSERT_EQ (snapshot (third), snapshot (other)) << name;
        file.deleteFile();
    }
}

// A newer version may save more than this one knows: it restores and comes back with the next save, up to bounds
// far beyond what any version writes. One step over a bound the block is refused and nothing changes. At a bound,
// the entries that the store adds would take the next save past it: that save keeps only what this version knows,
// so that it restores in turn.
TEST_F (PluginState, BulkUpToTheBoundsIsKeptBeyondThemRefused)
{
    using testsupport::Bulk;
    enum Outcome
    {
        refused,
        kept,
        knownOnly
    };
    // The plain state holds 3 elements (the root and two entries), 6 attributes and 6 names.
    const auto withLongValue = [] (size_t textBytes)
    {
        Bulk b;
        b.longValueBytes = 1;
        b.longValueBytes = textBytes - testsupport::bulkyStateText (b).size() + 1;
        return b;
    };
    const auto withRootAttributes = [] (Bulk b, int n)
    {
        b.rootAttributes = n;
        return b;
    };
    const auto alikeChildren = [] (int n, int attributesEach)
    {
        Bulk b;
        b.children = n;
        b.childAttributes = attributesEach;
        b.childNamesShared = true;
        return b;
    };
    Bulk newer;
    newer.rootAttributes = 12;
    newer.children = 12;
    newer.childAttributes = 2;

    // 16 attributes on each child, and the rest of the document's bound on the root.
    const int children = (maxXmlAttributes - 6) / 16;
    const auto allAttributes = withRootAttributes (alikeChildren (children, 16), maxXmlAttributes - 6 - 16 * children);

    const std::tuple<const char*, Bulk, Outcome> cases[] = {
        {"newer version", newer, kept},
        {"most names", withRootAttributes ({}, maxXmlNames - 6), kept},
        {"one name too many", withRootAttributes ({}, maxXmlNames - 5), refused},
        {"longest text", withLongValue (maxXmlTextBytes), knownOnly},
        {"text one byte too long", withLongValue (maxXmlTextBytes + 1), refused},
        {"most elements", alikeChildren (maxXmlElements - 3, 0), knownOnly},
        {"one element too many", alikeChildren (maxXmlElements - 2, 0), refused},
        {"most attributes", allAttributes, knownOnly},
        {"one attribute too many", withRootAttributes (allAttributes, allAttributes.rootAttributes + 1), refused},
    };
    for (const auto& [what, bulk, outcome] : cases)
    {
        scramble (*processor);
        presets().currentName = "Kept";
        const auto before = snapshot (*processor);
        const auto text = testsupport::bulkyStateText (bulk);
        restore (*processor, frameBytes (text));

        if (outcome == refused)
        {
            EXPECT_EQ (snapshot (*processor), before) << what;
            EXPECT_EQ (presets().currentName.get(), "Kept") << what;
            continue;
        }
        EXPECT_EQ (presets().currentName.get(), "Bulky") << what;
        EXPECT_FLOAT_EQ (plain (*processor, "freq"), 9000.0f) << what;
        EXPECT_FLOAT_EQ (plain (*processor, "width"), 1.5f) << what;

        const auto restored = juce::parseXML (text);
        const auto saved = juce::parseXML (xmlTextOf (stateOf (*processor)));
        ASSERT_NE (saved, nullptr) << what;
        if (outcome == kept)
        {
            // The bulk as it came, and an entry for every parameter.
            EXPECT_EQ (saved->getNumAttributes(), restored->getNumAttributes()) << what;
            for (int i = 0; i < restored->getNumAttributes(); ++i)
                EXPECT_EQ (saved->getStringAttribute (restored->getAttributeName (i)), restored->getAttributeValue (i))
                    << what << " " << restored->getAttributeName (i);
            EXPECT_EQ (saved->getNumChildElements(), restored->getNumChildElements() + 8) << what;
            for (auto* child : restored->getChildIterator())
                EXPECT_NE (saved->getChildByName (child->getTagName()), nullptr) << what << " " << child->getTagName();
        }
        else
        {
            EXPECT_EQ (saved->getNumAttributes(), 2) << what;
            EXPECT_EQ (saved->getNumChildElements(), 10) << what;
            for (auto* child : saved->getChildIterator())
                EXPECT_TRUE (child->hasTagName ("PARAM")) << what;
        }

        OrvelProcessor other;
        restore (other, stateOf (*processor));
        EXPECT_EQ (other.presets.currentName.get(), "Bulky") << what;
        EXPECT_EQ (snapshot (other), snapshot (*processor)) << what;
    }
}

// A restored name that only the writer's references take past the reader's bounds (each of these characters is
// written as six bytes) cannot be saved with the state; the parameters are, and the name restores as "Default".
TEST_F (PluginState, NameTooLongToSaveIsLeftOut)
{
    const auto letters = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), (int)maxXmlTextBytes / 3);
    restore (*processor,
             frame (stateText ("ZUNAORVEL", "preset=\"" + letters + "\"", "<PARAM id=\"freq\" value=\"9000\"/>")));
    ASSERT_EQ (presets().currentName.get(), letters);

    OrvelProcessor other;
    restore (other, stateOf (*processor));
    EXPECT_EQ (other.presets.currentName.get(), "Default");
    EXPECT_FLOAT_EQ (plain (other, "freq"), 9000.0f);
}

// The host may save and restore on its own thread while the editor changes presets on the message thread.
TEST_F (PluginState, SaveAndRestoreRaceWithPresetChanges)
{
    const auto block = frame (stateText ("ZUNAORVEL", "preset=\"From host\"", "<PARAM id=\"freq\" value=\"9000\"/>"));
    std::atomic<bool> stop{false};
    std::thread host (
        [&]
        {
            juce::MemoryBlock saved;
            while (!stop)
            {
                processor->getStateInformation (saved);
                restore (*processor, block);
            }
        });

    juce::StringArray validNames ("From host");
    for (const auto& preset : presets().factoryPresets)
        validNames.add (preset.name);

    for (int i = 0; i < 2000; ++i)
    {
        presets().applyFactoryPreset (i % 9);
        const juce::String shown = presets().currentName; // what a preset box would read
        if (!validNames.contains (shown))
        {
            ADD_FAILURE() << "torn or unknown name: " << shown;
            break;
        }
    }
    stop = true;
    host.join();
    EXPECT_TRUE (validNames.contains (presets().currentName.get()));
}
// The framework's tree reader decodes attributes named "base64:..." as binary data of the size their value declares:
// a block of a few bytes must not make it allocate gigabytes or throw. What the framework itself writes is kept.
TEST_F (PluginState, BinaryAttributesOnlyInTheFrameworksOwnForm)
{
    juce::MemoryBlock blob ("binary\0data", 11);
    const auto written = blob.toBase64Encoding();
    restore (*processor,
             frame (stateText ("ZUNAORVEL", "preset=\"Blob\" base64:blob=\"" + written + "\" base64:text=\"plain\"",
                               "<PARAM id=\"freq\" value=\"9000\"/>")));
    ASSERT_EQ (presets().currentName.get(), "Blob");
    const auto saved = juce::parseXML (xmlTextOf (stateOf (*processor)));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("base64:blob"), written);
    EXPECT_EQ (saved->getStringAttribute ("base64:text"), "plain");

    scramble (*processor);
    presets().currentName = "Kept";
    const auto before = snapshot (*processor);
    const juce::String refused[] = {"2000000000.",  "-1.",
                                    "99999999999.", "4.",
                                    ".Zm9v",        " " + written,
                                    "0" + written,  written.dropLastCharacters (1),
                                    written + "A",  written.replaceSection (written.length() - 1, 1, "*")};
    for (const auto& value : refused)
    {
        restore (*processor, frame (stateText ("ZUNAORVEL", "preset=\"New\" base64:blob=\"" + value + "\"",
                                               "<PARAM id=\"freq\" value=\"9000\"/>")));
        EXPECT_EQ (snapshot (*processor), before) << value;
        EXPECT_EQ (presets().currentName.get(), "Kept") << value;
    }
}
