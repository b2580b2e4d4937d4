// The save dialog's texts, field and buttons, laid out with its own look-and-feel.
#include "engine/PresetSaveDialog.h"

namespace
{
const char* const saveText = "SAVE";
const char* const cancelText = "CANCEL";
} // namespace

// The framework's field selects its whole text whenever it gains the focus. That is what it should show until the
// user changes it; from then on it must keep what the user left. The field's state is looked at before each key it
// takes, after each press, drag and release in the dialog, and whenever the focus enters or leaves the dialog: every
// change the user makes is seen before the field can gain the focus again.
class PresetSaveDialog::FieldKeeper : private juce::KeyListener, private juce::MouseListener
{
public:
    FieldKeeper (juce::TextEditor& nameField, juce::Component& dialogWindow)
        : field (nameField), dialog (dialogWindow), openedText (nameField.getText())
    {
        field.addKeyListener (this);
        dialog.addMouseListener (this, true);
    }

    ~FieldKeeper() override
    {
        dialog.removeMouseListener (this);
        field.removeKeyListener (this);
    }

    void look()
    {
        if (kept)
            return;
        const auto length = field.getTotalNumChars();
        const bool asSelected = field.getText() == openedText && field.getCaretPosition() == length &&
                                field.getHighlightedRegion() == juce::Range<int> (0, length);
        if (asSelected)
            shownSelected = true;
        else if (shownSelected)
        {
            field.setSelectAllWhenFocused (false);
            kept = true;
        }
    }

private:
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        look();
        return false;
    }
    void mouseDown (const juce::MouseEvent&) override
    {
        look();
    }
    void mouseDrag (const juce::MouseEvent&) override
    {
        look();
    }
    void mouseUp (const juce::MouseEvent&) override
    {
        look();
    }
    void mouseDoubleClick (const juce::MouseEvent&) override
    {
        look();
    }

    juce::TextEditor& field;
    juce::Component& dialog;
    const juce::String openedText;
    bool shownSelected = false; // the field has shown its opening text whole and selected
    bool kept = false;          // the user changed that: the field no longer selects all on gaining the focus
};

PresetSaveDialog::PresetSaveDialog (const juce::String& initialName, juce::Component* centredOn,
                                    std::unique_ptr<juce::LookAndFeel> look)
    : DialogLookAndFeel{std::move (look)}, juce::AlertWindow ("Save preset",
                                                              "Name for your preset:", juce::MessageBoxIconType::NoIcon,
                                                              centredOn)
{
    // Before the field and the buttons: the field takes its text colour, and the buttons their widths, from the
    // look-and-feel in use when they are added.
    if (ownedLook != nullptr)
        setLookAndFeel (ownedLook.get());

    addTextEditor (nameField, initialName, {}, false);
    if (auto* field = getTextEditor (nameField))
    {
        fieldKeeper = std::make_unique<FieldKeeper> (*field, *this);
        // The window gives its field a combo box's outline of its own; the field's own outline colours apply instead.
        field->removeColour (juce::TextEditor::outlineColourId);
        // First in the focus order, before the buttons, which the window gives an order of their own: whenever the
        // window is given the keyboard focus (opening, or activated again by the window manager), the field takes
        // it, with its text selected. Tab goes on to SAVE and CANCEL and round again.
        field->setExplicitFocusOrder (1);
    }

    addButton (saveText, saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (cancelText, cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setExplicitFocusOrder (button->getName() == saveText ? 2 : 3);
}

PresetSaveDialog::~PresetSaveDialog() = default;

void PresetSaveDialog::focusOfChildComponentChanged (FocusChangeType cause)
{
    if (fieldKeeper != nullptr)
        fieldKeeper->look();
    juce::AlertWindow::focusOfChildComponentChanged (cause);
}
