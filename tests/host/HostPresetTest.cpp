// Presets and state as a DAW drives them through VST3: a program change and a project save and reload.
#include "HostFixture.h"

namespace
{
juce::StringArray valueTexts (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;
    for (int i = 0; i < 10; ++i)
        texts.add (plugin.getParameters()[i]->getCurrentValueAsText());
    return texts;
}
} // namespace

TEST_F (HostFixture, ProgramChangeAppliesAFactoryPreset)
{
    auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    params[5]->setValueNotifyingHost (0.5f); // mix 50 %
    params[7]->setValueNotifyingHost (1.0f); // listen on
    params[9]->setValueNotifyingHost (0.0f); // link off
    pumpMessages();

    plugin->setCurrentProgram (8);
    pumpMessages();

    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    const juce::StringArray expected{"6.50 kHz", "0.90 oct", "60 %", minus + "8 dB", "MEDIUM",
                                     "100 %",    "WIDE",     "On",   "On",           "On"};
    EXPECT_EQ (valueTexts (*plugin), expected);
}

TEST_F (HostFixture, ProjectSaveAndReloadRoundTripsEveryParameter)
{
    auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    const float normalised[] = {0.81f, 0.12f, 0.33f, 0.9f, 0.05f, 0.27f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10; ++i)
        params[i]->setValueNotifyingHost (normalised[i]);
    pumpMessages();

    juce::MemoryBlock project;
    plugin->getStateInformation (project);
    const auto savedTexts = valueTexts (*plugin);
    std::vector<float> savedValues;
    for (int i = 0; i < 10; ++i)
        savedValues.push_back (params[i]->getValue());

    // The same instance moved elsewhere, then the project reopened in a second instance.
    plugin->setCurrentProgram (3);
    pumpMessages();
    ASSERT_NE (valueTexts (*plugin), savedTexts);

    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, ZUNA_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto reopened = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    ASSERT_NE (reopened, nullptr) << error;

    for (auto* instance : {plugin.get(), reopened.get()})
    {
        instance->setStateInformation (project.getData(), (int)project.getSize());
        pumpMessages();
        EXPECT_EQ (valueTexts (*instance), savedTexts);
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR (instance->getParameters()[i]->getValue(), savedValues[(size_t)i], 1.0e-6f) << i;
    }

    reopened.reset();
    pumpMessages (50);
}
TEST_F (HostFixture, ZZProbe)
{
    auto& params = plugin->getParameters();
    printf ("nparams %d\n", params.size());
    for (auto* p : params) printf ("  %s = %f\n", p->getName (100).toRawUTF8(), p->getValue());
    plugin->setCurrentProgram (8);
    pumpMessages();
    for (auto* p : params) printf ("  %s = %f %s\n", p->getName (100).toRawUTF8(), p->getValue(), p->getCurrentValueAsText().toRawUTF8());
}
