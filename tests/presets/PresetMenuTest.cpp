// The preset menu and the save dialog: the menu model read back from the built menu, what each choice does, the
// real dialog driven under a display, and completions that arrive after their owner has gone.
#include "PresetTestSupport.h"
#include "support/MenuWindows.h"

using namespace presettest;
using testloop::deliverPending;
using testmenus::deletedByTheFramework;

namespace
{
struct Entry
{
    juce::String text;
    int id;
    bool header, separator, enabled, ticked;

    bool operator== (const Entry& other) const
    {
        return text == other.text && id == other.id && header == other.header && separator == other.separator &&
               enabled == other.enabled && ticked == other.ticked;
    }

    friend std::ostream& operator<< (std::ostream& out, const Entry& e)
    {
        return out << "{\"" << e.text << "\" " << e.id << (e.header ? " header" : "") << (e.separator ? " sep" : "")
                   << (e.enabled ? "" : " disabled") << (e.ticked ? " ticked" : "") << "}";
    }
};

std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        entries.push_back (
            {item.text, item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled, item.isTicked});
    }
    return entries;
}

Entry header (const char* text)
{
    return {text, 0, true, false, true, false};
}
Entry item (const juce::String& text, int id, bool ticked = false)
{
    return {text, id, false, false, true, ticked};
}
const Entry separator{{}, 0, false, true, true, false};

const char* const factoryNames[] = {"Default",    "Gentle Female",  "Male Rap",   "Harsh Mic",        "Podcast Voice",
                                    "Bright Pop", "Whisper / ASMR", "Hard Esses", "Classic Broadband"};

std::vector<Entry> expectedMenu (const juce::String& current, const juce::StringArray& userNames)
{
    std::vector<Entry> entries{header ("FACTORY")};
    for (int i = 0; i < 9; ++i)
        entries.push_back (item (factoryNames[i], i + 1, current == factoryNames[i]));
    if (!userNames.isEmpty())
    {
        entries.push_back (header ("MY PRESETS"));
        for (int i = 0; i < userNames.size(); ++i)
            entries.push_back (item (userNames[i], 1000 + i, current == userNames[i]));
    }
    entries.push_back (separator);
    entries.push_back (item ("Save preset...", 5000));
    entries.push_back (item ("Open presets folder", 5001));
    return entries;
}

const char* const onlyFreq = "<ZUNAPRESET><P id=\"freq\" v=\"3000\"/></ZUNAPRESET>";

// Stands in for the editor: the preset box the menu is shown at, drawn with a look-and-feel that outlives it and its
// menus, and what the change callback touches.
struct FakeEditor : juce::Component
{
    explicit FakeEditor (juce::LookAndFeel& look)
    {
        setLookAndFeel (&look);
        setBounds (300, 200, 400, 120);
        addToDesktop (0);
        setVisible (true);
    }
    ~FakeEditor() override
    {
        setLookAndFeel (nullptr);
    }

    int refreshes = 0;
};

bool usesLookAndFeel (juce::Component& component, const juce::LookAndFeel& look)
{
    if (&component.getLookAndFeel() == &look)
        return true;
    for (auto* child : component.getChildren())
        if (usesLookAndFeel (*child, look))
            return true;
    return false;
}

// The save dialogs' looks as the caller makes them: how many are alive, and how many were deleted while a window
// on the desktop still used them.
struct DialogLooks
{
    int alive = 0;
    int deletedInUse = 0;
};

const juce::Colour dialogBody{0xFF123456};
const juce::Colour fieldOutline{0xFF00FF00};

struct CountedLook : juce::LookAndFeel_V4
{
    explicit CountedLook (std::shared_ptr<DialogLooks> l) : looks (std::move (l))
    {
        ++looks->alive;
        setColour (juce::AlertWindow::backgroundColourId, dialogBody);
        setColour (juce::TextEditor::outlineColourId, fieldOutline);
    }
    ~CountedLook() override
    {
        --looks->alive;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (usesLookAndFeel (*desktop.getComponent (i), *this))
                ++looks->deletedInUse;
    }
    std::shared_ptr<DialogLooks> looks;
};

juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

using Window = juce::Component::SafePointer<juce::Component>;

void pressKey (juce::Component& component, int keyCode)
{
    if (auto* peer = component.getPeer())
        peer->handleKeyPress (juce::KeyPress (keyCode));
    else
        component.keyPressed (juce::KeyPress (keyCode));
}

class PresetMenu : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        editor = std::make_unique<FakeEditor> (editorLook);
        presets().openFolder = [this] (const juce::File& folder) { openedFolders.add (folder); };
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        deliverPending();
        editor.reset();
        PresetTest::TearDown();
        deliverPending();
        EXPECT_EQ (looks->alive, 0) << "a dialog's look outlived it";
        EXPECT_EQ (looks->deletedInUse, 0) << "a look was deleted while a window used it";
    }

    // A caller whose callback counts its calls both in the fake editor and, safely, in a shared counter, and whose
    // dialogs are drawn with counted looks.
    PresetManager::MenuCaller caller()
    {
        return {editor.get(), [e = editor.get(), calls = calls] { ++*calls, ++e->refreshes; }, makeLook()};
    }

    PresetManager::LookAndFeelFactory makeLook()
    {
        return [looks = looks] { return std::make_unique<CountedLook> (looks); };
    }

    void chooseInMenu (int itemId, const juce::Array<juce::File>& files = {})
    {
        presets().handlePresetMenuResult (itemId, files, caller());
    }

    juce::Component::SafePointer<juce::AlertWindow> openSaveDialog()
    {
        chooseInMenu (5000);
        deliverPending(); // the text field's pending value update delivered, as before any typing
        auto* dialog = openDialog();
        EXPECT_NE (dialog, nullptr);
        return dialog;
    }

    juce::LookAndFeel_V4 editorLook;
    std::unique_ptr<FakeEditor> editor;
    std::shared_ptr<int> calls = std::make_shared<int> (0);
    std::shared_ptr<DialogLooks> looks = std::make_shared<DialogLooks>();
    juce::Array<juce::File> openedFolders;
};
} // namespace

TEST_F (PresetMenu, ModelWithoutUserFiles)
{
    presets().applyFactoryPreset (3);
    EXPECT_EQ (entriesOf (presets().createPresetMenu ({})), expectedMenu ("Harsh Mic", {}));
}

TEST_F (PresetMenu, ModelWithUserFiles)
{
    writePresetFile ("b", onlyFreq);
    writePresetFile ("A", onlyFreq);
    presets().currentName = "b";
    EXPECT_EQ (entriesOf (presets().createPresetMenu (PresetManager::getUserPresetFiles())),
               expectedMenu ("b", {"A", "b"}));
}

TEST_F (PresetMenu, UserFileNamedDefaultIsTickedWithTheFactoryDefault)
{
    writePresetFile ("Default", onlyFreq);
    const auto entries = entriesOf (presets().createPresetMenu (PresetManager::getUserPresetFiles()));
    EXPECT_EQ (entries, expectedMenu ("Default", {"Default"}));
    EXPECT_TRUE (entries[1].ticked);
    EXPECT_TRUE (entries[11].ticked);
}

TEST_F (PresetMenu, TicksCompareWholeNamesWithCase)
{
    presets().currentName = "harsh mic";
    EXPECT_EQ (entriesOf (presets().createPresetMenu ({})), expectedMenu ("", {}));
}

TEST_F (PresetMenu, FactoryItemAppliesThePresetAndNotifiesOnce)
{
    scramble (*processor);
    chooseInMenu (9);
    expectValues (*processor, {{"freq", 6500.0f}, {"mode", 0.0f}, {"mix", 100.0f}, {"listen", 1.0f}});
    EXPECT_EQ (presets().currentName.get(), "Classic Broadband");
    EXPECT_EQ (*calls, 1);
}

TEST_F (PresetMenu, ResultsThatChangeNothing)
{
    scramble (*processor);
    presets().currentName = "Mine";
    const auto before = snapshot (*processor);

    for (int id : {0, -1, 5002, 4999 + 1000, 999999})
        chooseInMenu (id);
    EXPECT_EQ (*calls, 0);

    // Inside the factory range but past the table: nothing to apply, the box is still refreshed.
    chooseInMenu (10);
    EXPECT_EQ (*calls, 1);
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_EQ (presets().currentName.get(), "Mine");
}

TEST_F (PresetMenu, UserItemsLoadTheCapturedFile)
{
    const auto a = writePresetFile ("A", onlyFreq);
    const auto gone = writePresetFile ("Gone", onlyFreq);
    const juce::Array<juce::File> files{a, gone};

    chooseInMenu (1000, files);
    EXPECT_EQ (presets().currentName.get(), "A");
    EXPECT_FLOAT_EQ (plain (*processor, "freq"), 3000.0f);
    EXPECT_EQ (*calls, 1);

    // A file deleted while the menu was open, and a position past the captured list.
    ASSERT_TRUE (gone.deleteFile());
    setPlain (*processor, "freq", 5000.0f);
    chooseInMenu (1001, files);
    chooseInMenu (1002, files);
    EXPECT_EQ (presets().currentName.get(), "A");
    EXPECT_FLOAT_EQ (plain (*processor, "freq"), 5000.0f);
    EXPECT_EQ (*calls, 3);
}

TEST_F (PresetMenu, OpenPresetsFolderShowsTheFolderWithoutNotifying)
{
    EXPECT_TRUE (static_cast<bool> (OrvelProcessor().presets.openFolder)); // the real opener is in place by default
    chooseInMenu (5001);
    ASSERT_EQ (openedFolders.size(), 1);
    EXPECT_EQ (openedFolders[0], presetsFolder());
    EXPECT_TRUE (presetsFolder().isDirectory());
    EXPECT_EQ (*calls, 0);
}

TEST_F (PresetMenu, RealMenuChosenByKeyboardAppliesThePreset)
{
    presets().showPresetMenu (editor.get(), [e = editor.get(), calls = calls] { ++*calls, ++e->refreshes; });
    const Window menu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr);

    for (int i = 0; i < 9; ++i) // down to the ninth factory preset; the header is skipped
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (deletedByTheFramework (menu));

    EXPECT_EQ (presets().currentName.get(), "Classic Broadband");
    EXPECT_EQ (*calls, 1);
    EXPECT_EQ (editor->refreshes, 1);
}

TEST_F (PresetMenu, DismissedRealMenuChangesNothing)
{
    const auto before = snapshot (*processor);
    presets().showPresetMenu (editor.get(), [calls = calls] { ++*calls; });
    const Window dismissed (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dismissed, nullptr);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    ASSERT_TRUE (deletedByTheFramework (dismissed));

    presets().showPresetMenu (nullptr, [calls = calls] { ++*calls; }); // at the mouse position
    const Window menu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (deletedByTheFramework (menu));

    EXPECT_EQ (*calls, 0);
    EXPECT_EQ (snapshot (*processor), before);
    EXPECT_EQ (presets().currentName.get(), "Default");
}

TEST_F (PresetMenu, DialogLooksAsSpecified)
{
    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (dialog->getDescription(), "Save preset. Name for your preset:");
    EXPECT_EQ (dialog->getNumButtons(), 2);
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "My preset");
    EXPECT_FALSE (dialog->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE (dialog->isOnDesktop());

    juce::StringArray buttons;
    for (auto* child : dialog->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button->getButtonText());
    EXPECT_EQ (buttons, juce::StringArray ({"SAVE", "CANCEL"}));

    // Centred on the component the menu was shown at.
    const auto target = editor->getScreenBounds().getCentre();
    EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), target.x, 2);
}

// A menu on the desktop is drawn with the look-and-feel of the component it is shown at (the framework's default
// without one); the dialog with the look its caller makes, which it keeps until it is deleted.
TEST_F (PresetMenu, MenuTakesItsTargetsLookAndTheDialogOwnsItsOwn)
{
    presets().showPresetMenu (editor.get(), {}, makeLook());
    const Window atTarget (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (atTarget, nullptr);
    EXPECT_EQ (&atTarget->getLookAndFeel(), &editorLook);
    atTarget->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (deletedByTheFramework (atTarget));

    presets().showPresetMenu (nullptr, {});
    const Window atMouse (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (atMouse, nullptr);
    EXPECT_EQ (&atMouse->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    atMouse->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (deletedByTheFramework (atMouse));
    EXPECT_EQ (looks->alive, 0); // made only for a dialog

    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (looks->alive, 1);
    EXPECT_NE (dynamic_cast<CountedLook*> (&dialog->getLookAndFeel()), nullptr);
    const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (6, image.getHeight() / 2), dialogBody);
    // The field's outline is the look's, not the combo box outline the framework gives it.
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->findColour (juce::TextEditor::outlineColourId), fieldOutline);
    EXPECT_EQ (image.getPixelAt (field->getRight() - 3, field->getBottom() - 1), fieldOutline);

    dialog->exitModalState (0);
    ASSERT_TRUE (deletedByTheFramework (dialog));
    deliverPending();
    EXPECT_EQ (looks->alive, 0);

    // Without a way to make one, the dialog takes the framework's default look.
    presets().handlePresetMenuResult (5000, {}, PresetManager::MenuCaller (editor.get(), {}));
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (&dialog->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST_F (PresetMenu, DialogOffersTheCurrentNameAndReturnSavesIt)
{
    presets().applyFactoryPreset (5);
    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Bright Pop");

    pressKey (*dialog, juce::KeyPress::returnKey);
    ASSERT_TRUE (deletedByTheFramework (dialog));

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (presetsFolder().getChildFile ("Bright Pop.zunap").existsAsFile());
    EXPECT_EQ (presets().currentName.get(), "Bright Pop");
    EXPECT_EQ (*calls, 1);
    // Factory presets are searched first, so stepping takes the name for the factory preset.
    EXPECT_EQ (presets().getCurrentIndex (PresetManager::getUserPresetFiles()), 5);
}

TEST_F (PresetMenu, DialogSavesTheTypedNameMadeLegal)
{
    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("  Vox: Lead/2  ");
    dialog->triggerButtonClick ("SAVE");
    ASSERT_TRUE (deletedByTheFramework (dialog));

    EXPECT_EQ (fileNames (PresetManager::getUserPresetFiles()), juce::StringArray ("Vox Lead2.zunap"));
    EXPECT_EQ (presets().currentName.get(), "Vox Lead2");
    EXPECT_EQ (*calls, 1);
}

TEST_F (PresetMenu, SavingAUserPresetAgainOverwritesIt)
{
    ASSERT_TRUE (presets().saveUserPreset ("Mine"));
    setPlain (*processor, "freq", 12000.0f);

    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Mine");
    dialog->triggerButtonClick ("SAVE");
    ASSERT_TRUE (deletedByTheFramework (dialog));

    const auto files = PresetManager::getUserPresetFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].loadFileAsString().contains ("v=\"12000.0\""));
}

TEST_F (PresetMenu, CancelledOrEmptyDialogWritesNothing)
{
    presets().currentName = "Kept";
    const std::function<void (juce::AlertWindow&)> dismissals[] = {
        [] (juce::AlertWindow& d) { pressKey (d, juce::KeyPress::escapeKey); },
        [] (juce::AlertWindow& d) { d.triggerButtonClick ("CANCEL"); },
        [] (juce::AlertWindow& d)
        {
            d.getTextEditor ("name")->clear();
            d.triggerButtonClick ("SAVE");
        },
        [] (juce::AlertWindow& d)
        {
            d.getTextEditor ("name")->setText ("???");
            pressKey (d, juce::KeyPress::returnKey);
        },
        [] (juce::AlertWindow& d) { d.exitModalState (7); }, // closed some other way
    };
    for (const auto& dismiss : dismissals)
    {
        auto dialog = openSaveDialog();
        ASSERT_NE (dialog, nullptr);
        dismiss (*dialog);
        ASSERT_TRUE (deletedByTheFramework (dialog));
        EXPECT_EQ (openDialog(), nullptr);
    }

    EXPECT_TRUE (PresetManager::getUserPresetFiles().isEmpty());
    EXPECT_EQ (presets().currentName.get(), "Kept");
    EXPECT_EQ (*calls, 0);
}

// The editor closes while its dialog is open: the dialog stays usable and saves, but the change callback, which
// belongs to the deleted editor, is not run.
TEST_F (PresetMenu, EditorDeletedWhileTheDialogIsOpen)
{
    auto dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    editor.reset();
    deliverPending();
    EXPECT_NE (dynamic_cast<CountedLook*> (&dialog->getLookAndFeel()), nullptr);

    dialog->getTextEditor ("name")->setText ("After close");
    dialog->triggerButtonClick ("SAVE");
    ASSERT_TRUE (deletedByTheFramework (dialog));

    EXPECT_TRUE (presetsFolder().getChildFile ("After close.zunap").existsAsFile());
    EXPECT_EQ (presets().currentName.get(), "After close");
    EXPECT_EQ (*calls, 0);
}

// The plug-in instance is removed while its dialog is open: the dialog goes with it, and the completion that the
// framework still delivers afterwards reaches nothing.
TEST_F (PresetMenu, ProcessorDeletedWhileTheDialogIsOpen)
{
    juce::Component::SafePointer<juce::AlertWindow> dialog (openSaveDialog());
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("name")->setText ("Never");

    editor.reset(); // the wrapper deletes the editor before the processor
    processor.reset();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    deliverPending(); // the completion the framework still delivers

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), 0) << "a window is left on the display";
    EXPECT_EQ (looks->alive, 0);
    EXPECT_FALSE (presetsFolder().getChildFile ("Never.zunap").exists());
    EXPECT_EQ (*calls, 0);
}

TEST_F (PresetMenu, MenuCompletionsAfterTheirOwnersHaveGone)
{
    // The component the menu is shown at goes while the menu is open, and its owner has not closed it: a choice made
    // in it afterwards is dropped, and the callback into the deleted owner is not run.
    presets().showPresetMenu (editor.get(), [e = editor.get(), calls = calls] { ++*calls, ++e->refreshes; });
    const Window orphan (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (orphan, nullptr);
    editor.reset();
    for (int i = 0; i < 9; ++i)
        orphan->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    orphan->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (deletedByTheFramework (orphan));
    EXPECT_EQ (presets().currentName.get(), "Default");
    EXPECT_EQ (*calls, 0);

    // A result for a caller whose target has gone is dropped.
    editor = std::make_unique<FakeEditor> (editorLook);
    const auto stale = caller();
    editor.reset();
    presets().handlePresetMenuResult (9, {}, stale);
    presets().handlePresetMenuResult (5000, {}, stale);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presets().currentName.get(), "Default");

    // The processor goes while a menu without a target is open; the completion then finds no manager.
    presets().showPresetMenu (nullptr, [calls = calls] { ++*calls; });
    const Window menu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr);
    processor.reset();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (deletedByTheFramework (menu));

    EXPECT_EQ (*calls, 0);
}
