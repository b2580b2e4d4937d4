// The preset model: factory presets, the current preset name, the user preset library, the preset menu and the
// save dialog.
#pragma once

#include "engine/FactoryPreset.h"
#include "engine/LockedString.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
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
    void stepPreset (int delta);

    static juce::File getPresetsFolder();
    static juce::Array<juce::File> getUserPresetFiles();
    bool loadUserPreset (const juce::File& file);
    bool saveUserPreset (const juce::String& typedName);

    // Who opened the menu: the component it is shown at (may be null) and the callback run after a preset change.
    // When a target was given and has been deleted since, its owner is gone: the callback is never run and the
    // menu's result is dropped.
    class MenuCaller
    {
    public:
        MenuCaller (juce::Component* target, std::function<void()> onChanged);

        juce::Component* getTarget() const;
        bool isGone() const;
        void notifyChanged() const;

    private:
        juce::Component::SafePointer<juce::Component> target;
        bool hadTarget;
        std::function<void()> onChanged;
    };

    juce::PopupMenu createPresetMenu (const juce::Array<juce::File>& userFiles) const;
    void showPresetMenu (juce::Component* target, std::function<void()> onChanged);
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
