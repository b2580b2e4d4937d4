// The built plug-in under a hostile host, through JUCE's VST3 hosting: audio on one thread while others automate
// parameters with any value, switch programs and save and restore (also damaged) state, and the message thread
// opens and closes the editor and re-prepares at other layouts and rates. Meanwhile every allocation and lock on
// the processing thread inside the plug-in's audio calls is counted. ZUNA_STRESS_SEED and ZUNA_STRESS_SECONDS
// replay or lengthen a run.
#include "HostFixture.h"
#include "RealtimeProbe.h"
#include "hardening/StressRun.h"

#include <cstdlib>

namespace
{
// Damage goes to the plug-in's bytes only (the wrapper's trailer belongs to the framework).
stress::StateCodec vst3Codec()
{
    stress::StateCodec codec;
    codec.pluginBytes = pluginBytesOf;
    codec.rewrap = withPluginBytes;
    return codec;
}

stress::Settings settingsFromEnvironment()
{
    stress::Settings settings;
    settings.seed = 0x5eed0002;
    settings.seconds = 30.0;
    if (const char* s = std::getenv ("ZUNA_STRESS_SEED"))
        settings.seed = juce::String (s).getLargeIntValue();
    if (const char* s = std::getenv ("ZUNA_STRESS_SECONDS"))
        settings.seconds = juce::String (s).getDoubleValue();
    return settings;
}
} // namespace

TEST_F (HostFixture, HostileHostStressAndRealtimeRules)
{
    const bool counting = realtime::available();
    if (counting)
    {
        const auto error = realtime::installHooks ("ZUNA-ORVEL.so");
        ASSERT_TRUE (error.isEmpty()) << error;
    }
    realtime::reset();

    const auto settings = settingsFromEnvironment();
    const auto report = stress::StressRun (*plugin, settings, vst3Codec()).run();
    const auto inBlock = realtime::insideProcessBlock();
    const auto inBypassed = realtime::insideProcessBlockBypassed();
    const auto inCall = realtime::insideProcessCall();
    realtime::removeHooks();

    std::cout << "seed " << settings.seed << ": " << report.summary() << std::endl;
    for (const auto& failure : report.failures)
        ADD_FAILURE() << failure;

    // The run did reach every kind of action; a sanitizer build (which counts nothing) runs far slower.
    const int slower = counting ? 1 : 10;
    EXPECT_GT (report.blocks, 2000 / slower);
    EXPECT_GT (report.emptyBlocks, 0);
    EXPECT_GT (report.prepares, 20 / slower);
    EXPECT_GT (report.automations, 2000 / slower);
    EXPECT_GT (report.programChanges, 200 / slower);
    EXPECT_GT (report.corruptRestores, 50 / slower);
    EXPECT_GT (report.editorsOpened, 5 / slower);

    if (counting)
    {
        std::cout << "inside OrvelProcessor::processBlock: " << inBlock.calls << " calls, " << inBlock.allocations
                  << " allocations, " << inBlock.locks << " locks; inside processBlockBypassed: " << inBypassed.calls
                  << " calls, " << inBypassed.allocations << " allocations, " << inBypassed.locks
                  << " locks; inside the wrapper's process: " << inCall.calls << " calls, " << inCall.allocations
                  << " allocations, " << inCall.locks << " locks" << std::endl;
        // The plug-in's own audio callback: nothing allocated, no lock taken, on any of its calls.
        EXPECT_GT (inBlock.calls, 1000);
        EXPECT_EQ (inBlock.allocations, 0);
        EXPECT_EQ (inBlock.locks, 0);
        // The same under the host's bypass, which the run switches on now and then.
        EXPECT_GT (inBypassed.calls, 0);
        EXPECT_EQ (inBypassed.allocations, 0);
        EXPECT_EQ (inBypassed.locks, 0);
        // Around it, the framework's VST3 wrapper (JUCE 7.0.5) allocates once per block, copying a channel mapping
        // with its vector, and takes the parameters' listener locks when it passes on a host's parameter change;
        // that code is the framework's, so those figures are shown, not judged.
        EXPECT_GE (inCall.calls, inBlock.calls + inBypassed.calls);
    }
}
