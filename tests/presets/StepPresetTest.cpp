// Stepping through the factory presets followed by the user preset files, with wrap-around.
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
// Sets freq alone, to 3000 where the factory Default has 7100, so reading 3000 back shows that a
// user file was loaded and not merely named.
const char* const onlyFreq = "<ZUNAPRESET product=\"ZUNA-ORVEL\"><P id=\"freq\" v=\"3000\"/></ZUNAPRESET>";
}

using Stepping = PresetTest;

TEST_F (Stepping, WithoutUserFilesWrapsAroundTheFactoryList)
{
    presets().applyFactoryPreset (8);
    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "Default");

    presets().stepPreset (-1);
    EXPECT_EQ (presets().currentName.get(), "Classic Broadband");
    expectValues (*processor, {{"freq", 6500.0f}, {"mode", 0.0f}});
}

TEST_F (Stepping, LargeStepsWrapModuloTheList)
{
    struct Case
    {
        int delta;
        const char* expected;
    };
    // From index 0 in a list of nine: 10 mod 9 = 1, -10 + 18 = 8, 18 mod 9 = 0 and 9003 mod 9 = 3.
    // The negative case needs a correction, since % in C++ gives -1 for -10.
    const Case cases[] = {
        {10, "Gentle Female"}, {-10, "Classic Broadband"}, {18, "Default"}, {9 * 1000 + 3, "Harsh Mic"}};
    for (const auto& c : cases)
    {
        presets().applyFactoryPreset (0);
        presets().stepPreset (c.delta);
        EXPECT_EQ (presets().currentName.get(), c.expected) << c.delta;
    }
}

TEST_F (Stepping, UserFilesFollowTheFactoryPresets)
{
    writePresetFile ("b", onlyFreq);
    writePresetFile ("A", onlyFreq);

    // The files take indices 9 and 10 in listing order, which ignores case, so "A" precedes "b"
    // although written second. The wrap now happens after 10.
    presets().applyFactoryPreset (8);
    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "A");
    EXPECT_FLOAT_EQ (plain (*processor, "freq"), 3000.0f);

    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "b");
    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "Default");
    presets().stepPreset (-1);
    EXPECT_EQ (presets().currentName.get(), "b");
}

// A name that matches no entry gives no position to step from, so the delta is ignored and Default
// is applied in full.
TEST_F (Stepping, UnknownCurrentNameRestartsAtDefault)
{
    writePresetFile ("A", onlyFreq);
    for (int delta : {+1, -1, +5})
    {
        presets().currentName = "default"; // wrong case, so no entry
        scramble (*processor);
        presets().stepPreset (delta);
        EXPECT_EQ (presets().currentName.get(), "Default") << delta;
        EXPECT_FLOAT_EQ (plain (*processor, "freq"), 7100.0f) << delta;
    }
}

TEST_F (Stepping, UserFileNamedDefaultIsTakenForTheFactoryDefault)
{
    writePresetFile ("Default", onlyFreq);
    writePresetFile ("zz", onlyFreq);

    presets().applyFactoryPreset (0);
    EXPECT_EQ (presets().getCurrentIndex (PresetManager::getUserPresetFiles()), 0);

    // Were the name matched to the file at index 9, +1 would give "zz" and -1 "Classic Broadband".
    // Counting from 0 gives index 1 and, by wrapping, "zz" at 10.
    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "Gentle Female");

    presets().applyFactoryPreset (0);
    presets().stepPreset (-1);
    EXPECT_EQ (presets().currentName.get(), "zz");
}

// The broken file still occupies index 9: the step lands on it, fails, and neither skips ahead nor
// touches the name or the values.
TEST_F (Stepping, UnloadableUserFileLeavesTheCurrentPresetWhereItWas)
{
    writePresetFile ("A", "this is not xml");
    presets().applyFactoryPreset (8);
    const auto before = snapshot (*processor);

    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "Classic Broadband");
    EXPECT_EQ (snapshot (*processor), before);
}

TEST_F (Stepping, CurrentIndexSearchesFactoryThenUserFilesExactly)
{
    writePresetFile ("Mine", onlyFreq);
    const auto files = PresetManager::getUserPresetFiles();

    struct Case
    {
        const char* name;
        int index;
    };
    // User files start at 9 and match by name without extension; -1 means no entry.
    const Case cases[] = {{"Default", 0}, {"Classic Broadband", 8}, {"Mine", 9}, {"mine", -1}, {"", -1}};
    for (const auto& c : cases)
    {
        presets().currentName = c.name;
        EXPECT_EQ (presets().getCurrentIndex (files), c.index) << c.name;
    }
}

TEST_F (Stepping, TurningAKnobKeepsTheUserPresetName)
{
    const auto file = writePresetFile ("Mine", onlyFreq);
    ASSERT_TRUE (presets().loadUserPreset (file));
    setPlain (*processor, "amount", 12.0f);
    EXPECT_EQ (presets().currentName.get(), "Mine");
}
