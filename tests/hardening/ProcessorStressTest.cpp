// The processor driven directly by a hostile host on several threads at once; the same run also goes through the
// sanitizer builds. ZUNA_STRESS_SEED and ZUNA_STRESS_SECONDS replay or lengthen a run.
#include "engine/OrvelProcessor.h"
#include "hardening/StressRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
stress::Settings settingsFromEnvironment (juce::int64 seed, double seconds)
{
    stress::Settings settings;
    settings.seed = seed;
    settings.seconds = seconds;
    if (const char* s = std::getenv ("ZUNA_STRESS_SEED"))
        settings.seed = juce::String (s).getLargeIntValue();
    if (const char* s = std::getenv ("ZUNA_STRESS_SECONDS"))
        settings.seconds = juce::String (s).getDoubleValue();
    return settings;
}
} // namespace

TEST (ProcessorStress, HostileHostOnFourThreads)
{
    OrvelProcessor processor;
    auto settings = settingsFromEnvironment (0x5eed0001, 8.0);
    settings.editorsOnDesktop = false;
    const auto report = stress::StressRun (processor, settings).run();

    std::cout << "seed " << settings.seed << ": " << report.summary() << std::endl;
    for (const auto& failure : report.failures)
        ADD_FAILURE() << failure;

    // The run did reach every kind of action (modest counts: a sanitizer build runs several times slower).
    EXPECT_GT (report.blocks, 500);
    EXPECT_GT (report.emptyBlocks, 0);
    EXPECT_GE (report.prepares, 3);
    EXPECT_GT (report.automations, 500);
    EXPECT_GT (report.programChanges, 50);
    EXPECT_GT (report.corruptRestores, 10);
    EXPECT_GT (report.restores, report.corruptRestores);
    EXPECT_GE (report.editorsOpened, 1);
}
