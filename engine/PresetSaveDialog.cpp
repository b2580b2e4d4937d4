// The save dialog's texts, field and buttons, laid out with its own look-and-feel.
#include "engine/PresetSaveDialog.h"

namespace
{
const char* const saveText = "SAVE";
const char* const cancelText = "CANCEL";
} // namespace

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
