// User preset files: the presets folder and its listing, the exact ".zunap" text, loading what readers accept,
// legal names, replacing files, and files that are not presets.
#include "PresetTestSupport.h"
#include "engine/XmlInputGuard.h"

using namespace presettest;

namespace
{
// Wraps entries in a complete preset document. The product attribute is the same for every root,
// so a file with another root is refused for its root name and not for its product.
juce::String presetText (const juce::String& body, const juce::String& root = "ZUNAPRESET")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " product=\"ZUNA-ORVEL\">" + body + "</" + root +
           ">\n";
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block));
    return block;
}
} // namespace

using UserPresets = PresetTest;

TEST_F (UserPresets, SavedFileAtDefaultsHasTheExactBytes)
{
    setPlain (*processor, "listen", 1.0f); // never stored
    ASSERT_TRUE (presets().saveUserPreset ("Plain"));

    // The text is pinned byte for byte: CRLF line ends, a blank line after the declaration,
    // entries in a fixed order and none for listen. width reads 0.8999999761581421 because the
    // float nearest to 0.9 is widened to a double before it becomes text.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<ZUNAPRESET product=\"ZUNA-ORVEL\">\r\n"
                           "  <P id=\"freq\" v=\"7100.0\"/>\r\n"
                           "  <P id=\"width\" v=\"0.8999999761581421\"/>\r\n"
                           "  <P id=\"amount\" v=\"58.0\"/>\r\n"
                           "  <P id=\"range\" v=\"12.0\"/>\r\n"
                           "  <P id=\"speed\" v=\"60.0\"/>\r\n"
                           "  <P id=\"mix\" v=\"100.0\"/>\r\n"
                           "  <P id=\"mode\" v=\"1.0\"/>\r\n"
                           "  <P id=\"autoThr\" v=\"1.0\"/>\r\n"
                           "  <P id=\"link\" v=\"1.0\"/>\r\n"
                           "</ZUNAPRESET>\r\n";

    const auto file = presetsFolder().getChildFile ("Plain.zunap");
    const auto bytes = bytesOf (file);
    EXPECT_EQ (bytes.toString().toStdString(), std::string (expected));
    EXPECT_EQ (presets().currentName.get(), "Plain");
}

TEST_F (UserPresets, NumberTextsOfOtherValues)
{
    presets().applyFactoryPreset (4); // Podcast Voice: width 1.2, mode SOFT
    setPlain (*processor, "amount", 58.3f);
    setPlain (*processor, "autoThr", 0.0f);
    ASSERT_TRUE (presets().saveUserPreset ("Numbers"));

    const auto text = presetsFolder().getChildFile ("Numbers.zunap").loadFileAsString();
    // 1.2 and 58.3 have no exact float, so the file holds the nearest float, written as a double
    // with 16 significant digits. Whole numbers keep one decimal, as in 2.0.
    for (const auto* line :
         {"<P id=\"width\" v=\"1.200000047683716\"/>", "<P id=\"amount\" v=\"58.29999923706055\"/>",
          "<P id=\"mode\" v=\"2.0\"/>", "<P id=\"autoThr\" v=\"0.0\"/>", "<P id=\"freq\" v=\"6500.0\"/>"})
        EXPECT_TRUE (text.contains (line)) << line << "\n" << text;
}

TEST_F (UserPresets, SavedPresetReloadsInAFreshProcessor)
{
    // The scrambled values differ from a fresh processor's own, so a parameter that the file
    // failed to carry over would show. Exact equality works because the long decimal texts lead
    // back to the same floats.
    scramble (*processor);
    ASSERT_TRUE (presets().saveUserPreset ("Round trip"));
    const auto saved = snapshot (*processor);

    OrvelProcessor second;
    ASSERT_TRUE (second.presets.loadUserPreset (presetsFolder().getChildFile ("Round trip.zunap")));
    auto expected = saved;
    expected["listen"] = 0.0f; // not stored, so the fresh processor keeps its own
    EXPECT_EQ (snapshot (second), expected);
    EXPECT_EQ (second.presets.currentName.get(), "Round trip");
}

TEST_F (UserPresets, ReaderAcceptsAnyTagCaseAndRefusesOtherRoots)
{
    // Root and entry tags match in any case, and the file needs no XML declaration. Attribute
    // names and ids are matched exactly, as IgnoresExcludedUnknownAndMiscasedIds shows.
    const auto lower = writePresetFile (
        "lower", "<zunapreset product=\"ZUNA-ORVEL\"><p id=\"freq\" v=\"9000\"/><P id=\"mix\" v=\"20\"/></zunapreset>");
    ASSERT_TRUE (presets().loadUserPreset (lower));
    expectValues (*processor, {{"freq", 9000.0f}, {"mix", 20.0f}});
    EXPECT_EQ (presets().currentName.get(), "lower");

    const auto before = snapshot (*processor);
    // Each refused text must leave both the values and the name from the last good load.
    for (const auto& content :
         {presetText ("<P id=\"freq\" v=\"3000\"/>", "OTHERPRESET"), juce::String ("not xml <"), juce::String()})
    {
        const auto file = writePresetFile ("other", content);
        EXPECT_FALSE (presets().loadUserPreset (file)) << content;
        EXPECT_EQ (snapshot (*processor), before);
        EXPECT_EQ (presets().currentName.get(), "lower");
    }
    EXPECT_FALSE (presets().loadUserPreset (presetsFolder().getChildFile ("missing.zunap")));
    EXPECT_FALSE (presets().loadUserPreset (juce::File()));
    EXPECT_FALSE (presets().loadUserPreset (presetsFolder()));
    EXPECT_EQ (presets().currentName.get(), "lower");
}

TEST_F (UserPresets, MissingValueReadsAsZeroClampedIntoRange)
{
    scramble (*processor);
    const auto file = writePresetFile (
        "zeros", presetText ("<P id=\"freq\"/><P id=\"width\"/><P id=\"mode\"/><P id=\"link\" v=\"\"/><P id=\"mix\" "
                             "v=\"abc\"/>"));
    ASSERT_TRUE (presets().loadUserPreset (file));
    // A missing v and the text abc both read as 0, and then the parameter's range decides: 0 lies
    // below the ranges of freq and width, which end up at 2000 and 0.3, while mode and mix can
    // take it.
    expectValues (*processor, {{"freq", 2000.0f}, {"width", 0.3f}, {"mode", 0.0f}, {"link", 0.0f}, {"mix", 0.0f}});
}

TEST_F (UserPresets, IgnoresExcludedUnknownAndMiscasedIds)
{
    const auto before = snapshot (*processor);
    // Six entries that must have no effect: an id kept out of presets, an id in the wrong case, a
    // miscased attribute name, an unknown id, another tag and an entry without an id. None of them
    // spoils the file, which still loads and gives its name.
    const auto file = writePresetFile ("ignored", presetText ("<P id=\"listen\" v=\"1\"/>"
                                                              "<P id=\"Freq\" v=\"3000\"/>"
                                                              "<P ID=\"freq\" v=\"3000\"/>"
                                                              "<P id=\"nothing\" v=\"3\"/>"
                                                              "<Q id=\"mix\" v=\"5\"/>"
                                                              "<P v=\"5\"/>"));
    ASSERT_TRUE (presets().loadUserPreset (file));
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_EQ (presets().currentName.get(), "ignored");
}

TEST_F (UserPresets, FileWithTwoValuesChangesOnlyThose)
{
    // From odd starting values, a parameter left alone can be told from one reset to its default:
    // a short file resets nothing.
    scramble (*processor);
    auto expected = snapshot (*processor);
    expected["freq"] = 4321.0f;
    expected["width"] = 1.5f;

    const auto file = writePresetFile ("Two", presetText ("<P id=\"freq\" v=\"4321\"/><P id=\"width\" v=\"1.5\"/>"));
    ASSERT_TRUE (presets().loadUserPreset (file));
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (plain (*processor, id), value, 1.0e-4f) << id;
    EXPECT_EQ (presets().currentName.get(), "Two");
}

TEST_F (UserPresets, LaterElementOverridesEarlierAndOddNumbersAreClamped)
{
    // Entries apply in file order, so freq ends at 5000. 1e300 is held at the upper end of range,
    // 24, and -inf at the lower end of amount, 0. With nan, speed reads 60, the value a fresh
    // processor has. width takes the number at the front of its text: the spaces are skipped and
    // xyz is ignored.
    const auto file = writePresetFile ("Odd", presetText ("<P id=\"freq\" v=\"3000\"/><P id=\"freq\" v=\"5000\"/>"
                                                          "<P id=\"range\" v=\"1e300\"/>"
                                                          "<P id=\"amount\" v=\"-inf\"/>"
                                                          "<P id=\"speed\" v=\"nan\"/>"
                                                          "<P id=\"width\" v=\"  1.25xyz\"/>"));
    ASSERT_TRUE (presets().loadUserPreset (file));
    expectValues (*processor,
                  {{"freq", 5000.0f}, {"range", 24.0f}, {"amount", 0.0f}, {"speed", 60.0f}, {"width", 1.25f}});
}

TEST_F (UserPresets, EmptyRootLoadsAndOnlyTheNameChanges)
{
    scramble (*processor);
    const auto before = snapshot (*processor);
    // The root alone makes a preset: without entries and even without a product attribute it loads
    // and gives its name.
    const auto file = writePresetFile ("Empty", "<ZUNAPRESET/>");
    EXPECT_TRUE (presets().loadUserPreset (file));
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_EQ (presets().currentName.get(), "Empty");
}

TEST_F (UserPresets, SavingMakesTheTypedNameLegal)
{
    struct Case
    {
        juce::String typed, legal;
    };
    // Outer spaces go first, then the characters that are not allowed, and the length ends at 128
    // at most. In the first row the colon and the slash vanish while the inner space stays; in the
    // fourth, trimming leaves x: and removing the colon leaves x.
    const Case cases[] = {
        {"  Vox: Lead/2  ", "Vox Lead2"},
        {"a\"#@,;:<>*^|?\\/b", "ab"},
        {"Tab\tinside", "Tab\tinside"},
        {" x: ", "x"},
        {"?? x", " x"}, // trimmed first, so the space left after removing stays
        {juce::String::repeatedString ("n", 200), juce::String::repeatedString ("n", 128)},
    };
    for (const auto& c : cases)
    {
        presetsFolder().deleteRecursively();
        ASSERT_TRUE (presets().saveUserPreset (c.typed)) << c.typed;
        EXPECT_EQ (presets().currentName.get(), c.legal);
        EXPECT_EQ (fileNames (PresetManager::getUserPresetFiles()), juce::StringArray (c.legal + ".zunap"));
    }
}

// A name too long for the file system in UTF-8 is cut at a whole character, so that the file and the temporary
// sibling it is written through fit; the cut name is the preset's name everywhere.
TEST_F (UserPresets, LongNamesInAnyScriptAreSavedUnderANameThatFits)
{
    const auto times = [] (const juce::String& text, int count) { return juce::String::repeatedString (text, count); };
    // Goes through CharPointer_UTF8 because a juce::String built from a plain char pointer expects
    // ASCII, and these texts hold bytes above 127.
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    const auto u = utf8 ("\xc3\xbc");                             // ü, 2 bytes
    const auto yin = utf8 ("\xe9\x9f\xb3");                       // 音, 3 bytes
    const auto note = utf8 ("\xf0\x9f\x8e\xb5");                  // U+1F3B5, 4 bytes
    const auto thumb = utf8 ("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"); // thumbs up with a skin tone
    const auto family = utf8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7");
    const auto ascii128 = times ("Lead vox take 12 (bright)_", 5).substring (0, 128);
    ASSERT_EQ (ascii128.length(), 128);

    // In the row with a dot, the end .v2 is kept and the letters before it give way: 116 letters
    // of 2 bytes and 3 more bytes make 235, and one letter more would make 237.
    struct Case
    {
        const char* what;
        juce::String typed, saved;
    };
    // The rows agree with a limit of 236 bytes for the name without its extension: 118 letters of
    // 2 bytes or 59 emoji of 4 give exactly 236, and 78 characters of 3 give 234, where one more
    // would make 237. With .zunap that is 242, which leaves 13 of the usual 255 for the temporary
    // sibling's longer name. Joined characters count as one piece: 29 of 8 bytes give 232 and a
    // 30th would make 240; 5 letters and 12 families of 18 bytes give 221 and a 13th would make
    // 239.
    const Case cases[] = {
        {"122 two-byte letters", times (u, 122), times (u, 118)},
        {"118 two-byte letters fit as they are", times (u, 118), times (u, 118)},
        {"100 CJK characters", times (yin, 100), times (yin, 78)},
        {"70 emoji", times (note, 70), times (note, 59)},
        {"a dot in the last 11 characters", times (u, 130) + ".v2", times (u, 116) + ".v2"},
        {"128 ASCII characters", ascii128, ascii128},
        {"an emoji is not parted from its modifier", times (thumb, 40), times (thumb, 29)},
        {"joined emoji stay whole", "abcde" + times (family, 20), "abcde" + times (family, 12)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        presetsFolder().deleteRecursively();
        // Sets the name to Default and freq to 7100, so the check below shows that the save
        // changed the name, and the file holds a known freq.
        presets().applyFactoryPreset (0);

        const auto written = presets().saveUserPreset (c.typed);
        EXPECT_TRUE (written) << "nothing saved";
        EXPECT_EQ (presets().currentName.get(), c.saved);
        const auto files = PresetManager::getUserPresetFiles();
        EXPECT_EQ (fileNames (files), juce::StringArray (c.saved + ".zunap"));
        // Leaves this row only: the lines below need files[0], and the other rows should still
        // run.
        if (!written || files.size() != 1)
            continue;
        // 9 is the first place after the nine factory presets. Had currentName kept a typed name
        // that was cut for the file, no entry would match and the index would be -1.
        EXPECT_EQ (presets().getCurrentIndex (files), 9);

        juce::StringArray ticked;
        // The whole list of ticked texts is compared, so a second tick fails the test just as a
        // missing one does.
        const auto menu = presets().createPresetMenu (files);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isTicked)
                ticked.add (it.getItem().text);
        EXPECT_EQ (ticked, juce::StringArray (c.saved));

        // Reloaded elsewhere, chosen directly and by stepping.
        OrvelProcessor other;
        // Moved away first, so that 7100 afterwards shows the file's value arriving.
        setPlain (other, "freq", 12000.0f);
        ASSERT_TRUE (other.presets.loadUserPreset (files[0]));
        EXPECT_EQ (other.presets.currentName.get(), c.saved);
        EXPECT_FLOAT_EQ (plain (other, "freq"), 7100.0f);
        other.presets.applyFactoryPreset (8);
        other.presets.stepPreset (+1);
        EXPECT_EQ (other.presets.currentName.get(), c.saved);
    }
}

TEST_F (UserPresets, NameWithNothingLegalWritesNothing)
{
    presets().applyFactoryPreset (5);
    // The last text is trimmed to ?/: and has nothing left once those characters go. Without a
    // name the save must fail before it writes, and Bright Pop stays current.
    for (const auto* typed : {"???", "", "   ", " ?/: "})
    {
        EXPECT_FALSE (presets().saveUserPreset (typed)) << typed;
        EXPECT_EQ (presets().currentName.get(), "Bright Pop");
        EXPECT_TRUE (PresetManager::getUserPresetFiles().isEmpty());
    }
}

TEST_F (UserPresets, SavingTwiceReplacesTheFile)
{
    ASSERT_TRUE (presets().saveUserPreset ("My preset"));
    setPlain (*processor, "freq", 11000.0f);
    ASSERT_TRUE (presets().saveUserPreset ("My preset"));

    // Lists folders and files of any extension, since getUserPresetFiles() would not show a
    // temporary sibling left by a save.
    const auto children = presetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    ASSERT_EQ (children.size(), 1) << fileNames (children).joinIntoString (", ");
    EXPECT_TRUE (children[0].loadFileAsString().contains ("<P id=\"freq\" v=\"11000.0\"/>"));
}

TEST_F (UserPresets, FailedWriteReportsFailureAndKeepsTheName)
{
    presets().applyFactoryPreset (2);
    // A folder in the way, with something inside so that it cannot simply be removed.
    ASSERT_TRUE (presetsFolder().getChildFile ("Blocked.zunap/inside").createDirectory());
    // The name may change only once the file is in place, so a failed save leaves Male Rap as the
    // current preset.
    EXPECT_FALSE (presets().saveUserPreset ("Blocked"));
    EXPECT_EQ (presets().currentName.get(), "Male Rap");
    EXPECT_TRUE (presetsFolder().getChildFile ("Blocked.zunap").isDirectory());
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles), 0); // no temporary left behind
}

TEST_F (UserPresets, ListingOrderAndWhatIsListed)
{
    for (const auto* name : {"b", "A", "a b"})
        writePresetFile (name, presetText (""));
    // None of these three belongs in the listing: another extension, a folder whose name ends in
    // .zunap, and a file inside that folder, as subfolders are not searched.
    presetsFolder().getChildFile ("notes.txt").replaceWithText ("hello");
    presetsFolder().getChildFile ("x.zunap").createDirectory();
    presetsFolder().getChildFile ("x.zunap/inner.zunap").replaceWithText ("<ZUNAPRESET/>");

    EXPECT_EQ (fileNames (PresetManager::getUserPresetFiles()),
               juce::StringArray ({"a b.zunap", "A.zunap", "b.zunap"}));

    for (const auto* name : {"Vocal2", "Vocal", "Vocal 2", "_x"})
        writePresetFile (name, presetText (""));
    // The order ignores case and uses the whole file name, extension included: after Vocal come a
    // space (32), a dot (46) and the digit 2 (50), which gives Vocal 2, Vocal, Vocal2. The
    // underscore (95) standing after V fits letters compared as capitals, V being 86.
    EXPECT_EQ (fileNames (PresetManager::getUserPresetFiles()),
               juce::StringArray (
                   {"a b.zunap", "A.zunap", "b.zunap", "Vocal 2.zunap", "Vocal.zunap", "Vocal2.zunap", "_x.zunap"}));
}

TEST_F (UserPresets, ListingCreatesTheMissingFolder)
{
    // Constructing a processor must not create the folder; the listing does so when it finds none,
    // and returns an empty list.
    ASSERT_FALSE (presetsFolder().exists());
    EXPECT_TRUE (PresetManager::getUserPresetFiles().isEmpty());
    EXPECT_TRUE (presetsFolder().isDirectory());
    // The helper spells the path out separately from PresetManager, so a moved folder fails here.
    EXPECT_EQ (PresetManager::getPresetsFolder(), presetsFolder());
    EXPECT_TRUE (PresetManager::getPresetsFolder().isAChildOf (juce::File (getenv ("HOME"))));
}

TEST_F (UserPresets, RefusesHugeNestedLoopingAndUncountableFiles)
{
    scramble (*processor);
    const auto before = snapshot (*processor);
    presets().currentName = "Before";

    const auto hugeValue = juce::String::repeatedString ("1", 2 << 20);
    // A reader that calls itself for each level would go 100000 calls deep on this.
    const auto deep = juce::String::repeatedString ("<P>", 100000) + juce::String::repeatedString ("</P>", 100000);
    // Each of these is refused as a whole. The first holds a value of 2097152 digits, and the last
    // an exponent beyond a 32-bit int, which is not clamped the way 1e300 is in
    // LaterElementOverridesEarlierAndOddNumbersAreClamped.
    for (const auto& content : {presetText ("<P id=\"freq\" v=\"" + hugeValue + "\"/>"), presetText (deep),
                                presetText ("<?pi?>text"), presetText ("<P id=\"mix\" v=\"2e-99999999999\"/>")})
    {
        EXPECT_FALSE (presets().loadUserPreset (writePresetFile ("Hostile", content)));
        EXPECT_EQ (snapshot (*processor), before);
        EXPECT_EQ (presets().currentName.get(), "Before");
    }
}

// The reader's bounds on elements and names hold for preset files too: at a bound the file loads, one beyond it
// nothing changes.
TEST_F (UserPresets, FilesAtTheReadersBoundsLoadBeyondThemNothingChanges)
{
    scramble (*processor);
    const auto before = snapshot (*processor);
    presets().currentName = "Before";

    // Elements: the root and n entries. Names: ZUNAPRESET, product and n of their own.
    const auto entries = [] (int n) { return juce::String::repeatedString ("<P id=\"freq\" v=\"9000\"/>", n); };
    const auto names = [] (int n)
    {
        juce::String elements;
        for (int i = 0; i < n; ++i)
            elements << "<X" << i << "/>";
        return elements;
    };
    // One beyond each bound: the root and maxXmlElements entries make maxXmlElements + 1 elements,
    // and maxXmlNames - 1 names together with ZUNAPRESET and product make maxXmlNames + 1.
    for (const auto& content : {presetText (entries (maxXmlElements)), presetText (names (maxXmlNames - 1))})
    {
        EXPECT_FALSE (presets().loadUserPreset (writePresetFile ("Beyond", content)));
        EXPECT_EQ (snapshot (*processor), before);
        EXPECT_EQ (presets().currentName.get(), "Before");
    }

    EXPECT_TRUE (presets().loadUserPreset (writePresetFile ("At", presetText (entries (maxXmlElements - 1)))));
    EXPECT_FLOAT_EQ (plain (*processor, "freq"), 9000.0f);
    // Both files are called At, so the name is put back to let the second load show its own
    // effect.
    presets().currentName = "Before";
    EXPECT_TRUE (presets().loadUserPreset (writePresetFile ("At", presetText (names (maxXmlNames - 2)))));
    EXPECT_EQ (presets().currentName.get(), "At");
}

// Inputs on which fuzzing found the framework's reader running past its buffer: numeric references cut short (the
// find as it was kept, and a preset file of the plug-in's own cut at such a reference) and a bare byte-order mark.
TEST_F (UserPresets, CutReferencesBareMarksAndZeroBytesChangeNothing)
{
    scramble (*processor);
    const auto before = snapshot (*processor);
    presets().currentName = "Before";

    const auto find = juce::File (ZUNA_SOURCE_DIR "/tests/fuzz/corpus/preset_file/cut-entity.zunap");
    ASSERT_TRUE (find.existsAsFile());
    const auto copy = presetsFolder().getChildFile ("find.zunap");
    // Needed here because these files do not pass through writePresetFile(), which would create
    // the folder.
    ASSERT_TRUE (presetsFolder().createDirectory());
    ASSERT_TRUE (find.copyFileTo (copy));

    const auto own = presetText ("<P id=\"freq\" v=\"3000.0\"/>").toStdString();
    const auto cutAt = own.find ("3000");
    std::vector<juce::File> files{copy};
    // Four cuts times three endings make 12 files. The text stops right after the cut, or goes on
    // with a zero byte, or with the rest of the document: &#x followed by 3000.0 gives a reference
    // that no semicolon closes.
    for (const std::string cut : {"&#x", "&#x4", "&#12", "&"})
        for (const auto& rest : {std::string(), std::string (1, '\0'), own.substr (cutAt)})
        {
            const auto text = own.substr (0, cutAt) + cut + rest;
            // The running count keeps the names apart, cut1 to cut12 here and bom13 to bom16
            // below, so a failure message tells which input it was.
            const auto file = presetsFolder().getChildFile ("cut" + juce::String ((int)files.size()) + ".zunap");
            // Written as data with its size, because a C string would end at the zero byte.
            ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
            files.push_back (file);
        }
    // A byte-order mark alone, or with one byte after it: the conversion to text would look past the end.
    for (const auto& bomOnly : {std::string ("\xEF\xBB\xBF"), std::string ("\xEF\xBB\xBF<"), std::string ("\xFF\xFE"),
                                std::string ("\xFE\xFF<")})
    {
        files.push_back (presetsFolder().getChildFile ("bom" + juce::String ((int)files.size()) + ".zunap"));
        ASSERT_TRUE (files.back().replaceWithData (bomOnly.data(), bomOnly.size()));
    }
    // A zero byte after a whole document: the framework's reader would stop there and take what comes before.
    const auto zeroAfter = own + std::string (1, '\0') + "<P id=\"mix\" v=\"1\"/>";
    // Taking only what stands before the zero byte would move freq to 3000, which the snapshot
    // comparison below would show.
    files.push_back (presetsFolder().getChildFile ("zero.zunap"));
    ASSERT_TRUE (files.back().replaceWithData (zeroAfter.data(), zeroAfter.size()));

    for (const auto& file : files)
    {
        EXPECT_FALSE (presets().loadUserPreset (file)) << file.getFileName();
        EXPECT_EQ (snapshot (*processor), before) << file.getFileName();
        EXPECT_EQ (presets().currentName.get(), "Before") << file.getFileName();
    }
}

// Files that other editors write: a byte-order mark, UTF-16, line ends of either kind, comments, CDATA.
TEST_F (UserPresets, ReadsWellFormedFilesFromOtherEditors)
{
    // &#x34; is the digit 4, so freq reads 4000: a complete reference is resolved, unlike the cut
    // ones in the test above. Single quotes, the comment and the CDATA text must not disturb the
    // entries.
    const auto body = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- tuned by ear -->\r\n"
                                   "<ZUNAPRESET product=\"ZUNA-ORVEL\"><![CDATA[ notes ]]>\n"
                                   "  <P id=\"freq\" v=\"&#x34;000\"/>\r\n  <P id='mix' v='25'/>\n</ZUNAPRESET>\n");
    const auto withBom = "\xEF\xBB\xBF" + body;
    std::string utf16 = "\xFF\xFE";
    // A zero byte after each character gives little-endian UTF-16, which works because the body is
    // pure ASCII. The declaration inside still says UTF-8, so the mark at the front has to decide.
    for (const char c : body)
        utf16 += std::string ({c, '\0'});

    for (const auto& [name, bytes] :
         {std::pair ("plain", body), std::pair ("bom", withBom), std::pair ("utf16", utf16)})
    {
        // Put back before each load, or the values from the previous file would hide a load that
        // changes nothing.
        setPlain (*processor, "freq", 7100.0f);
        setPlain (*processor, "mix", 100.0f);
        const auto file = presetsFolder().getChildFile (juce::String (name) + ".zunap");
        ASSERT_TRUE (presetsFolder().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        ASSERT_TRUE (presets().loadUserPreset (file)) << name;
        expectValues (*processor, {{"freq", 4000.0f}, {"mix", 25.0f}});
    }
}
