// The save dialog: the framework's alert window asking for a preset's name, drawn by a look-and-feel that it owns,
// so that it keeps its look for as long as it is open, also after the editor that opened it has gone. Its name field
// opens with the name selected; once the user has edited it or moved its caret or selection, it keeps them as they
// were left whenever it gets the focus back.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace detail
{
// Held in a base that is built before the window and destroyed after it, so that the look-and-feel outlives every
// part of the window that may use it.
struct DialogLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> ownedLook;
};
} // namespace detail

class PresetSaveDialog : private detail::DialogLookAndFeel, public juce::AlertWindow
{
public:
    static constexpr const char* nameField = "name";
    static constexpr int saveResult = 1;
    static constexpr int cancelResult = 0;

    // Centred on `centredOn` (may be null); without a look-and-feel it takes the framework's default.
    PresetSaveDialog (const juce::String& initialName, juce::Component* centredOn,
                      std::unique_ptr<juce::LookAndFeel> look);
    ~PresetSaveDialog() override;

protected:
    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    class FieldKeeper;
    std::unique_ptr<FieldKeeper> fieldKeeper;

    JUCE_DECLARE_NON_COPYABLE (PresetSaveDialog)
};
