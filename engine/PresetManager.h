// The preset model: factory presets, the current preset name, the user preset library, the preset menu and the
// save dialog.
#pragma once

#include "engine/FactoryPreset.h"
#include "engine/LockedString.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, std::vector<FactoryPreset> factoryPresets);
    ~PresetManager();

    void applyFactoryPreset (int index);
    bool isExcluded (const juce::String& parameterId) const;
    static void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue);

    // Position of the current preset in the list of factory presets followed by these user files, or -1.
    int getCurrentIndex (const juce::Array<juce::File>& userFiles) const;
    // Moves delta places through that list, wrapping around, and applies or loads the entry there, stepping over
    // user files that do not load.
    void stepPreset (int delta);

    static juce::File getPresetsFolder();
    static juce::Array<juce::File> getUserPresetFiles();
    bool loadUserPreset (const juce::File& file);
    bool saveUserPreset (const juce::String& typedName);

    // Makes the look-and-feel that a save dialog is drawn with; the dialog keeps it while it is open.
    using LookAndFeelFactory = std::function<std::unique_ptr<juce::LookAndFeel>()>;

    // Who opened the menu: the component it is shown at (may be null), the callback run after a preset change, and
    // how to make the save dialog's look (none: the framework's default). When a target was given and has been
    // deleted since, its owner is gone: the callback is never run and the menu's result is dropped.
    class MenuCaller
    {
    public:
        MenuCaller (juce::Component* target, std::function<void()> onChanged, LookAndFeelFactory makeDialogLook = {});

        juce::Component* getTarget() const;
        bool isGone() const;
        void notifyChanged() const;
        std::unique_ptr<juce::LookAndFeel> makeDialogLookAndFeel() const;

    private:
        juce::Component::SafePointer<juce::Component> target;
        bool hadTarget;
        std::function<void()> onChanged;
        LookAndFeelFactory makeDialogLook;
    };

    juce::PopupMenu createPresetMenu (const juce::Array<juce::File>& userFiles) const;
    // The menu is drawn with the target's look-and-feel (the framework's default without a target); its owner
    // closes it before that look-and-feel goes. The save dialog opened from it is drawn with one from
    // `makeDialogLook`.
    void showPresetMenu (juce::Component* target, std::function<void()> onChanged,
                         LookAndFeelFactory makeDialogLook = {});
    void handlePresetMenuResult (int itemId, const juce::Array<juce::File>& userFiles, const MenuCaller& caller);
    void handleSaveDialogResult (int result, juce::AlertWindow* dialog, const MenuCaller& caller);

    static constexpr int firstFactoryItemId = 1;
    static constexpr int lastFactoryItemId = 999;
    static constexpr int firstUserItemId = 1000;
    static constexpr int lastUserItemId = 4999;
    static constexpr int saveItemId = 5000;
    static constexpr int openFolderItemId = 5001;

    // Shows a folder in the system's file browser; replaceable so that tests need not start one.
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder) { folder.startAsProcess(); };

    juce::StringArray excludedIds;
    juce::AudioProcessorValueTreeState& state;
    const std::vector<FactoryPreset> factoryPresets;
    // Written by preset actions on the message thread, by program changes and state restores on the host's
    // threads, and read by the state save and the editor; hence the lock.
    LockedString currentName{"Default"};

private:
    void openSaveDialog (const MenuCaller& caller);

    // Save dialogs still open; closed when the manager goes, so that none outlives the processor it would save.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
