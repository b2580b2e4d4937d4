// The save dialog's texts, field and buttons, laid out with its own look-and-feel.
#include "engine/PresetSaveDialog.h"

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
    // The window gives its field a combo box's outline of its own; the field's own outline colours apply instead.
    if (auto* field = getTextEditor (nameField))
        field->removeColour (juce::TextEditor::outlineColourId);

    addButton ("SAVE", saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton ("CANCEL", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window gives its buttons a focus order of their own, which would put them before the field: whenever the
    // window is given the keyboard focus (opening, or activated again by the window manager), the field takes it,
    // with its text selected. Tab goes on to SAVE and CANCEL and round again.
    int order = 1;
    if (auto* field = getTextEditor (nameField))
        field->setExplicitFocusOrder (order++);
    for (const auto* buttonName : {"SAVE", "CANCEL"})
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getName() == buttonName)
                button->setExplicitFocusOrder (order++);
}
