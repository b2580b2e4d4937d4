// The save dialog as the editor opens it through the preset menu, taking keyboard input: the name field has the
// focus, with its text selected, whenever the dialog is given the focus; typed keys and Return save under the typed
// name; Tab goes round the field and the buttons; the texts are set in the kit's typefaces.
#include "EditorTestSupport.h"
#include "kit/LookAndFeel.h"
#include "kit/SharedGfx.h"

using namespace editortest;

namespace
{
class SaveDialogInput : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        PresetManager::getPresetsFolder().deleteRecursively();
        shown = std::make_unique<ShownEditor> (processor);
        dialog = openSaveDialog (shown->content());
        ASSERT_NE (dialog, nullptr);
        field = dialog->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        ASSERT_NE (dialog->getPeer(), nullptr);
    }

    void TearDown() override
    {
        shown.reset();
        DialogTest::TearDown();
        PresetManager::getPresetsFolder().deleteRecursively();
    }

    // The field holds the keyboard focus with its whole text selected, so that the first typed key replaces it.
    testing::AssertionResult fieldFocusedAndSelected() const
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != field)
            return testing::AssertionFailure()
                   << "the focus is on " << (focused != nullptr ? focused->getName() : juce::String ("nothing"));
        const auto selected = field->getHighlightedRegion();
        if (selected != juce::Range<int> (0, field->getTotalNumChars()))
            return testing::AssertionFailure() << "selected " << selected.getStart() << " to " << selected.getEnd()
                                               << " of \"" << field->getText() << "\"";
        return testing::AssertionSuccess();
    }

    void type (const juce::String& text)
    {
        for (const auto c : text)
            dialog->getPeer()->handleKeyPress (juce::KeyPress ((int)c, {}, c));
    }

    void press (int keyCode, juce::ModifierKeys modifiers = {})
    {
        dialog->getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, 0));
    }

    std::unique_ptr<ShownEditor> shown;
    juce::Component::SafePointer<juce::AlertWindow> dialog;
    juce::TextEditor* field = nullptr;
};
} // namespace

TEST_F (SaveDialogInput, FieldHasTheFocusWithItsTextSelectedHoweverTheDialogGetsIt)
{
    EXPECT_EQ (field->getText(), "My preset");
    EXPECT_TRUE (fieldFocusedAndSelected()) << "as the dialog opens";
    deliverPending();
    EXPECT_TRUE (fieldFocusedAndSelected()) << "once the framework has delivered what opening posted";

    // The user clicks elsewhere and comes back: the window loses and regains the focus, as the window manager
    // tells it.
    dialog->getPeer()->handleFocusLoss();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    field->setHighlightedRegion ({});
    dialog->getPeer()->handleFocusGain();
    EXPECT_TRUE (fieldFocusedAndSelected()) << "when the window is activated again";

    // Activated by the window manager when the window had no focus yet, as when the grab on opening found it not
    // yet on the screen.
    dialog->giveAwayKeyboardFocus();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    field->setHighlightedRegion ({});
    dialog->getPeer()->handleFocusGain();
    EXPECT_TRUE (fieldFocusedAndSelected()) << "when the window is activated the first time";
}

TEST_F (SaveDialogInput, KeysTypedAtOnceAndReturnSaveTheTypedName)
{
    HostRecorder host (processor);
    type ("Vox Take 3");
    EXPECT_EQ (field->getText(), "Vox Take 3");
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (deletedByTheFramework (dialog));

    const auto files = PresetManager::getUserPresetFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), "Vox Take 3.zunap");
    EXPECT_EQ (processor.presets.currentName.get(), "Vox Take 3");
    EXPECT_TRUE (pumpUntil ([&] { return presetBoxShows (shown->content().header.presetBox, "Vox Take 3"); }));
    // The keys went to the field alone: no control of the editor behind it moved.
    EXPECT_EQ (host.valueChanges, 0);
}

TEST_F (SaveDialogInput, TabGoesRoundTheFieldAndTheButtons)
{
    const auto focusedName = []
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return focused != nullptr ? focused->getName() : juce::String ("nothing");
    };
    for (const auto* expected : {"SAVE", "CANCEL", "name"})
    {
        press (juce::KeyPress::tabKey);
        EXPECT_EQ (focusedName(), expected);
    }
    for (const auto* expected : {"CANCEL", "SAVE", "name"})
    {
        press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
        EXPECT_EQ (focusedName(), expected);
    }

    // Escape still cancels, from the field as from a button.
    press (juce::KeyPress::escapeKey);
    ASSERT_TRUE (deletedByTheFramework (dialog));
    EXPECT_TRUE (PresetManager::getUserPresetFiles().isEmpty());
}

TEST_F (SaveDialogInput, TextsAreSetInTheKitsTypefaces)
{
    auto* gfx = zuna::SharedGfx::get();
    auto& look = dialog->getLookAndFeel();
    ASSERT_NE (dynamic_cast<zuna::LookAndFeel*> (&look), nullptr);
    EXPECT_EQ (look.getAlertWindowTitleFont().getTypefacePtr(), gfx->bold);
    EXPECT_EQ (look.getAlertWindowMessageFont().getTypefacePtr(), gfx->regular);
    EXPECT_EQ (field->getFont().getTypefacePtr(), gfx->regular);
}
