// The editor window: what createEditor builds, the plug-in's accents, the theme switch across two
// editors in one process, the tick reaching the content, the preset box following the current preset, and the
// window width written on closing.
#include "EditorTestSupport.h"

#include <functional>
#include <memory>
#include <thread>

using namespace editortest;

namespace
{
// Editors are opened as locals of the test bodies, so they close before the processors they belong
// to. Theme and accents are shared by the whole process, which is why the base fixture resets them
// around each test.
class EditorWindowTest : public EditorTest
{
protected:
    static std::unique_ptr<OrvelEditor> openEditor (OrvelProcessor& processor)
    {
        // createEditor hands over a raw pointer that the caller owns. The base-class pointer gives
        // it up only after the cast succeeds; an editor of another type is deleted here and the
        // caller gets null.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* orvel = dynamic_cast<OrvelEditor*> (editor.get());
        if (orvel != nullptr)
            editor.release();
        return std::unique_ptr<OrvelEditor> (orvel);
    }

    // The middle of the header's accent line (x 550, the line's last two rows at y 90 and 91).
    static juce::Colour accentLineCentre (OrvelEditor& editor)
    {
        // The header is rendered alone at its own 1100 by 92 size, so the editor's scale does not
        // shift these coordinates.
        return render (editor.getContent().header).getPixelAt (550, 91);
    }

    OrvelProcessor processorA;
    OrvelProcessor processorB;
};
} // namespace

TEST_F (EditorWindowTest, CreateEditorBuildsTheScaledEditorWithTheContentAndThePluginAccents)
{
    auto editor = openEditor (processorA);
    ASSERT_NE (editor, nullptr);

    // The fixture starts with 0xFF24C9FF as main accent, so this value shows that opening the
    // editor replaced it.
    EXPECT_EQ (zuna::accents().main, juce::Colour (0xFFFF5FA2));
    EXPECT_EQ (zuna::accents().second, juce::Colour (0xFFB46BFF));
    // The look-and-feel colours that follow the main accent took the plug-in's.
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::TextEditor::focusedOutlineColourId),
               juce::Colour (0xFFFF5FA2));

    // The fixture deleted the remembered width, so the editor opens at its default size.
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getContent().getParentComponent(), editor.get());
    EXPECT_EQ (editor->getContent().getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 33);

    editor->setSize (1320, 840);
    // 1320 / 1100 and 840 / 700 are both 1.2. The content is enlarged by a transform rather than
    // laid out anew.
    EXPECT_EQ (editor->getContent().getTransform(), juce::AffineTransform::scale (1.2f));
}

TEST_F (EditorWindowTest, EveryTimerTickRunsTheContentTick)
{
    auto editor = openEditor (processorA);
    processorA.engine.gainReductionDb.store (6.0f);
    processorA.engine.inputPeak.store (0.5f);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->getContent().grDisplay, 6.0f);
    EXPECT_FLOAT_EQ (editor->getContent().inPeakHold, 0.5f);

    // And the timer itself drives it.
    processorA.engine.gainReductionDb.store (0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return editor->getContent().grDisplay < 6.0f * 0.85f; })) << "the timer never ticked";
}

// A host changes the program or restores a state on a thread of its own while the editor is open: the box shows
// the new name after the next tick.
TEST_F (EditorWindowTest, PresetBoxFollowsProgramChangesAndStateRestoresFromTheHostsThread)
{
    auto editor = openEditor (processorA);
    ASSERT_NE (editor, nullptr);
    auto& box = editor->getContent().header.presetBox;

    processorB.setCurrentProgram (4);
    juce::MemoryBlock podcastState;
    processorB.getStateInformation (podcastState);
    processorB.presets.currentName = "Mine";
    juce::MemoryBlock userState;
    processorB.getStateInformation (userState);

    const auto onHostThread = [] (std::function<void()> call) { std::thread (std::move (call)).join(); };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* shown;
    };
    const Case cases[] = {
        {"program change", [&] { processorA.setCurrentProgram (3); }, "Harsh Mic"},
        {"state restore", [&] { processorA.setStateInformation (podcastState.getData(), (int)podcastState.getSize()); },
         "Podcast Voice"},
        {"restore of a user preset's state",
         [&] { processorA.setStateInformation (userState.getData(), (int)userState.getSize()); }, "Mine"},
        {"program change to the first", [&] { processorA.setCurrentProgram (0); }, "Default"},
    };
    for (const auto& c : cases)
    {
        onHostThread (c.change);
        ASSERT_EQ (processorA.presets.currentName.get(), c.shown) << c.what;
        editor->timerCallback();
        EXPECT_TRUE (presetBoxShows (box, c.shown)) << c.what;
    }

    // And the editor's own timer brings it there.
    onHostThread ([&] { processorA.setCurrentProgram (8); });
    EXPECT_TRUE (pumpUntil ([&] { return presetBoxShows (box, "Classic Broadband"); })) << "the box kept its name";
}

TEST_F (EditorWindowTest, AnUnchangedPresetNameCostsTheBoxNoRepaint)
{
    auto editor = openEditor (processorA);
    ASSERT_NE (editor, nullptr);
    auto& box = editor->getContent().header.presetBox;
    editor->timerCallback();
    RepaintCounter repaints (box);

    for (int i = 0; i < 5; ++i)
        editor->timerCallback();
    EXPECT_EQ (repaints.count, 0);

    // The host selects the program that is already current: the name is assigned again, but is the same.
    processorA.setCurrentProgram (0);
    editor->timerCallback();
    EXPECT_EQ (repaints.count, 0);

    processorA.setCurrentProgram (2);
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    EXPECT_EQ (repaints.count, 1) << "a new name repaints the box once";
    EXPECT_TRUE (presetBoxShows (box, "Male Rap"));
}

TEST_F (EditorWindowTest, TwoEditorsShowThePluginAccentAndAThemeSwitchRepaintsOnlyItsOwn)
{
    auto first = openEditor (processorA);
    auto second = openEditor (processorB);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    for (auto* editor : {first.get(), second.get()})
    {
        const auto line = accentLineCentre (*editor);
        // Half-way between the two accents red is about 217; with the fixture's start accent it
        // would be 108, far outside the tolerance.
        const auto expected = juce::Colour (0xFFFF5FA2).interpolatedWith (juce::Colour (0xFFB46BFF), 0.5f);
        EXPECT_LE (rgbDistance (line, expected), 12) << line.toDisplayString (true);
    }

    const auto darkMenu = first->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId);
    // JUCE drops repaints of an invisible component before they reach its cached image, so the
    // counters would stay at zero.
    first->setVisible (true);
    second->setVisible (true);
    // Declared after the editors, the counters are destroyed first and detach from components that
    // still exist.
    RepaintCounter firstEditor (*first), firstContent (first->getContent()), firstScreen (first->getContent().screen);
    RepaintCounter secondEditor (*second), secondContent (second->getContent());
    // Installing a counter also repaints the parents, which may already be counted, so the zeroing
    // waits until the last one is in place.
    for (auto* counter : {&firstEditor, &firstContent, &firstScreen, &secondEditor, &secondContent})
        counter->count = 0;

    click (first->getContent().header.themeToggle);
    ASSERT_TRUE (zuna::lightTheme.load());
    EXPECT_EQ (zuna::getThemeFile().loadFileAsString(), "light");

    EXPECT_GT (firstEditor.count, 0);
    EXPECT_GT (firstContent.count, 0);
    EXPECT_GT (firstScreen.count, 0) << "the whole tree below the content";
    // The theme flag is shared, yet the other editor must not be repainted by this click.
    EXPECT_EQ (secondEditor.count, 0);
    EXPECT_EQ (secondContent.count, 0);

    // The switched editor's look-and-feel now has the light colours; the other keeps the dark ones.
    EXPECT_NE (first->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), darkMenu);
    EXPECT_EQ (second->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), darkMenu);

    // Both paint the new palette when they next paint.
    EXPECT_EQ (render (second->getContent()).getPixelAt (300, 664), zuna::palette().outline);
}

TEST_F (EditorWindowTest, ClosingWithinThirtyTicksOfAResizeWritesTheWidthAtOnceAndTheNextEditorOpensAtIt)
{
    const auto file = zuna::getWindowSizeFile();
    {
        auto editor = openEditor (processorA);
        EXPECT_FALSE (file.exists()) << "opening never writes";

        editor->setSize (1320, 840);
        // The message loop is not run here, so the editor's own timer adds no ticks to these 29.
        for (int i = 0; i < 29; ++i)
            editor->timerCallback();
        EXPECT_FALSE (file.exists());
    }
    // Only the width is stored. The height follows from the 1100 by 700 proportion: 1320 * 700 /
    // 1100 = 840.
    EXPECT_EQ (file.loadFileAsString(), "1320");

    auto reopened = openEditor (processorA);
    EXPECT_EQ (reopened->getWidth(), 1320);
    EXPECT_EQ (reopened->getHeight(), 840);
}

TEST_F (EditorWindowTest, ClosingLeavesTheEngineReductionMaximumForTheNextEditor)
{
    {
        auto editor = openEditor (processorA);
        editor->timerCallback();
    }
    // Stored while no editor is open: building the next one must leave the value alone, and its
    // first tick then moves it into the history and clears it.
    processorA.engine.maxGainReductionDb.store (7.5f);

    auto reopened = openEditor (processorA);
    EXPECT_FLOAT_EQ (processorA.engine.maxGainReductionDb.load(), 7.5f);
    reopened->timerCallback();
    EXPECT_EQ (processorA.engine.maxGainReductionDb.load(), 0.0f);
    auto& screen = reopened->getContent().screen;
    // The write position is the next slot to fill, so the newest entry lies one before it. Adding
    // historySize - 1 before the modulo keeps the index from going negative when the position is
    // 0.
    EXPECT_FLOAT_EQ (
        screen
            .grHistory[(size_t)((screen.grHistoryWritePos + OrvelScreen::historySize - 1) % OrvelScreen::historySize)],
        7.5f);
}
