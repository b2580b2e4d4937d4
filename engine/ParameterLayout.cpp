// The ten parameters, declared once as a table: id, name, range, default, value text and its reader.
#include "engine/OrvelProcessor.h"
#include "engine/ParamIds.h"
#include "engine/ValueReaders.h"
#include "engine/ValueTexts.h"

namespace
{
// One row for a continuous parameter. The numbers are in plain units, and text and read are a
// pair: one prints a value, the other turns typed text back into it.
struct FloatSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skewCentre; // skewCentre 0: linear
    float defaultValue;
    ValueText text;
    ValueReader read;
};

// Frequency is the one skewed row: its control's midpoint gives 7000, where a linear 2000 to 16000
// would give 9000. The percentages stay 0 to 100 here and are scaled by 0.01 in beginBlock.
constexpr FloatSpec floatParams[] = {
    {ParamIds::freq, "Frequency", 2000.0f, 16000.0f, 1.0f, 7000.0f, 7100.0f, frequencyText, readFrequency},
    {ParamIds::width, "Width", 0.3f, 2.0f, 0.01f, 0.0f, 0.9f, octaveText, readOctaves},
    {ParamIds::amount, "Smooth", 0.0f, 100.0f, 0.1f, 0.0f, 58.0f, percentText, readPercent},
    {ParamIds::range, "Range", 0.0f, 24.0f, 0.1f, 0.0f, 12.0f, rangeText, readReduction},
    {ParamIds::speed, "Speed", 0.0f, 100.0f, 0.1f, 0.0f, 60.0f, speedText, readSpeed},
    {ParamIds::mix, "Mix", 0.0f, 100.0f, 0.1f, 0.0f, 100.0f, percentText, readPercent},
};

// JUCE uses this hint to order Audio Unit parameters, so a parameter added in a later release
// needs a higher number to leave the existing order alone.
constexpr int versionHint = 1;

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const FloatSpec& spec)
{
    juce::NormalisableRange<float> range (spec.start, spec.end, spec.interval);
    if (spec.skewCentre > 0.0f)
        range.setSkewForCentre (spec.skewCentre);

    // The lambda copies spec and range because the parameter keeps it long after this function's
    // local range is gone.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{spec.id, versionHint}, spec.name, range, spec.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (spec.text).withValueFromStringFunction (
            [spec, range] (const juce::String& text)
            { return valueForText (text, spec.read, spec.text, range, spec.defaultValue); }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout OrvelProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : floatParams)
        layout.add (makeFloat (spec));

    // The position in the list is the value that is saved and that beginBlock rounds into the
    // engine's mode: WIDE 0, SPLIT 1 (the default), SOFT 2. Reordering the names would change what
    // stored states mean.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ParamIds::mode, versionHint}, "Mode",
                                                              juce::StringArray{"WIDE", "SPLIT", "SOFT"}, 1));
    // Presets neither store nor change this one: the processor's constructor puts its id on the
    // excluded list.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ParamIds::listen, versionHint},
                                                            "Listen S", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ParamIds::autoThr, versionHint},
                                                            "Auto Threshold", true));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ParamIds::link, versionHint},
                                                            "Stereo Link", true));
    return layout;
}
