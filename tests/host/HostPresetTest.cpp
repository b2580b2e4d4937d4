// Presets and state as a DAW drives them through VST3: a program change, a project saved and reopened, and the
// open editor's preset box following both.
#include "HostFixture.h"
#include "HostScreenFixture.h"
#include "support/SameImage.h"

#include <map>

namespace
{
// Runs a few blocks and the message loop, as a playing host does: values that the plug-in changes on its own side
// reach the host through the processing calls.
void runHost (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        testloop::deliverPending();
    }
}

juce::StringArray valueTexts (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;
    for (int i = 0; i < 10; ++i)
        texts.add (plugin.getParameters()[i]->getCurrentValueAsText());
    return texts;
}

// What the plug-in itself holds, read from the state it gives the host: the component's part of the host's blob is
// the plug-in's own block. (Values that the plug-in changes on its side, as a program change does, reach the
// framework's host only as output parameter changes, which it passes on to the edit controller but not into its
// own cached parameter values; so the cache is not the place to look for them.)
std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    if (hostXml == nullptr || hostXml->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    if (!component.fromBase64Encoding (hostXml->getChildByName ("IComponent")->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
}

std::map<juce::String, double> pluginValues (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, double> values;
    if (auto xml = pluginState (plugin))
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
} // namespace

TEST_F (HostFixture, ProgramChangeAppliesAFactoryPreset)
{
    prepare (juce::AudioChannelSet::stereo(), 48000.0, 256);
    auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    params[5]->setValueNotifyingHost (0.5f); // mix 50 %
    params[7]->setValueNotifyingHost (1.0f); // listen on
    params[9]->setValueNotifyingHost (0.0f); // link off
    runHost (*plugin);
    ASSERT_NEAR (pluginValues (*plugin)["mix"], 50.0, 1.0e-3);

    plugin->setCurrentProgram (8);
    runHost (*plugin);

    const std::map<juce::String, double> expected{{"freq", 6500.0}, {"width", 0.9}, {"amount", 60.0}, {"range", 8.0},
                                                  {"speed", 60.0},  {"mix", 100.0}, {"mode", 0.0},    {"listen", 1.0},
                                                  {"autoThr", 1.0}, {"link", 1.0}};
    const auto values = pluginValues (*plugin);
    ASSERT_EQ (values.size(), expected.size());
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (values.at (id), value, 1.0e-5) << id;

    const auto state = pluginState (*plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("preset"), "Classic Broadband");

    // Back to the first program: the host's choice of "Default" must reach the plug-in too.
    plugin->setCurrentProgram (0);
    runHost (*plugin);
    const auto reset = pluginValues (*plugin);
    EXPECT_NEAR (reset.at ("freq"), 7100.0, 1.0e-3);
    EXPECT_NEAR (reset.at ("mode"), 1.0, 1.0e-5);
    EXPECT_NEAR (reset.at ("listen"), 1.0, 1.0e-5);
    EXPECT_EQ (pluginState (*plugin)->getStringAttribute ("preset"), "Default");
}

TEST_F (HostFixture, ProjectSaveAndReopenRoundTripsEveryParameter)
{
    prepare (juce::AudioChannelSet::stereo(), 48000.0, 256);
    auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    const float normalised[] = {0.81f, 0.12f, 0.33f, 0.9f, 0.05f, 0.27f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 10; ++i)
        params[i]->setValueNotifyingHost (normalised[i]);
    runHost (*plugin);

    juce::MemoryBlock project;
    plugin->getStateInformation (project);
    const auto saved = pluginValues (*plugin);
    ASSERT_EQ (saved.size(), 10u);
    const auto savedTexts = valueTexts (*plugin).joinIntoString (" | ");
    EXPECT_EQ (savedTexts, "12.2 kHz | 0.50 oct | 33 % | " + minus + "21.6 dB | SLOW | 27 % | SOFT | On | Off | Off");

    // The instance moves elsewhere, then the project is reopened in it and in a second instance.
    plugin->setCurrentProgram (3);
    runHost (*plugin);
    ASSERT_NE (pluginValues (*plugin), saved);

    auto reopened = openInstance (48000.0, 256);
    ASSERT_NE (reopened, nullptr);
    reopened->prepareToPlay (48000.0, 256);

    for (auto* instance : {plugin.get(), reopened.get()})
    {
        instance->setStateInformation (project.getData(), (int)project.getSize());
        runHost (*instance);
        EXPECT_EQ (pluginValues (*instance), saved);
        EXPECT_EQ (valueTexts (*instance).joinIntoString (" | "), savedTexts);
    }

    reopened->releaseResources();
    reopened.reset();
    testloop::deliverPending();
}

// Whatever preset name the plug-in holds (a preset file's name may hold any character, or read as a number), the
// project it saves reopens with that name and its parameters.
TEST_F (HostFixture, ProjectWithAnyPresetNameReopens)
{
    prepare (juce::AudioChannelSet::stereo(), 48000.0, 256);
    auto& params = plugin->getParameters();
    params[0]->setValueNotifyingHost (0.81f);
    params[6]->setValueNotifyingHost (0.0f); // WIDE
    runHost (*plugin);
    juce::MemoryBlock start;
    plugin->getStateInformation (start);
    const auto saved = pluginValues (*plugin);
    ASSERT_EQ (saved.size(), 10u);

    const auto character = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    std::vector<juce::String> names = {"1e1234567890", " -2E+00000000123456789012 take",
                                       "Take " + character (0xd800) + " two",
                                       "a" + character (1) + character (0x1f) + character (0xfffe) + character (0xffff),
                                       character (0xfdd0) + character (0x1f3b5) + character (0xe9)};
    // Then every character, 4096 to a name.
    for (juce::juce_wchar first = 1; first <= 0x10ffff; first += 0x1000)
    {
        std::vector<juce::juce_wchar> characters;
        for (auto c = first; c < first + 0x1000 && c <= 0x10ffff; ++c)
            characters.push_back (c);
        characters.push_back (0);
        names.push_back (juce::String (juce::CharPointer_UTF32 (characters.data())));
    }

    auto reopened = openInstance (48000.0, 256);
    ASSERT_NE (reopened, nullptr);

    const auto startBytes = pluginBytesOf (start);
    for (const auto& name : names)
    {
        // The name comes in with a project, as the plug-in's own writer puts it.
        auto own = juce::AudioProcessor::getXmlFromBinary (startBytes.getData(), (int)startBytes.getSize());
        ASSERT_NE (own, nullptr);
        own->setAttribute ("preset", name);
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*own, bytes);
        const auto withName = withPluginBytes (start, bytes);
        plugin->setStateInformation (withName.getData(), (int)withName.getSize());

        // Saved by the plug-in and reopened in another instance.
        juce::MemoryBlock project;
        plugin->getStateInformation (project);
        reopened->setStateInformation (project.getData(), (int)project.getSize());
        const auto state = pluginState (*reopened);
        ASSERT_NE (state, nullptr);
        ASSERT_EQ (state->getStringAttribute ("preset"), name)
            << name.length() << " characters from U+" << juce::String::toHexString ((int)name[0]);
        ASSERT_EQ (pluginValues (*reopened), saved);
    }

    reopened.reset();
    testloop::deliverPending();
}

//==============================================================================
// The editor on the screen while the host changes the program or restores a project: its preset box comes to show
// exactly what an editor opened afresh on that preset shows. Runs on a display of its own (host_preset_box); the
// screens it read are kept in host_look_shots/ beside the test binary.
namespace
{
class HostPresetBox : public HostScreenFixture, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        HostScreenFixture::SetUp();
        useTheme (GetParam());
    }

    // The preset box's place on the screen, from the plug-in's view in the host's window; empty when not shown.
    static juce::Rectangle<int> boxArea (juce::Component& editor)
    {
        const auto view = xscreen::pluginView (editor);
        if (!view)
            return {};
        const auto scale = (float)view->area.getWidth() / 1100.0f;
        return (juce::Rectangle<float> (1100.0f - 368.0f, 28.0f, 150.0f, 34.0f) * scale)
            .getSmallestIntegerContainer()
            .translated (view->area.getX(), view->area.getY());
    }

    // The box as the screen shows it; null while the editor is not on the screen.
    juce::Image box (juce::Component& editor, const juce::String& what) const
    {
        const auto area = boxArea (editor);
        if (area.isEmpty())
            return {};
        return xscreen::captureScreen (juce::String (GetParam()) + "-box-" + what).getClippedImage (area);
    }

    // A window not yet painted shows one colour; the box holds a frame and text in several.
    static bool painted (const juce::Image& image)
    {
        if (!image.isValid())
            return false;
        const auto first = image.getPixelAt (0, 0);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != first)
                    return true;
        return false;
    }

    static bool same (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && testsupport::sameImage (a, b);
    }

    // Opens the editor and waits until its box is painted; the box as shown then.
    juce::Image openPainted (std::unique_ptr<juce::AudioProcessorEditor>& editor, const juce::String& what)
    {
        editor = openEditor();
        if (editor == nullptr)
            return {};
        juce::Image shown;
        if (!xscreen::waitUntil ([&] { return painted (shown = box (*editor, what)); }))
            ADD_FAILURE() << what << ": the box is never painted";
        return shown;
    }
};
} // namespace

TEST_P (HostPresetBox, FollowsProgramChangesAndProjectRestoresAsAFreshEditorShowsThem)
{
    // A project saved at "Podcast Voice", the plug-in then back at "Default".
    plugin->setCurrentProgram (4);
    juce::MemoryBlock project;
    plugin->getStateInformation (project);
    plugin->setCurrentProgram (0);

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"project-restore", [&] { plugin->setStateInformation (project.getData(), (int)project.getSize()); }},
        {"program-change", [&] { plugin->setCurrentProgram (3); }},
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    auto before = openPainted (editor, "opened");
    ASSERT_TRUE (before.isValid());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();
        juce::Image after;
        const auto followed = xscreen::waitUntil (
            [&]
            {
                after = box (*editor, c.what);
                return painted (after) && !same (after, before);
            });
        EXPECT_TRUE (followed) << "the open editor's box still shows the earlier preset";

        // What an editor opened now, on the same preset, shows.
        editor.reset();
        testloop::deliverPending();
        const auto fresh = openPainted (editor, juce::String (c.what) + "-fresh");
        EXPECT_TRUE (same (after, fresh)) << "the box differs from a fresh editor's";
        before = fresh;
    }
    editor.reset();
    testloop::deliverPending();
}

INSTANTIATE_TEST_SUITE_P (Themes, HostPresetBox, testing::Values ("dark", "light"));
