// Stepping through the factory presets followed by the user preset files, with wrap-around.
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
const char* const onlyFreq = "<ZUNAPRESET product=\"ZUNA-ORVEL\"><P id=\"freq\" v=\"3000\"/></ZUNAPRESET>";
}

using Stepping = PresetTest;

// The nine factory presets have the indices 0 to 8. Without user files, one step on from 8 is 9,
// which wraps to 0, Default, and one step back from 0 is -1, which wraps to 8, Classic Broadband.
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
    // Counted from 0 in a list of nine: 10 leaves 1 and 9003 leaves 3, 18 is two full rounds, and
    // -10 has to wrap to 8, although C++ gives -10 % 9 as -1.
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
    // Written in reverse order and after the processor was built, so the step must read the folder
    // when it runs and sort it: A gets index 9 and b 10. With 11 entries, one step on from b wraps
    // to 0.
    writePresetFile ("b", onlyFreq);
    writePresetFile ("A", onlyFreq);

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

TEST_F (Stepping, UnknownCurrentNameRestartsAtDefault)
{
    writePresetFile ("A", onlyFreq);
    // Without an entry for the current name there is no place to step from, so neither the sign
    // nor the size of delta matters. Scrambling first shows that Default's values are applied, not
    // just its name.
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

    // An entry is known by its name alone and the factory presets are searched first, so Default
    // means index 0 even with a user file of that name at 9. One step on gives 1, and one step
    // back wraps to 10, zz.
    presets().applyFactoryPreset (0);
    EXPECT_EQ (presets().getCurrentIndex (PresetManager::getUserPresetFiles()), 0);

    presets().stepPreset (+1);
    EXPECT_EQ (presets().currentName.get(), "Gentle Female");

    presets().applyFactoryPreset (0);
    presets().stepPreset (-1);
    EXPECT_EQ (presets().currentName.get(), "zz");
}

// Files that do not load are stepped over in the step's direction, wrapping around; the name and the parameters
// are those of the entry that loads, as if it had been chosen directly.
TEST_F (Stepping, StepsPastUserFilesThatDoNotLoad)
{
    struct Step
    {
        const char* from;
        int delta;
        const char* expected;
    };
    struct Case
    {
        const char* what;
        juce::StringArray broken, good;
        std::vector<Step> steps;
    };
    // User files start at index 9 in name order. In the second group B1, B2 and B3 take 9 to 11
    // and Good 12: Default +10 lands on 10 and goes on over 11 to Good, while Default -3 also
    // lands on 10 but goes back over 9 to Classic Broadband. Good +11 is 23, which wraps in 13
    // entries to 10 and ends at Good again.
    const Case cases[] = {
        {"one broken file before a good one",
         {"Broken"},
         {"Zed"},
         {{"Classic Broadband", +1, "Zed"},
          {"Zed", +1, "Default"},
          {"Default", -1, "Zed"},
          {"Zed", -1, "Classic Broadband"}}},
        {"three broken files in a row",
         {"B1", "B2", "B3"},
         {"Good"},
         {{"Classic Broadband", +1, "Good"},
          {"Good", -1, "Classic Broadband"},
          {"Default", -1, "Good"},
          {"Good", +1, "Default"},
          // Landing on a broken file goes on one place at a time in the step's own direction.
          {"Classic Broadband", +2, "Good"},
          {"Hard Esses", +3, "Good"},
          {"Default", +10, "Good"},
          {"Default", -3, "Classic Broadband"},
          {"Good", -2, "Classic Broadband"},
          {"Good", +11, "Good"}}},
        {"every user file broken",
         {"A", "B"},
         {},
         {{"Classic Broadband", +1, "Default"},
          {"Default", -1, "Classic Broadband"},
          {"Classic Broadband", +2, "Default"},
          {"Default", -2, "Classic Broadband"},
          {"Hard Esses", +2, "Default"},
          {"Default", -12, "Classic Broadband"},
          {"Harsh Mic", +7, "Default"}}},
    };
    // Unreadable in three ways: not XML, empty, another root.
    const char* const brokenTexts[] = {"this is not xml", "", "<OTHER><P id=\"freq\" v=\"3000\"/></OTHER>"};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        presetsFolder().deleteRecursively();
        for (int i = 0; i < c.broken.size(); ++i)
            writePresetFile (c.broken[i], brokenTexts[i % 3]);
        for (const auto& name : c.good)
            writePresetFile (name, onlyFreq);

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (juce::String (step.from) + " " + juce::String (step.delta));
            // The parameters the entry gives when chosen directly.
            const auto files = PresetManager::getUserPresetFiles();
            // Finds the entry by name and applies it as a direct choice would. A failed ASSERT
            // leaves just this lambda, not the test.
            const auto chooseDirectly = [&] (const juce::String& name)
            {
                presets().currentName = name;
                const auto index = presets().getCurrentIndex (files);
                ASSERT_GE (index, 0);
                if (index < 9)
                    presets().applyFactoryPreset (index);
                else
                    ASSERT_TRUE (presets().loadUserPreset (files[index - 9]));
            };
            // The good files set freq alone, so the other values in expected are the scrambled
            // ones. Both ways must therefore start from the same scrambled state.
            scramble (*processor);
            chooseDirectly (step.expected);
            const auto expected = snapshot (*processor);

            scramble (*processor);
            chooseDirectly (step.from);
            // Choosing the start entry moved the parameters; scrambling again undoes that and
            // keeps the name, from which the step starts. A broken file that changed something on
            // the way would then fail the exact comparison.
            scramble (*processor);
            presets().stepPreset (step.delta);
            EXPECT_EQ (presets().currentName.get(), juce::String (step.expected));
            EXPECT_EQ (snapshot (*processor), expected);
        }
    }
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
    // Mine is the first user file and so 9; mine differs in case and has no entry, which gives -1.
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
    // The name decides where the next step starts from, so a changed value must not clear it.
    setPlain (*processor, "amount", 12.0f);
    EXPECT_EQ (presets().currentName.get(), "Mine");
}
