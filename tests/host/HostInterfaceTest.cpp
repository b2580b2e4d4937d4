// What a DAW sees of the plug-in through VST3: identity, parameters, layouts, latency, tail, programs, processing.
#include "HostFixture.h"

TEST_F (HostFixture, IdentityAndMidiFlags)
{
    EXPECT_EQ (plugin->getName(), "ZUNA-ORVEL");
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.manufacturerName, "Vorna");
    EXPECT_EQ (description.version, "1.0.0");
    // The category is one string that can hold several names, hence the search for each instead of
    // a comparison.
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_TRUE (description.category.contains ("EQ"));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
}

TEST_F (HostFixture, TenParametersInOrderWithTexts)
{
    // A null defaultText leaves the text out of the loop's check; the name and the automatable
    // flag are still compared.
    struct Expected
    {
        const char* name;
        const char* defaultText;
    };
    // The plug-in prints its minus as a multi-byte character, not the ASCII hyphen, so a plain
    // "-12 dB" would not match.
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    const Expected expected[] = {
        {"Frequency", "7.10 kHz"},   {"Width", "0.90 oct"},    {"Smooth", "58 %"}, {"Range", nullptr},
        {"Speed", "MEDIUM"},         {"Mix", "100 %"},         {"Mode", "SPLIT"},  {"Listen S", nullptr},
        {"Auto Threshold", nullptr}, {"Stereo Link", nullptr},
    };

    // The VST3 shell adds its own bypass parameter after ours.
    const auto& params = plugin->getParameters();
    // Stops the test before the indexing below if the list is too short; more than ten is expected
    // because of the shell's own parameter.
    ASSERT_GE (params.size(), 10);
    for (int i = 0; i < 10; ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (p->getName (100), expected[i].name) << i;
        EXPECT_TRUE (p->isAutomatable()) << i;
        if (expected[i].defaultText != nullptr)
            EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText) << i;
    }
    // "Range" is checked apart from the table because its text is put together at run time, while
    // the table holds plain C strings.
    EXPECT_EQ (params[3]->getCurrentValueAsText(), minus + "12 dB");
    // The normalised position, not the frequency: the default of 7.10 kHz sits just past the
    // middle of the travel.
    EXPECT_NEAR (params[0]->getValue(), 0.5067f, 1e-3f);
}

TEST_F (HostFixture, LayoutsAcceptedAndRefused)
{
    auto layoutOf = [] (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };
    EXPECT_TRUE (
        plugin->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (
        layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (
        plugin->checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    // Asking and setting have to agree: the layout refused by the query above must also be refused
    // when it is really applied.
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
}

TEST_F (HostFixture, LatencyFollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        int latency;
    };
    // The latency is one millisecond in whole samples: 48000 / 1000 = 48, and 44.1 becomes 44. The
    // fixture opens the plug-in at 48000, so the second case is the one where the value has to
    // change.
    for (const auto& c : {Case{48000.0, 48}, Case{44100.0, 44}})
    {
        plugin->releaseResources();
        prepare (juce::AudioChannelSet::stereo(), c.rate, 512);
        EXPECT_TRUE (latencyReaches (c.latency)) << c.rate;
    }
}

TEST_F (HostFixture, NineProgramsWithTheirNames)
{
    const char* names[] = {"Default",    "Gentle Female",  "Male Rap",   "Harsh Mic",        "Podcast Voice",
                           "Bright Pop", "Whisper / ASMR", "Hard Esses", "Classic Broadband"};
    // Fatal, so that the loop asks only for programs that exist.
    ASSERT_EQ (plugin->getNumPrograms(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (plugin->getProgramName (i), names[i]) << i;
}

TEST_F (HostFixture, ProcessesMonoAndStereoBlocks)
{
    for (const auto& set : {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()})
    {
        // The same instance goes from stereo to mono, so it is released before the layout changes
        // under it.
        plugin->releaseResources();
        prepare (set, 48000.0, 256);
        juce::AudioBuffer<float> buffer (set.size(), 256);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float)i));
        juce::MidiBuffer midi;
        // The buffer is filled once and processed in place, so each block's output is the next
        // one's input, and the samples checked below have been through the plug-in eight times.
        for (int block = 0; block < 8; ++block)
            plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

TEST_F (HostFixture, TextsReadBackThroughTheController)
{
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), 10);
    // Searches the first ten parameters only, so one added by the shell is never returned.
    auto named = [&] (const juce::String& name) -> juce::AudioProcessorParameter*
    {
        for (int i = 0; i < 10; ++i)
            if (params[i]->getName (100) == name)
                return params[i];
        return nullptr;
    };
    constexpr int anyLength = 128;
    // Text to normalised value and back to text. Neither call sets the parameter, so the cases do
    // not influence each other.
    auto readBack = [&] (juce::AudioProcessorParameter& p, const juce::String& text)
    { return p.getText (p.getValueForText (text), anyLength); };

    // The texts shown along each parameter's travel read back to themselves; the positions lie closer than the
    // steps of "freq" anywhere on its skewed travel, so every text is met.
    constexpr int positions = 30000;
    for (int i = 0; i < 10; ++i)
    {
        int wrong = 0;
        juce::String examples;
        // Both ends are included: k runs from 0 to 30000, giving 0.0 up to exactly 1.0, with 15000
        // at 0.5.
        for (int k = 0; k <= positions; ++k)
        {
            const auto shown = params[i]->getText ((float)k / (float)positions, anyLength);
            const auto back = readBack (*params[i], shown);
            // Texts are compared, not values, so positions that round to the same text all pass.
            // Every mismatch is counted, but only the first five are spelled out: the sixth finds
            // wrong at 5, raises it to 6 and adds no example.
            if (back != shown && wrong++ < 5)
                examples << "\"" << shown << "\" reads as \"" << back << "\"; ";
        }
        EXPECT_EQ (wrong, 0) << params[i]->getName (100) << ": " << examples;
    }

    struct Typed
    {
        const char* name;
        juce::String typed, shown;
    };
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    // What a user may type, beyond the texts the plug-in shows itself. "7.1k" and "7100" mean the
    // same frequency, and 99 kHz is brought back to the top of the range, 16.0 kHz. "Range" takes
    // 6 with or without a sign, and with either kind of minus, as the same reduction. Choice names
    // match in any case, and a "Mix" text without a number ends at 100 %, its default.
    const Typed cases[] = {
        {"Frequency", "7.1k", "7.10 kHz"},
        {"Frequency", "7100", "7.10 kHz"},
        {"Frequency", "10.00 kHz", "10.00 kHz"},
        {"Frequency", "99 kHz", "16.0 kHz"},
        {"Width", "1.5 oct", "1.50 oct"},
        {"Smooth", "33", "33 %"},
        {"Range", "-6 dB", minus + "6 dB"},
        {"Range", "6", minus + "6 dB"},
        {"Range", minus + "12 dB", minus + "12 dB"},
        {"Speed", "fast", "FAST"},
        {"Speed", "Medium", "MEDIUM"},
        {"Mix", "none", "100 %"},
        {"Mode", "SOFT", "SOFT"},
    };
    for (const auto& c : cases)
    {
        auto* p = named (c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (readBack (*p, c.typed), c.shown) << c.name << " \"" << c.typed << "\"";
    }
}
