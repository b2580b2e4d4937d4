/*
 * Applies, steps through, loads and saves presets, and runs the menu and dialog that start those
 * actions. Values from factory presets and files arrive in plain units and pass through
 * setPlainValue, which snaps them and notifies the host. The current preset is remembered by name,
 * so its position is found by searching the factory presets first and the user files second. The
 * name changes after the parameters are set or the file is written, and a failed load or save
 * leaves it alone. Menu and dialog answer later, so their callbacks hold weak references and test
 * them first.
 */
#include "engine/PresetManager.h"
#include "engine/PresetSaveDialog.h"
#include "engine/UserPresetFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char* defaultPresetName = "Default";
constexpr const char* newPresetName = "My preset";

// Converts a 0..1 value to the parameter's own units, on a legal step: 0.5 on Range, which runs
// from 0 to 24, gives 12.
float plainValueOf (const juce::RangedAudioParameter& parameter, float normalisedValue)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
}

// A file's double narrowed to float without overflowing; NaN stays NaN.
float narrowToFloat (double value)
{
    // Converting a double beyond float's range is undefined in C++, so it is limited first: 1e300
    // becomes the largest float, which the snap in setPlainValue then brings down to the
    // parameter's maximum. NaN fails both comparisons and passes through, to be refused there.
    constexpr auto largest = (double)std::numeric_limits<float>::max();
    return (float)juce::jlimit (-largest, largest, value);
}
} // namespace

// Keeps a reference to the store, which therefore has to outlive this object.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& s, std::vector<FactoryPreset> presets)
    : state (s), factoryPresets (std::move (presets))
{
}

// A dismissed dialog deletes itself and leaves its entry null, which deleteAndZero accepts; this
// closes the ones still on screen.
PresetManager::~PresetManager()
{
    for (auto& dialog : openDialogs)
        dialog.deleteAndZero();
}

bool PresetManager::isExcluded (const juce::String& parameterId) const
{
    return excludedIds.contains (parameterId);
}

void PresetManager::setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    // NaN has no nearest legal value; the parameter keeps the one it has.
    if (std::isnan (plainValue))
        return;

    const auto& range = parameter.getNormalisableRange();
    // The gesture pair lets a host record the change as one complete edit. Snapping also limits
    // the value: 20000 for Frequency becomes 16000 and is sent as 1.0.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter.endChangeGesture();
}

void PresetManager::applyFactoryPreset (int index)
{
    if (index < 0 || index >= (int)factoryPresets.size())
        return;

    // Everything not excluded returns to its default first, so a factory preset needs to list just
    // the values that differ, and nothing from the previous sound lingers.
    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || isExcluded (ranged->getParameterID()))
            continue;

        setPlainValue (*ranged, plainValueOf (*ranged, ranged->getDefaultValue()));
    }

    const auto& preset = factoryPresets[(size_t)index];
    for (const auto& [id, value] : preset.values)
        if (auto* parameter = state.getParameter (id))
            setPlainValue (*parameter, value);

    currentName = preset.name;
}

// Factory presets come first, then user files in the order given: with five factory presets, the
// third file is 7. A factory name wins over a file of the same name, and -1 means the name is in
// neither list. The result fits only the file list that was passed in.
int PresetManager::getCurrentIndex (const juce::Array<juce::File>& userFiles) const
{
    const auto name = currentName.get();

    for (size_t i = 0; i < factoryPresets.size(); ++i)
        if (factoryPresets[i].name == name)
            return (int)i;

    for (int i = 0; i < userFiles.size(); ++i)
        if (userFiles.getReference (i).getFileNameWithoutExtension() == name)
            return (int)factoryPresets.size() + i;

    return -1;
}

void PresetManager::stepPreset (int delta)
{
    // Listed once, so that the index found below and the file it picks come from the same list
    // even if the folder changes meanwhile.
    const auto files = getUserPresetFiles();
    const auto numFactory = (int)factoryPresets.size();
    const auto total = numFactory + files.size();
    if (total == 0)
        return;

    // In C++ the remainder takes the sign of the position, hence the added total: with 8 entries,
    // stepping back from 0 gives -1, then 7.
    const auto wrap = [total] (juce::int64 position) { return (int)(((position % total) + total) % total); };

    const auto current = getCurrentIndex (files);
    // Widened so that a huge delta cannot overflow on its way into the wrap-around.
    auto index = wrap (current >= 0 ? (juce::int64)current + delta : (juce::int64)0);

    // A user file that does not load is stepped over: from where the step landed, one place at a time in the
    // step's direction (forwards for a step of 0 or from an unknown name), so +3 onto a broken file goes on to the
    // first entry after it that loads. Factory presets always load, so this ends within one lap; the name and the
    // parameters change only to the entry that loads.
    const auto direction = delta < 0 && current >= 0 ? -1 : 1;
    for (int tried = 0; tried < total; ++tried, index = wrap ((juce::int64)index + direction))
    {
        if (index < numFactory)
        {
            applyFactoryPreset (index);
            return;
        }
        // A file that cannot be read returns false before any parameter is touched, so trying the
        // next one leaves no trace of it.
        if (loadUserPreset (files[index - numFactory]))
            return;
    }
}

juce::File PresetManager::getPresetsFolder()
{
    return UserPresetFile::getFolder();
}

juce::Array<juce::File> PresetManager::getUserPresetFiles()
{
    return UserPresetFile::listFiles();
}

bool PresetManager::loadUserPreset (const juce::File& file)
{
    const auto root = UserPresetFile::read (file);
    if (root == nullptr)
        return false;

    // Unlike a factory preset, a file resets nothing beforehand: a parameter it does not mention
    // keeps its present value. Unknown and excluded ids are skipped, so a file holding them still
    // loads.
    for (auto* element : root->getChildIterator())
    {
        if (!element->hasTagName (UserPresetFile::parameterTag))
            continue;

        auto* parameter = state.getParameter (element->getStringAttribute (UserPresetFile::idAttribute));
        if (parameter == nullptr || isExcluded (parameter->getParameterID()))
            continue;

        setPlainValue (*parameter, narrowToFloat (element->getDoubleAttribute (UserPresetFile::valueAttribute)));
    }

    // The file's name becomes the preset's name, because getCurrentIndex and the menu's tick
    // compare against exactly that.
    currentName = file.getFileNameWithoutExtension();
    return true;
}

// Returns false, with the current name unchanged, when nothing usable is left of the typed name or
// the file cannot be written.
bool PresetManager::saveUserPreset (const juce::String& typedName)
{
    const auto name = UserPresetFile::makeLegalName (typedName);
    if (name.isEmpty())
        return false;

    juce::XmlElement document (UserPresetFile::rootTag);
    document.setAttribute (UserPresetFile::productAttribute, UserPresetFile::productName);

    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || isExcluded (ranged->getParameterID()))
            continue;

        auto* element = document.createNewChildElement (UserPresetFile::parameterTag);
        element->setAttribute (UserPresetFile::idAttribute, ranged->getParameterID());
        // Stored in plain units, as loadUserPreset expects: Smooth at 0.58 of its travel is
        // written as 58.
        element->setAttribute (UserPresetFile::valueAttribute, (double)plainValueOf (*ranged, ranged->getValue()));
    }

    if (!UserPresetFile::write (document, getPresetsFolder().getChildFile (name + UserPresetFile::extension)))
        return false;

    currentName = name;
    return true;
}

//==============================================================================
PresetManager::MenuCaller::MenuCaller (juce::Component* t, std::function<void()> callback, LookAndFeelFactory makeLook)
    : target (t), hadTarget (t != nullptr), onChanged (std::move (callback)), makeDialogLook (std::move (makeLook))
{
}

juce::Component* PresetManager::MenuCaller::getTarget() const
{
    return target.getComponent();
}

// A menu may be opened without a target, so a null pointer alone proves nothing; hadTarget tells
// that case from a target deleted since.
bool PresetManager::MenuCaller::isGone() const
{
    return hadTarget && target == nullptr;
}

void PresetManager::MenuCaller::notifyChanged() const
{
    if (!isGone() && onChanged)
        onChanged();
}

std::unique_ptr<juce::LookAndFeel> PresetManager::MenuCaller::makeDialogLookAndFeel() const
{
    return makeDialogLook ? makeDialogLook() : nullptr;
}

// An item's id is its list's first id plus its position, which handlePresetMenuResult subtracts
// again. The ids are therefore valid only with the same userFiles.
juce::PopupMenu PresetManager::createPresetMenu (const juce::Array<juce::File>& userFiles) const
{
    const auto name = currentName.get();
    juce::PopupMenu menu;

    menu.addSectionHeader ("FACTORY");
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        menu.addItem (firstFactoryItemId + (int)i, factoryPresets[i].name, true, factoryPresets[i].name == name);

    if (!userFiles.isEmpty())
    {
        menu.addSectionHeader ("MY PRESETS");
        for (int i = 0; i < userFiles.size(); ++i)
        {
            const auto fileName = userFiles.getReference (i).getFileNameWithoutExtension();
            menu.addItem (firstUserItemId + i, fileName, true, fileName == name);
        }
    }

    menu.addSeparator();
    menu.addItem (saveItemId, "Save preset...", true, false);
    menu.addItem (openFolderItemId, "Open presets folder", true, false);
    return menu;
}

void PresetManager::showPresetMenu (juce::Component* target, std::function<void()> onChanged,
                                    LookAndFeelFactory makeDialogLook)
{
    const auto files = getUserPresetFiles();
    const MenuCaller caller (target, std::move (onChanged), std::move (makeDialogLook));

    auto menu = createPresetMenu (files);
    // A menu on the desktop takes only its own look-and-feel, never its target's.
    if (target != nullptr)
        menu.setLookAndFeel (&target->getLookAndFeel());

    // The call returns at once and the choice arrives later. The callback carries its own copy of
    // the file list, so an id still means the file that was shown, and a weak reference in case
    // the manager has been deleted.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        [self = juce::WeakReference<PresetManager> (this), files, caller] (int id)
                        {
                            if (auto* manager = self.get())
                                manager->handlePresetMenuResult (id, files, caller);
                        });
}

void PresetManager::handlePresetMenuResult (int itemId, const juce::Array<juce::File>& userFiles,
                                            const MenuCaller& caller)
{
    // Once the component that opened the menu is gone, the choice is dropped entirely, not just
    // its notification.
    if (caller.isGone())
        return;

    if (itemId >= firstFactoryItemId && itemId <= lastFactoryItemId)
    {
        applyFactoryPreset (itemId - firstFactoryItemId);
        caller.notifyChanged();
    }
    else if (itemId >= firstUserItemId && itemId <= lastUserItemId)
    {
        // The caller is notified whether or not the file loads; after a failure it finds the old
        // name and values still in place.
        loadUserPreset (userFiles[itemId - firstUserItemId]);
        caller.notifyChanged();
    }
    else if (itemId == openFolderItemId)
    {
        const auto folder = getPresetsFolder();
        if (folder.exists() && openFolder)
            openFolder (folder);
    }
    else if (itemId == saveItemId)
    {
        openSaveDialog (caller);
    }
}

void PresetManager::openSaveDialog (const MenuCaller& caller)
{
    const auto name = currentName.get();

    // "Default" is replaced by a neutral suggestion; any other current name is offered again as it
    // is.
    auto* dialog = new PresetSaveDialog (name == defaultPresetName ? juce::String (newPresetName) : name,
                                         caller.getTarget(), caller.makeDialogLookAndFeel());

    // Entries of dialogs that have closed are cleared out here, so the list does not grow with
    // each save.
    openDialogs.erase (std::remove_if (openDialogs.begin(), openDialogs.end(),
                                       [] (const auto& open) { return open.getComponent() == nullptr; }),
                       openDialogs.end());
    openDialogs.emplace_back (dialog);

    // The last argument makes JUCE delete the dialog after dismissal, which is why no owner is
    // kept. The callback runs before that deletion, so the typed name can still be read from the
    // window.
    dialog->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [self = juce::WeakReference<PresetManager> (this),
             window = juce::Component::SafePointer<juce::AlertWindow> (dialog), caller] (int result)
            {
                if (auto* manager = self.get())
                    manager->handleSaveDialogResult (result, window.getComponent(), caller);
            }),
        true);
}

// Any result other than save discards the typed name, and the caller is notified only after a
// successful write.
void PresetManager::handleSaveDialogResult (int result, juce::AlertWindow* dialog, const MenuCaller& caller)
{
    if (result != PresetSaveDialog::saveResult || dialog == nullptr)
        return;

    if (saveUserPreset (dialog->getTextEditorContents (PresetSaveDialog::nameField)))
        caller.notifyChanged();
}
