// The plug-in state: the parameter tree with the current preset name and a format version, stored in the
// framework's binary XML framing.
#include "engine/OrvelProcessor.h"
#include "engine/StateFraming.h"

#include <cmath>

namespace
{
const juce::Identifier presetProperty ("preset");
const juce::Identifier versionProperty ("version");
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty (stateValueAttribute);
constexpr const char* stateVersion = "1.0.0";
constexpr const char* defaultPresetName = "Default";

// True when some parameter entry holds a value that reads as NaN: the parameter store would take it as it is and
// leave the parameter outside its range. The store reads every child whose id names a parameter, whatever its tag.
bool holdsUnreadableValue (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& store)
{
    for (const auto& child : tree)
        if (store.getParameter (child[idProperty].toString()) != nullptr && child.hasProperty (valueProperty) &&
            std::isnan ((float)child[valueProperty]))
            return true;
    return false;
}

void writeState (const juce::ValueTree& tree, juce::MemoryBlock& destData)
{
    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}
} // namespace

void OrvelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = apvts.copyState();
    copy.setProperty (presetProperty, presets.currentName.get(), nullptr);
    copy.setProperty (versionProperty, stateVersion, nullptr);
    writeState (copy, destData);

    // A restored state's unknown attributes and children are saved again, but near the reader's bounds they can
    // grow past them once written (the entries that the store adds, the writer's references for characters that
    // came in plain), and a block that the restore would refuse loses everything. Then only what this version
    // knows is saved: the name, the version and one entry per parameter, without the name when even that is too
    // long for the reader.
    if (findSafeStateText (destData.getData(), (int)destData.getSize()))
        return;

    juce::ValueTree known (copy.getType());
    known.setProperty (presetProperty, copy[presetProperty], nullptr);
    known.setProperty (versionProperty, stateVersion, nullptr);
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            known.appendChild (
                juce::ValueTree (parameterType,
                                 {{idProperty, ranged->getParameterID()},
                                  {valueProperty, apvts.getRawParameterValue (ranged->getParameterID())->load()}}),
                nullptr);
    writeState (known, destData);

    if (!findSafeStateText (destData.getData(), (int)destData.getSize()))
    {
        known.removeProperty (presetProperty, nullptr);
        writeState (known, destData);
    }
}

void OrvelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The text that getXmlFromBinary would parse, handed to the framework's reader only once the XML guard has
    // passed it.
    const auto framed = findSafeStateText (data, sizeInBytes);
    if (!framed)
        return;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (framed->text, (int)framed->numBytes));
    if (xml == nullptr || !xml->hasTagName (apvts.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid() || holdsUnreadableValue (tree, apvts))
        return;

    // A value outside its parameter's range or between its steps is stored as the parameter takes it. The store
    // writes a parameter into its tree only when the parameter moves, so otherwise the next save would repeat the
    // odd value instead of the one in use.
    for (auto child : tree)
        if (child.hasProperty (valueProperty))
            if (auto* parameter = apvts.getParameter (child[idProperty].toString()))
                child.setProperty (valueProperty,
                                   parameter->convertFrom0to1 (parameter->convertTo0to1 ((float)child[valueProperty])),
                                   nullptr);

    presets.currentName = tree.getProperty (presetProperty, defaultPresetName).toString();
    apvts.replaceState (tree);
}
