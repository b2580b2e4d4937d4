// Palettes, accent pair, settings folder and the theme file.
#include "KitTestSupport.h"

#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace
{
juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

class ThemeFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Recursive because one test creates a folder at this path, which a failed run could leave
        // behind.
        zuna::getThemeFile().deleteRecursively();
    }

    void TearDown() override
    {
        zuna::getThemeFile().deleteRecursively();
    }

    kittest::LookStateGuard guard;
};
} // namespace

TEST (Palette, FollowsTheThemeFlagAndOnlyGridIsTranslucent)
{
    kittest::LookStateGuard guard;

    zuna::lightTheme.store (false);
    // Kept as a reference across the flag changes below, so the addresses of the two palettes can
    // be compared.
    const auto& dark = zuna::palette();
    EXPECT_EQ (dark.text.getARGB(), 0xFFE9EEF8u);
    EXPECT_EQ (dark.windowBackground.getARGB(), 0xFF070A10u);
    EXPECT_EQ (dark.knobTrack.getARGB(), 0xFF151C28u);
    // Alpha 0x0E is 14 of 255, about 5 percent. The light grid's 0x13 is 19, about 7 percent.
    EXPECT_EQ (dark.grid.getARGB(), 0x0EFFFFFFu);

    zuna::lightTheme.store (true);
    const auto& light = zuna::palette();
    EXPECT_NE (&light, &dark);
    EXPECT_EQ (light.text.getARGB(), 0xFF121826u);
    EXPECT_EQ (light.windowBackground.getARGB(), 0xFFE7EBF3u);
    EXPECT_EQ (light.knobTrack.getARGB(), 0xFFDFE4EDu);
    EXPECT_EQ (light.grid.getARGB(), 0x13141E46u);

    for (const auto* set : {&dark, &light})
    {
        // The grid is left out on purpose, being the translucent one. A role added to the palette
        // has to be added here to be checked.
        const juce::Colour roles[] = {set->text,        set->textDim,          set->textFaint,        set->outline,
                                      set->cardTop,     set->cardBottom,       set->screenBackground, set->toggleOff,
                                      set->controlFill, set->windowBackground, set->knobTick,         set->knobTrack};
        for (auto c : roles)
            EXPECT_TRUE (c.isOpaque()) << c.toDisplayString (true);
    }

    // Switching back must give the same object again, so a reference to a palette stays good over
    // a theme change.
    zuna::lightTheme.store (false);
    EXPECT_EQ (&zuna::palette(), &dark);
}

TEST (Accents, StartAtTheKitsPairAndAreChangeable)
{
    kittest::LookStateGuard guard;

    // Holds as long as tests that change the accents put them back, since the pair is shared by
    // the whole process.
    EXPECT_EQ (zuna::accents().main.getARGB(), 0xFF24C9FFu);
    EXPECT_EQ (zuna::accents().second.getARGB(), 0xFFB46BFFu);

    zuna::accents().main = kittest::pluginMain;
    EXPECT_EQ (zuna::accents().main, kittest::pluginMain);
}

TEST (SettingsFolder, IsPelmoraZunaUnderDocumentsAndIsRecreated)
{
    const auto expected = documentsFolder().getChildFile ("Pelmora").getChildFile ("ZUNA");
    // Removes the parent too, so the call below has to create both levels of the path.
    expected.getParentDirectory().deleteRecursively();

    const auto first = zuna::getSettingsFolder();
    EXPECT_EQ (first, expected);
    EXPECT_TRUE (first.isDirectory());
    EXPECT_EQ (zuna::getSettingsFolder(), first);

    // Deleted after two successful calls, to show that the folder is checked on each call and not
    // just created the first time.
    first.deleteRecursively();
    EXPECT_TRUE (zuna::getSettingsFolder().isDirectory());
    EXPECT_EQ (zuna::getThemeFile(), expected.getChildFile ("theme.txt"));
}

TEST_F (ThemeFile, ContentSelectsTheTheme)
{
    // The whole content counts, with surrounding whitespace and letter case ignored: "  LIGHT\r\n"
    // is light, but "light dark" is not. Anything else, including an empty file, means dark.
    const struct
    {
        const char* content;
        bool light;
    } cases[] = {
        {"light", true}, {"  LIGHT\r\n", true}, {"Light", true},     {"\tlIgHt \n\n", true}, {"dark", false},
        {"", false},     {"   \n", false},      {"lightish", false}, {"light dark", false},  {"blue", false},
    };

    for (const auto& c : cases)
    {
        // Starting from both values shows that the result comes from the file and not from the
        // flag as it was.
        for (const bool before : {false, true})
        {
            zuna::lightTheme.store (before);
            ASSERT_TRUE (zuna::getThemeFile().replaceWithText (c.content));
            zuna::readThemeFile();
            EXPECT_EQ (zuna::lightTheme.load(), c.light) << "content \"" << c.content << "\", before " << before;
        }
    }
}

TEST_F (ThemeFile, MissingFileOrFolderLeavesTheFlag)
{
    for (const bool before : {false, true})
    {
        zuna::lightTheme.store (before);
        zuna::readThemeFile();
        EXPECT_EQ (zuna::lightTheme.load(), before);
    }

    // A folder in the file's place is treated as missing. That differs from an empty file, which
    // sets the flag to dark.
    ASSERT_TRUE (zuna::getThemeFile().createDirectory());
    for (const bool before : {false, true})
    {
        zuna::lightTheme.store (before);
        zuna::readThemeFile();
        EXPECT_EQ (zuna::lightTheme.load(), before);
    }
}

TEST_F (ThemeFile, WritesTheBareWord)
{
    // The order covers overwriting a longer word with a shorter one. If the old content were not
    // cut off, "dark" over "light" would leave "darkt".
    const struct
    {
        bool light;
        const char* bytes;
    } cases[] = {{true, "light"}, {false, "dark"}, {true, "light"}};

    for (const auto& c : cases)
    {
        zuna::lightTheme.store (c.light);
        zuna::writeThemeFile();

        juce::MemoryBlock written;
        ASSERT_TRUE (zuna::getThemeFile().loadFileAsData (written));
        EXPECT_EQ (written, juce::MemoryBlock (c.bytes, std::strlen (c.bytes)));

        // Set to the opposite first, so the flag can come out right only by being read back from
        // the file.
        zuna::lightTheme.store (!c.light);
        zuna::readThemeFile();
        EXPECT_EQ (zuna::lightTheme.load(), c.light);
    }
}
