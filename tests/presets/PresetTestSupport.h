// Helpers for the preset tests: a fresh processor with an empty presets folder, plain parameter values by id,
// and preset files written by hand.
#pragma once

#include "engine/OrvelProcessor.h"
#include "engine/ParamIds.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace presettest
{
// Lists the ids that snapshot() reads; a change in an id left out here would go unnoticed in tests
// that compare snapshots.
inline const juce::StringArray allIds{ParamIds::freq,    ParamIds::width, ParamIds::amount, ParamIds::range,
                                      ParamIds::speed,   ParamIds::mix,   ParamIds::mode,   ParamIds::listen,
                                      ParamIds::autoThr, ParamIds::link};

using Values = std::map<juce::String, float>;

// Throws for an unknown id, so that a mistyped one ends the test with its name in the message and
// not with a null dereference.
inline juce::RangedAudioParameter& param (OrvelProcessor& p, const juce::String& id)
{
    auto* parameter = p.apvts.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *parameter;
}

inline float plain (OrvelProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

// Sets a plain value the way a host or the editor would, outside any preset code.
inline void setPlain (OrvelProcessor& p, const juce::String& id, float value)
{
    // The setter takes a position from 0 to 1, so the plain value first goes through the
    // parameter's own range.
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Holds the exact floats, so two snapshots compared with == show even the smallest change.
inline Values snapshot (OrvelProcessor& p)
{
    Values values;
    for (const auto& id : allIds)
        values[id] = plain (p, id);
    return values;
}

// Moves every parameter away from its default (and from every factory preset).
inline void scramble (OrvelProcessor& p)
{
    // listen, autoThr and link are the opposite of their entries in defaults, so a preset that
    // fails to set one shows up in a comparison.
    const Values odd{{ParamIds::freq, 12345.0f}, {ParamIds::width, 1.77f}, {ParamIds::amount, 3.3f},
                     {ParamIds::range, 21.5f},   {ParamIds::speed, 12.0f}, {ParamIds::mix, 44.4f},
                     {ParamIds::mode, 2.0f},     {ParamIds::listen, 1.0f}, {ParamIds::autoThr, 0.0f},
                     {ParamIds::link, 0.0f}};
    for (const auto& [id, value] : odd)
        setPlain (p, id, value);
}

inline void expectValues (OrvelProcessor& p, const Values& expected)
{
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (plain (p, id), value, 1.0e-4f) << id;
}

inline const Values defaults{{ParamIds::freq, 7100.0f}, {ParamIds::width, 0.9f},  {ParamIds::amount, 58.0f},
                             {ParamIds::range, 12.0f},  {ParamIds::speed, 60.0f}, {ParamIds::mix, 100.0f},
                             {ParamIds::mode, 1.0f},    {ParamIds::listen, 0.0f}, {ParamIds::autoThr, 1.0f},
                             {ParamIds::link, 1.0f}};

inline juce::File presetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Pelmora/ZUNA-ORVEL/Presets");
}

inline juce::File writePresetFile (const juce::String& name, const juce::String& content)
{
    auto file = presetsFolder().getChildFile (name + ".zunap");
    file.getParentDirectory().createDirectory();
    // With these arguments the text is written as UTF-8, without a byte-order mark and with its
    // line ends unchanged.
    EXPECT_TRUE (file.replaceWithText (content, false, false, nullptr));
    return file;
}

// Keeps the order of the input, so comparing the names also checks how a listing is sorted.
inline juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    return names;
}

// Every test starts with a fresh processor and without a presets folder.
class PresetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes the folder above Presets with all it holds, before the processor exists, so that
        // its constructor cannot meet anything from an earlier test.
        presetsFolder().getParentDirectory().deleteRecursively();
        processor = std::make_unique<OrvelProcessor>();
    }

    void TearDown() override
    {
        // The processor goes first, so nothing it might write while being destroyed outlives the
        // clean-up.
        processor.reset();
        presetsFolder().getParentDirectory().deleteRecursively();
    }

    PresetManager& presets()
    {
        return processor->presets;
    }

    // Held by pointer because the fixture is constructed before SetUp() runs, while the processor
    // has to come after the folder is gone.
    std::unique_ptr<OrvelProcessor> processor;
};
} // namespace presettest
