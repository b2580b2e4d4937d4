// The handlers behind the header's controls: preset stepping, the preset menu's refresh, the editor
// menu with its reset and web-page items, and menu results that arrive after the editor has gone.
#include "EditorTestSupport.h"

#include <memory>

using namespace editortest;

namespace
{
// Drives the editor's content by clicks, by result ids passed straight to its handler and by
// completions called late, then looks at the parameters, the current preset name and the preset
// box. HostRecorder counts the changes a host would be told of, so tests create it after their own
// set-up changes. Real menus need the component on the desktop first, which OnScreen sees to;
// openMenuWindow then finds the menu, and messages must be pumped after a dismissal before its
// effect can be judged.
class HandlersTest : public EditorTest
{
protected:
    // Outlives the contents and editors that tests hold as locals, because a fixture's members are
    // destroyed after the test body ends.
    OrvelProcessor processor;
};

// The host name of the build's web address, read independently of the code under test.
juce::String expectedMakerHost()
{
    return juce::String (ZUNA_MAKER_WEB_ADDRESS)
        .fromFirstOccurrenceOf ("://", false, false)
        .upToFirstOccurrenceOf ("/", false, false);
}

// The top-level popup menu window on the desktop, if one is open.
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    // Finds the menu by elimination: the first visible desktop component that is neither content
    // nor editor. Any other kind of window a test opened would be taken for the menu.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() &&
                                                dynamic_cast<OrvelContent*> (c) == nullptr &&
                                                dynamic_cast<juce::AudioProcessorEditor*> (c) == nullptr)
            return c;
    return nullptr;
}

// Shows the content in a window of its own, as menus anchor to components on screen.
struct OnScreen
{
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.setTopLeftPosition (40, 40);
        component.addToDesktop (0);
        component.setVisible (true);
        pumpMessages (50);
    }
    ~OnScreen()
    {
        // A test may delete the component first (closing the editor).
        if (alive != nullptr)
            alive->removeFromDesktop();
    }
    juce::Component& component;
    // Turns null when the component is deleted, whereas the reference above would dangle; the
    // destructor therefore goes through this pointer only.
    juce::Component::SafePointer<juce::Component> alive{&component};
};
} // namespace

TEST_F (HandlersTest, PreviousFromDefaultGoesToTheLastFactoryPresetAndNextComesBack)
{
    OrvelContent content (processor, {});
    ASSERT_EQ (processor.presets.currentName.get(), "Default");

    // The presets step as a ring: back from "Default" wraps to the last one, and the next click
    // wraps forward again.
    click (content.header.prevButton);
    EXPECT_EQ (processor.presets.currentName.get(), "Classic Broadband");
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Classic Broadband"));

    click (content.header.nextButton);
    EXPECT_EQ (processor.presets.currentName.get(), "Default");
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Default"));
}

TEST_F (HandlersTest, ANameThatMatchesNoPresetStepsToDefaultWhicheverArrow)
{
    OrvelContent content (processor, {});
    for (auto* arrow : {&content.header.prevButton, &content.header.nextButton})
    {
        // Makes the box show another name, so that "Default" in it afterwards can only come from
        // the arrow's own step. The second pass needs this too, as the first ends on "Default".
        click (content.header.nextButton); // away from "Default" first
        ASSERT_NE (processor.presets.currentName.get(), "Default");
        processor.presets.currentName = "A Preset Whose File Was Deleted";

        click (*arrow);
        EXPECT_EQ (processor.presets.currentName.get(), "Default");
        EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Default"));
    }
}

TEST_F (HandlersTest, EditorMenuHoldsResetAndVisitItems)
{
    const auto menu = OrvelContent::buildEditorMenu();
    // The iterator starts before the first item, so next() must succeed before each getItem().
    juce::PopupMenu::MenuItemIterator it (menu);

    ASSERT_TRUE (it.next());
    // Ids 1 and 5 are the contract with handleEditorMenuResult: the tests below pass 1 to reset
    // the band and 5 to open the web page.
    EXPECT_EQ (it.getItem().itemID, 1);
    EXPECT_EQ (it.getItem().text, "Reset S-zone (7.1 kHz)");
    EXPECT_TRUE (it.getItem().isEnabled);
    EXPECT_FALSE (it.getItem().isTicked);

    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isSeparator);

    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().itemID, 5);
    EXPECT_EQ (it.getItem().text, "Visit " + expectedMakerHost());
    EXPECT_TRUE (it.getItem().isEnabled);
    EXPECT_FALSE (it.getItem().isTicked);

    EXPECT_FALSE (it.next());
}

TEST_F (HandlersTest, ResetSetsTheDefaultBandWithTwoChangesAndNoGestureAndKeepsThePresetName)
{
    OrvelContent content (processor, {});
    click (content.header.nextButton);
    // Taken after a step away from "Default", so the last checks show that a reset keeps the
    // chosen name and does not fall back to the default one.
    const auto presetName = processor.presets.currentName.get();
    setPlainValue (processor, "freq", 12000.0f);
    setPlainValue (processor, "width", 1.5f);

    HostRecorder host (processor);
    content.handleEditorMenuResult (1);

    EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 7100.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "width"), 0.9f);
    EXPECT_EQ (host.valueChanges, 2);
    EXPECT_EQ (host.changedIndexes, juce::Array<int> ({0, 1})) << "freq before width";
    EXPECT_EQ (host.gestureBegins, 0);
    EXPECT_EQ (host.gestureEnds, 0);
    EXPECT_EQ (processor.presets.currentName.get(), presetName);
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, presetName));
}

TEST_F (HandlersTest, OtherResultsAndADismissedEditorMenuChangeNothing)
{
    OrvelContent content (processor, {});
    setPlainValue (processor, "freq", 12000.0f);
    HostRecorder host (processor);

    // 0 is what a dismissed JUCE menu returns; the others lie around the two real ids, 1 and 5.
    // With freq at 12000, a stray reset would show as 7100.
    for (int id : {0, 2, 4, 6, -1})
        content.handleEditorMenuResult (id);
    EXPECT_EQ (host.valueChanges, 0);

    // The real menu, opened by the gear and dismissed.
    OnScreen shown (content);
    click (content.header.menuButton);
    auto* window = openMenuWindow();
    ASSERT_NE (window, nullptr);
    const auto gear = content.header.menuButton.getScreenBounds();
    // Only the horizontal ranges are compared, so the menu may open above or below the button.
    EXPECT_TRUE (window->getScreenBounds().getHorizontalRange().intersects (gear.getHorizontalRange()))
        << "the menu opens at the gear button";

    // Returns true only if a menu was open to dismiss. Its result arrives later as a message,
    // hence the pumping before the checks.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (100);
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 12000.0f);
}

TEST_F (HandlersTest, PresetBoxOpensThePresetMenuThereAndADismissedMenuLeavesTheBox)
{
    OrvelContent content (processor, {});
    OnScreen shown (content);

    click (content.header.presetBox);
    auto* window = openMenuWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->getScreenBounds().getHorizontalRange().intersects (
        content.header.presetBox.getScreenBounds().getHorizontalRange()));

    // Changed behind the box's back: only a completed preset action may show it.
    processor.presets.currentName = "Harsh Mic";
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (100);
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Default"));

    // Shows that the box can take the new name, so the check before it passed because the
    // dismissal refreshed nothing.
    content.refreshPresetBox();
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Harsh Mic"));
}

TEST_F (HandlersTest, MenuResultsNeverReachADeletedContent)
{
    setPlainValue (processor, "freq", 12000.0f);

    auto content = std::make_unique<OrvelContent> (processor, [] {});
    // Both completions are made while the content lives and called again after its deletion, as
    // happens when a menu outlasts its editor.
    auto editorMenuDone = content->makeEditorMenuCompletion();
    auto presetMenuDone = content->makePresetChangedCompletion();

    // While the content lives the completions reach it.
    processor.presets.currentName = "Harsh Mic";
    presetMenuDone();
    EXPECT_TRUE (presetBoxShows (content->header.presetBox, "Harsh Mic"));

    content.reset();
    // Id 1 would set freq to 7100 if it still reached a handler, so 12000 proves that the call was
    // dropped.
    editorMenuDone (1);
    presetMenuDone();
    EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 12000.0f);
}

TEST_F (HandlersTest, ClosingTheEditorWhileItsMenuIsOpenSettlesTheMenuSafely)
{
    setPlainValue (processor, "freq", 12000.0f);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* orvel = dynamic_cast<OrvelEditor*> (editor.get());
    ASSERT_NE (orvel, nullptr);

    OnScreen shown (*editor);
    click (orvel->getContent().header.menuButton);
    ASSERT_NE (openMenuWindow(), nullptr);

    HostRecorder host (processor);
    // Taken off the desktop and deleted with the menu still open. The destructor of OnScreen later
    // finds its pointer null and leaves the editor alone.
    editor->removeFromDesktop();
    editor.reset();

    // The menu notices on its own timer that its target went; give it time on a busy machine.
    for (int i = 0; i < 100 && openMenuWindow() != nullptr; ++i)
        pumpMessages (50);
    // The loop above waits up to 100 times 50 ms, about 5 seconds. This extra time lets a late
    // menu result arrive before the checks.
    pumpMessages (100);

    EXPECT_EQ (openMenuWindow(), nullptr);
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 12000.0f);
}

TEST_F (HandlersTest, VisitOpensTheMakersPageInTheBrowserAndChangesNoParameter)
{
    // A stand-in browser on the PATH records what it was asked to open.
    const auto dir = juce::File::createTempFile ("browser");
    ASSERT_TRUE (dir.createDirectory());
    const auto record = dir.getChildFile ("opened.txt");
    const auto browser = dir.getChildFile ("xdg-open");
    // The script writes to a temporary name and then renames it, so the record appears only when
    // complete and the wait below can go by its existence. Plain LF line ends and no byte-order
    // mark keep the "#!" line valid for the shell.
    ASSERT_TRUE (browser.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + record.getFullPathName() +
                                              ".tmp'\nmv '" + record.getFullPathName() + ".tmp' '" +
                                              record.getFullPathName() + "'\n",
                                          false, false, "\n"));
    ASSERT_TRUE (browser.setExecutePermission (true));
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", (dir.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    OrvelContent content (processor, {});
    HostRecorder host (processor);
    content.handleEditorMenuResult (5);

    // The browser runs as a separate process, so the test polls for its record, for at most 200
    // times 50 ms, or 10 seconds.
    for (int i = 0; i < 200 && !record.existsAsFile(); ++i)
        juce::Thread::sleep (50);

    setenv ("PATH", oldPath.toRawUTF8(), 1);
    EXPECT_EQ (record.loadFileAsString(), juce::String (ZUNA_MAKER_WEB_ADDRESS));
    EXPECT_EQ (host.valueChanges, 0);
    dir.deleteRecursively();
}
