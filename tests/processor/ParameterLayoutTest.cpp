// The parameter layout as the host sees it: order, ids, names, ranges, steps, defaults and the skew of "freq".
#include "engine/OrvelProcessor.h"
#include <gtest/gtest.h>

namespace
{
// Each test builds a fresh processor and compares what its parameters report with values written
// out here, so a change to the layout has to be made in both places. The order test walks the
// parameters by index, while the others look them up by id through the parameter tree. Defaults
// are read before anything sets a parameter, so they are the state a new instance starts in.
struct ParamCase
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
};

constexpr ParamCase floatCases[] = {
    { "freq", "Frequency", 2000.0f, 16000.0f, 1.0f, 7100.0f },
    { "width", "Width", 0.3f, 2.0f, 0.01f, 0.9f },
    { "amount", "Smooth", 0.0f, 100.0f, 0.1f, 58.0f },
    { "range", "Range", 0.0f, 24.0f, 0.1f, 12.0f },
    { "speed", "Speed", 0.0f, 100.0f, 0.1f, 60.0f },
    { "mix", "Mix", 0.0f, 100.0f, 0.1f, 100.0f },
};
} // namespace

TEST (ParameterLayout, TenParametersInOrderWithNames)
{
    OrvelProcessor processor;
    const auto& params = processor.getParameters();
    // The loop below indexes ten entries by position, so a different count has to stop the test
    // here.
    ASSERT_EQ (params.size(), 10);

    const char* ids[] = { "freq", "width", "amount", "range", "speed", "mix", "mode", "listen", "autoThr", "link" };
    const char* names[] = { "Frequency", "Width", "Smooth", "Range", "Speed",
                            "Mix", "Mode", "Listen S", "Auto Threshold", "Stereo Link" };
    for (int i = 0; i < 10; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), ids[i]);
        // 100 is the longest name allowed, well above these names, so none is shortened before the
        // comparison.
        EXPECT_EQ (p->getName (100), names[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 1);
    }
}

TEST (ParameterLayout, FloatRangesAndDefaults)
{
    OrvelProcessor processor;
    for (const auto& c : floatCases)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (c.id));
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_FLOAT_EQ (p->range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (p->range.end, c.end) << c.id;
        EXPECT_FLOAT_EQ (p->range.interval, c.interval) << c.id;
        // The raw value is in plain units, not 0 to 1, so it compares directly with the table: 58
        // for "amount", not 0.58.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.defaultValue) << c.id;
        if (std::string (c.id) != "freq")
        {
            EXPECT_FLOAT_EQ (p->range.skew, 1.0f) << c.id;
        }
    }
}

TEST (ParameterLayout, SwitchAndChoiceDefaults)
{
    OrvelProcessor processor;
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("mode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->choices, juce::StringArray ({ "WIDE", "SPLIT", "SOFT" }));
    // Index 1 is "SPLIT". The raw value of a choice is its index as a float, hence 1.0f on the
    // next line.
    EXPECT_EQ (mode->getIndex(), 1);
    EXPECT_EQ (processor.modeParam->load(), 1.0f);
    EXPECT_EQ (processor.listenParam->load(), 0.0f);
    EXPECT_EQ (processor.autoThrParam->load(), 1.0f);
    EXPECT_EQ (processor.linkParam->load(), 1.0f);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.apvts.getParameter ("listen")), nullptr);
}

TEST (ParameterLayout, FrequencySkewPutsSevenKilohertzAtTheMiddle)
{
    OrvelProcessor processor;
    auto* freq = processor.apvts.getParameter ("freq");
    const auto& range = freq->getNormalisableRange();
    // The skew solves ((7000 - 2000) / (16000 - 2000)) ^ skew = 0.5, which is log (0.5) / log
    // (0.35714) = 0.67321. Changing either end of the range changes it.
    EXPECT_NEAR (range.skew, 0.6732072f, 1e-6f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 7000.0f, 0.01f);
    // The default of 7100 Hz sits just above the middle: (5100 / 14000) ^ 0.67321 = 0.5067.
    EXPECT_NEAR (freq->getValue(), 0.5067f, 1e-4f);
}

TEST (ParameterLayout, HostSeesValueTexts)
{
    OrvelProcessor processor;
    // getText takes the 0 to 1 value, so the plain value is converted first and the text passes
    // through the range in both directions, as it does for a host.
    auto textAt = [&] (const char* id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        return p->getText (p->convertTo0to1 (plain), 100);
    };
    EXPECT_EQ (textAt ("freq", 7100.0f), "7.10 kHz");
    EXPECT_EQ (textAt ("width", 0.9f), "0.90 oct");
    EXPECT_EQ (textAt ("amount", 58.0f), "58 %");
    // The parameter holds a positive amount, 12, but its text carries a minus sign, U+2212 rather
    // than the ASCII hyphen.
    EXPECT_EQ (textAt ("range", 12.0f), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + "12 dB");
    EXPECT_EQ (textAt ("speed", 60.0f), "MEDIUM");
    EXPECT_EQ (textAt ("mix", 100.0f), "100 %");
    EXPECT_EQ (textAt ("mode", 2.0f), "SOFT");
}
