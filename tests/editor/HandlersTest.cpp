// The handlers behind the header's controls: preset stepping, the preset menu's refresh, the editor
// menu with its reset and web-page items, menu results that arrive after the editor has gone, and the
// menus closing with the editor.
#include "EditorTestSupport.h"

#include <functional>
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

// Shows the content in a window of its own, as menus anchor to components on screen.
struct OnScreen
{
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.setTopLeftPosition (40, 40);
        component.addToDesktop (0);
        component.setVisible (true);
    }
    ~OnScreen()
    {
        // A test may delete the component first (closing the editor).
        if (alive != nullptr)
            alive->removeFromDesktop();
    }
    juce::Component& component;
    juce::Component::SafePointer<juce::Component> alive{&component};
};

// A window over the whole display, below everything opened after it, that counts the clicks reaching it.
struct ClickCatcher : juce::Component
{
    ClickCatcher()
    {
        setBounds (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea);
        addToDesktop (0);
        setVisible (true);
    }
    void mouseUp (const juce::MouseEvent&) override
    {
        ++clicks;
    }
    int clicks = 0;
};

// A press and release at a point on the screen, handed to the window of this process that is there, as the
// windowing system hands it a click; false when no window of this process is there.
bool clickOnScreen (juce::Point<int> position)
{
    auto* window = juce::Desktop::getInstance().findComponentAt (position);
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (peer == nullptr)
        return false;

    const auto local = peer->globalToLocal (position.toFloat());
    const auto time = juce::Time::currentTimeMillis();
    for (const int buttons : {(int)juce::ModifierKeys::leftButtonModifier, 0})
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (buttons);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local,
                                juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }
    return true;
}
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

TEST_F (HandlersTest, ArrowsStepPastAPresetFileThatDoesNotLoad)
{
    const auto folder =
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Pelmora/ZUNA-ORVEL/Presets");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Broken.zunap").replaceWithText ("this is not xml"));
    ASSERT_TRUE (folder.getChildFile ("Zed.zunap")
                     .replaceWithText ("<ZUNAPRESET product=\"ZUNA-ORVEL\"><P id=\"freq\" v=\"3000\"/></ZUNAPRESET>"));

    OrvelContent content (processor, {});
    processor.presets.applyFactoryPreset (8);
    content.refreshPresetBox();

    struct Step
    {
        zuna::IconButton& arrow;
        const char* shown;
        float freq;
    };
    const Step steps[] = {{content.header.nextButton, "Zed", 3000.0f},
                          {content.header.nextButton, "Default", 7100.0f},
                          {content.header.prevButton, "Zed", 3000.0f},
                          {content.header.prevButton, "Classic Broadband", 6500.0f}};
    for (const auto& step : steps)
    {
        click (step.arrow);
        EXPECT_EQ (processor.presets.currentName.get(), step.shown);
        EXPECT_TRUE (presetBoxShows (content.header.presetBox, step.shown)) << step.shown;
        EXPECT_FLOAT_EQ (plainValue (processor, "freq"), step.freq) << step.shown;
    }
    folder.deleteRecursively();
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

    for (int id : {0, 2, 4, 6, -1})
        content.handleEditorMenuResult (id);
    EXPECT_EQ (host.valueChanges, 0);

    // The real menu, opened by the gear and dismissed.
    OnScreen shown (content);
    click (content.header.menuButton);
    auto* window = menuWindows().first;
    ASSERT_NE (window, nullptr);
    const auto gear = content.header.menuButton.getScreenBounds();
    EXPECT_TRUE (window->getScreenBounds().getHorizontalRange().intersects (gear.getHorizontalRange()))
        << "the menu opens at the gear button";

    const juce::Component::SafePointer<juce::Component> menu (window);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (deletedByTheFramework (menu));
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 12000.0f);
}

TEST_F (HandlersTest, PresetBoxOpensThePresetMenuThereAndADismissedMenuLeavesTheBox)
{
    OrvelContent content (processor, {});
    OnScreen shown (content);

    click (content.header.presetBox);
    auto* window = menuWindows().first;
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->getScreenBounds().getHorizontalRange().intersects (
        content.header.presetBox.getScreenBounds().getHorizontalRange()));

    // Changed behind the box's back: a dismissed menu does not refresh the box (the editor's tick does).
    processor.presets.currentName = "Harsh Mic";
    const juce::Component::SafePointer<juce::Component> menu (window);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (deletedByTheFramework (menu));
    EXPECT_TRUE (presetBoxShows (content.header.presetBox, "Default"));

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

// The editor closes while one of its menus is open: the menu is gone from the display by the time the deletion
// returns, whichever program holds the display's focus, and a click where it stood reaches what is below it
// (the closed menu still listens to every click until the framework deletes it).
TEST_F (HandlersTest, ClosingTheEditorTakesItsOpenMenuOffTheDisplayAtOnce)
{
    struct Case
    {
        const char* menu;
        std::function<juce::Component&(OrvelContent&)> opener;
    };
    const Case cases[] = {
        {"editor menu", [] (OrvelContent& c) -> juce::Component& { return c.header.menuButton; }},
        {"preset menu", [] (OrvelContent& c) -> juce::Component& { return c.header.presetBox; }},
    };

    juce::Array<juce::File> openedFolders;
    processor.presets.openFolder = [&] (const juce::File& folder) { openedFolders.add (folder); };
    ClickCatcher below;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menu);
        setPlainValue (processor, "freq", 12000.0f);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* orvel = dynamic_cast<OrvelEditor*> (editor.get());
        ASSERT_NE (orvel, nullptr);
        OnScreen shown (*editor);
        click (c.opener (orvel->getContent()));
        auto* window = menuWindows().first;
        ASSERT_NE (window, nullptr);
        const juce::Component::SafePointer<juce::Component> menu (window);
        // A quarter of the way down: "Reset S-zone (7.1 kHz)", or a factory preset other than the current one.
        const auto menuArea = window->getScreenBounds();
        const auto spot = menuArea.getRelativePoint (0.5f, 0.25f);
        const auto presetName = processor.presets.currentName.get();

        HostRecorder host (processor);
        editor.reset();

        EXPECT_EQ (menuWindows().first, nullptr);
        EXPECT_EQ (menuWindows().onDesktop, 0);
        EXPECT_EQ (juce::Desktop::getInstance().findComponentAt (spot), &below);
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            EXPECT_EQ (&juce::ComponentPeer::getPeer (i)->getComponent(), &below) << "a window is left on the display";

        const auto clicksBefore = below.clicks;
        ASSERT_TRUE (clickOnScreen (spot));
        EXPECT_EQ (below.clicks, clicksBefore + 1);
        ASSERT_TRUE (deletedByTheFramework (menu));
        EXPECT_EQ (host.valueChanges, 0);
        EXPECT_FLOAT_EQ (plainValue (processor, "freq"), 12000.0f);
        EXPECT_EQ (processor.presets.currentName.get(), presetName);
        EXPECT_TRUE (openedFolders.isEmpty());
    }
}

// Only the menus of the editor that goes are closed; another instance's open menu stays usable.
TEST_F (HandlersTest, ClosingOneEditorLeavesAnotherEditorsMenuOpen)
{
    OrvelProcessor other;
    std::unique_ptr<juce::AudioProcessorEditor> staying (other.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> closing (processor.createEditor());
    auto& stayingContent = dynamic_cast<OrvelEditor&> (*staying).getContent();
    auto& closingContent = dynamic_cast<OrvelEditor&> (*closing).getContent();
    OnScreen shownStaying (*staying), shownClosing (*closing);

    click (stayingContent.header.menuButton);
    const juce::Component::SafePointer<juce::Component> stayingMenu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (stayingMenu, nullptr);
    click (closingContent.header.presetBox);
    const juce::Component::SafePointer<juce::Component> closingMenu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (closingMenu, nullptr);
    ASSERT_NE (closingMenu, stayingMenu);

    closing.reset();
    EXPECT_TRUE (closingMenu == nullptr || !closingMenu->isOnDesktop());
    ASSERT_NE (stayingMenu, nullptr);
    EXPECT_TRUE (stayingMenu->isVisible());
    EXPECT_TRUE (stayingMenu->isOnDesktop());

    // Still working: its first item resets the other instance's band.
    setPlainValue (other, "freq", 12000.0f);
    stayingMenu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    stayingMenu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (deletedByTheFramework (stayingMenu));
    EXPECT_FLOAT_EQ (plainValue (other, "freq"), 7100.0f);
}

TEST_F (HandlersTest, VisitOpensTheMakersPageInTheBrowserAndChangesNoParameter)
{
    // A stand-in browser on the PATH records what it was asked to open.
    const auto dir = juce::File::createTempFile ("browser");
    ASSERT_TRUE (dir.createDirectory());
    const auto record = dir.getChildFile ("opened.txt");
    const auto browser = dir.getChildFile ("xdg-open");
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

    // The browser is another process; it writes the file once it has run.
    const auto opened = pumpUntil ([&] { return record.existsAsFile(); });

    setenv ("PATH", oldPath.toRawUTF8(), 1);
    EXPECT_TRUE (opened) << "the browser was never started";
    EXPECT_EQ (record.loadFileAsString(), juce::String (ZUNA_MAKER_WEB_ADDRESS));
    EXPECT_EQ (host.valueChanges, 0);
    dir.deleteRecursively();
}
