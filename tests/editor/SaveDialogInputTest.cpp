// The save dialog as the editor opens it through the preset menu, taking keyboard input: the name field has the
// focus, with its text selected, whenever the dialog is given the focus, until the user has typed or moved the caret
// or the selection, which a return of the focus then keeps; typed keys and Return save under the typed name; Tab
// goes round the field and the buttons; the texts are set in the kit's typefaces.
#include "EditorTestSupport.h"
#include "kit/LookAndFeel.h"
#include "kit/SharedGfx.h"

#include <vector>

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

    // The user goes to another window and comes back: the window loses and regains the focus, as the window manager
    // tells it.
    void focusLeavesAndReturns()
    {
        dialog->getPeer()->handleFocusLoss();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        dialog->getPeer()->handleFocusGain();
    }

    // The focus goes on to SAVE and comes back to the field.
    void tabAwayAndBack()
    {
        press (juce::KeyPress::tabKey);
        ASSERT_NE (juce::Component::getCurrentlyFocusedComponent(), field);
        press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    }

    struct FieldState
    {
        juce::String text;
        int caret;
        juce::Range<int> selection;

        bool operator== (const FieldState& other) const
        {
            return text == other.text && caret == other.caret && selection == other.selection;
        }
    };

    FieldState fieldState() const
    {
        return {field->getText(), field->getCaretPosition(), field->getHighlightedRegion()};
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

TEST_F (SaveDialogInput, BeforeAnyTypingTheFieldSelectsItsWholeTextWhenTheFocusReturns)
{
    ASSERT_TRUE (fieldFocusedAndSelected());
    focusLeavesAndReturns();
    EXPECT_TRUE (fieldFocusedAndSelected()) << "after the window regained the focus";
    tabAwayAndBack();
    EXPECT_TRUE (fieldFocusedAndSelected()) << "after Tab and Shift+Tab";

    // So the first key typed still replaces the whole name.
    type ("Z");
    EXPECT_EQ (field->getText(), "Z");
}

// Keys the user presses in the field, what the field then holds (text, caret, selection), and what more typing
// makes of it.
struct KeptCase
{
    const char* what;
    std::vector<juce::KeyPress> keys;
    juce::String text;
    int caret;
    juce::Range<int> selection;
    const char* typedAfter;
    const char* saved;
};

void PrintTo (const KeptCase& c, std::ostream* os)
{
    *os << c.what;
}

class SaveDialogKeepsInput : public SaveDialogInput, public testing::WithParamInterface<KeptCase>
{
};

TEST_P (SaveDialogKeepsInput, WhatTheUserLeftInTheFieldSurvivesTheFocusLeavingAndReturning)
{
    const auto& c = GetParam();
    ASSERT_TRUE (fieldFocusedAndSelected());
    for (const auto& key : c.keys)
        dialog->getPeer()->handleKeyPress (key);
    const FieldState left{c.text, c.caret, c.selection};
    ASSERT_TRUE (fieldState() == left) << "\"" << field->getText() << "\" caret " << field->getCaretPosition();

    focusLeavesAndReturns();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);
    EXPECT_TRUE (fieldState() == left) << "after the window regained the focus: \"" << field->getText() << "\" caret "
                                       << field->getCaretPosition() << ", selected "
                                       << field->getHighlightedRegion().getStart() << " to "
                                       << field->getHighlightedRegion().getEnd();
    tabAwayAndBack();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), field);
    EXPECT_TRUE (fieldState() == left) << "after Tab and Shift+Tab: \"" << field->getText() << "\" caret "
                                       << field->getCaretPosition();
    focusLeavesAndReturns();

    // Typing goes on from there, and Return saves what the field then holds.
    type (c.typedAfter);
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (deletedByTheFramework (dialog));
    const auto files = PresetManager::getUserPresetFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0].getFileName(), juce::String (c.saved) + ".zunap");
}

const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

INSTANTIATE_TEST_SUITE_P (
    Edits, SaveDialogKeepsInput,
    testing::Values (
        KeptCase{"typed",
                 {juce::KeyPress ('H', {}, 'H'), juce::KeyPress ('e', {}, 'e'), juce::KeyPress ('l', {}, 'l'),
                  juce::KeyPress ('l', {}, 'l'), juce::KeyPress ('o', {}, 'o')},
                 "Hello",
                 5,
                 {5, 5},
                 " World",
                 "Hello World"},
        KeptCase{
            "caret moved", {juce::KeyPress (juce::KeyPress::homeKey)}, "My preset", 0, {0, 0}, "A ", "A My preset"},
        KeptCase{"selection moved",
                 {juce::KeyPress (juce::KeyPress::leftKey, shift, 0)},
                 "My preset",
                 8,
                 {0, 8},
                 "Your ",
                 "Your t"}),
    [] (const testing::TestParamInfo<KeptCase>& param)
    { return juce::String (param.param.what).replaceCharacter (' ', '_').toStdString(); });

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
