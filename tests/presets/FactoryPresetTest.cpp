// Factory presets: the table, applying one over changed values, the reset to defaults, change gestures and
// setting single values.
#include "PresetTestSupport.h"

#include <cmath>
#include <limits>

using namespace presettest;

namespace
{
// Counts each parameter's gestures and notes any value change made outside a gesture.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    // Listening starts here, so a test has to build the recorder after its own setup and before
    // the call it measures.
    explicit GestureRecorder (OrvelProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    // Unregisters because the tests let a recorder go out of scope while the fixture's processor
    // lives on and would still call it.
    ~GestureRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override
    {
        ++changes[idOf (index)];
        // An ID not seen before reads as false from the map, so a change with no gesture begun
        // counts as outside.
        if (!open[idOf (index)])
            ++changesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        const auto id = idOf (index);
        // Catches both kinds of imbalance: a begin while the flag is already true, and an end
        // while it is still false.
        EXPECT_NE (open[id], starting) << "unbalanced gesture on " << id;
        open[id] = starting;
        if (starting)
            ++gestures[id];
    }

    // Callbacks deliver an index; the string ID lets tests ask by name. The cast result is used
    // directly, so the processor's parameters have to be RangedAudioParameters.
    juce::String idOf (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID();
    }

    OrvelProcessor& processor;
    // Reading an absent ID inserts zero, which lets a test compare the untouched "listen" with 0.
    std::map<juce::String, int> gestures, changes;
    std::map<juce::String, bool> open;
    int changesOutsideGesture = 0;
};
} // namespace

using FactoryPresets = PresetTest;

TEST_F (FactoryPresets, TableHoldsTheNinePresetsInOrder)
{
    struct Row
    {
        const char* name;
        float freq, width, amount, range, speed, mode;
    };
    // Row order matters, because the loop passes the row's position as the preset index.
    const Row table[] = {
        {"Default", 7100, 0.9f, 58, 12, 60, 1},          {"Gentle Female", 8200, 1.0f, 50, 9, 55, 2},
        {"Male Rap", 6200, 0.9f, 65, 12, 75, 1},         {"Harsh Mic", 7500, 1.0f, 75, 15, 65, 1},
        {"Podcast Voice", 6500, 1.2f, 60, 10, 55, 2},    {"Bright Pop", 9000, 1.0f, 55, 8, 60, 2},
        {"Whisper / ASMR", 7000, 1.4f, 45, 6, 30, 2},    {"Hard Esses", 7000, 0.9f, 85, 18, 85, 1},
        {"Classic Broadband", 6500, 0.9f, 60, 8, 60, 0},
    };

    // Has to stop the test on a mismatch, since the loop indexes both tables with the same i.
    ASSERT_EQ (presets().factoryPresets.size(), std::size (table));
    for (size_t i = 0; i < std::size (table); ++i)
    {
        const auto& row = table[i];
        const auto& preset = presets().factoryPresets[i];
        EXPECT_EQ (preset.name, row.name);

        // Comparing vectors checks the order of the pairs, the exact floats and that the preset
        // names just these six parameters.
        const std::vector<std::pair<juce::String, float>> expected{
            {"freq", row.freq},   {"width", row.width}, {"amount", row.amount},
            {"range", row.range}, {"speed", row.speed}, {"mode", row.mode},
        };
        EXPECT_EQ (preset.values, expected) << row.name;

        // Without this, a parameter the preset failed to set could still hold a matching value
        // from the round before.
        scramble (*processor);
        presets().applyFactoryPreset ((int)i);
        // The last three are not among the preset's own values, so they show that the reset to
        // defaults took place.
        expectValues (*processor, {{"freq", row.freq},
                                   {"width", row.width},
                                   {"amount", row.amount},
                                   {"range", row.range},
                                   {"speed", row.speed},
                                   {"mode", row.mode},
                                   {"mix", 100.0f},
                                   {"autoThr", 1.0f},
                                   {"link", 1.0f}});
        EXPECT_EQ (presets().currentName.get(), row.name);
    }
}

TEST_F (FactoryPresets, ClassicBroadbandOverChangedValuesLeavesListenAlone)
{
    // This 1 has to survive the preset, while the next three are moved off the values the reset
    // should bring back.
    setPlain (*processor, "listen", 1.0f);
    setPlain (*processor, "mix", 50.0f);
    setPlain (*processor, "autoThr", 0.0f);
    setPlain (*processor, "link", 0.0f);

    presets().applyFactoryPreset (8);

    expectValues (*processor, {{"listen", 1.0f},
                               {"mix", 100.0f},
                               {"autoThr", 1.0f},
                               {"link", 1.0f},
                               {"freq", 6500.0f},
                               {"width", 0.9f},
                               {"amount", 60.0f},
                               {"range", 8.0f},
                               {"speed", 60.0f},
                               {"mode", 0.0f}});
    EXPECT_EQ (presets().currentName.get(), "Classic Broadband");
}

TEST_F (FactoryPresets, DefaultResetsEverythingButListen)
{
    scramble (*processor);
    presets().applyFactoryPreset (0);

    auto expected = defaults;
    expected["listen"] = 1.0f; // scrambled on, and presets never touch it
    expectValues (*processor, expected);
    EXPECT_EQ (presets().currentName.get(), "Default");
}

TEST_F (FactoryPresets, IndexOutsideTheTableChangesNothing)
{
    // Gives the name a value other than "Default", so a bad index that still reset the name would
    // be noticed.
    presets().applyFactoryPreset (3);
    scramble (*processor);
    const auto before = snapshot (*processor);

    // -1 and 9 lie right beside the valid range 0 to 8; the extremes would expose index arithmetic
    // that overflows.
    for (int index : {-1, 9, 10, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    {
        presets().applyFactoryPreset (index);
        EXPECT_EQ (snapshot (*processor), before) << index;
        EXPECT_EQ (presets().currentName.get(), "Harsh Mic") << index;
    }
}

TEST_F (FactoryPresets, EveryChangeIsItsOwnGesture)
{
    GestureRecorder recorder (*processor);
    // Preset 3 has mode 1, which is also the default, yet two gestures are expected for it: they
    // are counted per write, not per real change of value.
    presets().applyFactoryPreset (3);

    // Named by the preset: the reset to the default, then the preset value.
    for (const auto* id : {"freq", "width", "amount", "range", "speed", "mode"})
        EXPECT_EQ (recorder.gestures[id], 2) << id;
    for (const auto* id : {"mix", "autoThr", "link"})
        EXPECT_EQ (recorder.gestures[id], 1) << id;
    EXPECT_EQ (recorder.gestures["listen"], 0);
    EXPECT_EQ (recorder.changes["listen"], 0);
    EXPECT_EQ (recorder.changesOutsideGesture, 0);
}

TEST_F (FactoryPresets, SetPlainValueSnapsClampsAndIgnoresNaN)
{
    struct Case
    {
        const char* id;
        float value, expected;
    };
    // A freq of 7100.4 snaps to 7100 and 99999 stops at the upper limit of 16000. Infinities clamp
    // like other large values, so range ends at 24 or 0.
    const Case cases[] = {
        {"freq", 7100.4f, 7100.0f},
        {"freq", 1.0f, 2000.0f},
        {"freq", 99999.0f, 16000.0f},
        {"width", 0.904f, 0.9f},
        {"amount", -5.0f, 0.0f},
        {"mode", 1.6f, 2.0f},
        {"mode", 7.0f, 2.0f},
        {"link", 0.2f, 0.0f},
        {"range", std::numeric_limits<float>::infinity(), 24.0f},
        {"range", -std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases)
    {
        PresetManager::setPlainValue (param (*processor, c.id), c.value);
        EXPECT_NEAR (plain (*processor, c.id), c.expected, 1.0e-4f) << c.id << " " << c.value;
    }

    // Set before the recorder exists, so the setup cannot add to the gesture count checked below.
    setPlain (*processor, "speed", 42.0f);
    GestureRecorder recorder (*processor);
    // NaN fails ordinary comparisons, so it is a case apart from clamping: the old value stays and
    // no gesture is opened.
    PresetManager::setPlainValue (param (*processor, "speed"), std::nanf (""));
    EXPECT_FLOAT_EQ (plain (*processor, "speed"), 42.0f);
    EXPECT_EQ (recorder.gestures["speed"], 0);
}

TEST_F (FactoryPresets, IsExcludedComparesExactly)
{
    EXPECT_TRUE (presets().isExcluded ("listen"));
    // IDs are matched with case, so "Listen" counts as an ordinary parameter.
    EXPECT_FALSE (presets().isExcluded ("Listen"));
    EXPECT_FALSE (presets().isExcluded ("freq"));
    EXPECT_FALSE (presets().isExcluded (""));
}
