// Cost of the host's state calls: restoring a block and then saving, for the plug-in's own state and for states
// with bulk of one kind, the largest the reader takes and far larger ones, each beside a state of the same size
// whose bulk is one attribute value. Every timed restore meets names that no earlier one used (the framework pools
// names process-wide, so a repeated name costs less than a new one).
// Counters: restore_ms and save_ms, the mean of each call; kbytes, the size of the block restored.
#include "engine/OrvelProcessor.h"
#include "engine/XmlInputGuard.h"
#include "support/BulkyState.h"
#include "support/FramedState.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Restores `make (salt)` and saves once per iteration; the block is made outside the timed calls.
template <typename MakeBlock> void restoreThenSave (benchmark::State& state, MakeBlock make)
{
    OrvelProcessor p;
    double restoreMs = 0.0, saveMs = 0.0;
    size_t bytes = 0;
    int salt = 0;
    for (auto _ : state)
    {
        // Names of earlier runs that nothing holds any more leave the framework's pool, as they do in a host.
        juce::StringPool::getGlobalPool().garbageCollect();
        const juce::MemoryBlock block = make ("n" + juce::String (salt++) + "_");
        bytes = block.getSize();

        const auto start = Clock::now();
        p.setStateInformation (block.getData(), (int)block.getSize());
        const auto restored = Clock::now();
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());

        restoreMs += std::chrono::duration<double, std::milli> (restored - start).count();
        saveMs += millisecondsSince (restored);
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }
    state.counters["restore_ms"] = restoreMs / (double)state.iterations();
    state.counters["save_ms"] = saveMs / (double)state.iterations();
    state.counters["kbytes"] = (double)bytes / 1024.0;
}

// With asOneValue, a state of the same size whose bulk is all in one attribute value.
void bulky (benchmark::State& state, testsupport::Bulk bulk, bool asOneValue)
{
    restoreThenSave (state,
                     [bulk, asOneValue] (const juce::String& salt) mutable
                     {
                         bulk.salt = salt;
                         auto text = testsupport::bulkyStateText (bulk);
                         if (asOneValue)
                         {
                             testsupport::Bulk plain;
                             plain.salt = salt;
                             plain.longValueBytes = 1;
                             plain.longValueBytes = text.size() - testsupport::bulkyStateText (plain).size() + 1;
                             text = testsupport::bulkyStateText (plain);
                         }
                         return testsupport::frameStateText (text.data(), text.size());
                     });
}

void ownState (benchmark::State& state)
{
    OrvelProcessor writer;
    juce::MemoryBlock block;
    writer.getStateInformation (block);
    restoreThenSave (state, [&block] (const juce::String&) { return block; });
}

testsupport::Bulk rootAttributes (int n)
{
    testsupport::Bulk b;
    b.rootAttributes = n;
    return b;
}

testsupport::Bulk children (int n, int attributesEach, bool namesShared)
{
    testsupport::Bulk b;
    b.children = n;
    b.childAttributes = attributesEach;
    b.childNamesShared = namesShared;
    return b;
}

testsupport::Bulk longValue (size_t bytes)
{
    testsupport::Bulk b;
    b.longValueBytes = bytes;
    return b;
}

// A newer version's state: a dozen unknown root attributes and child elements.
testsupport::Bulk newerVersion()
{
    testsupport::Bulk b;
    b.rootAttributes = 12;
    b.children = 12;
    b.childAttributes = 2;
    return b;
}

} // namespace

#define ZUNA_STATE_BENCHMARK(name, bulk)                                                                               \
    BENCHMARK_CAPTURE (bulky, name, bulk, false)->UseManualTime()->Unit (benchmark::kMillisecond);                     \
    BENCHMARK_CAPTURE (bulky, name##_as_one_value, bulk, true)->UseManualTime()->Unit (benchmark::kMillisecond)

// Far beyond the bounds, a few runs each: making such a block takes far longer than refusing it.
#define ZUNA_LARGE_STATE_BENCHMARK(name, bulk, runs)                                                                   \
    BENCHMARK_CAPTURE (bulky, name, bulk, false)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (runs);  \
    BENCHMARK_CAPTURE (bulky, name##_as_one_value, bulk, true)                                                         \
        ->UseManualTime()                                                                                              \
        ->Unit (benchmark::kMillisecond)                                                                               \
        ->Iterations (runs)

BENCHMARK (ownState)->UseManualTime()->Unit (benchmark::kMillisecond);
ZUNA_STATE_BENCHMARK (newer_version, newerVersion());

// The largest of each kind that the reader takes (the plain state has 6 names and 6 attributes of its own).
ZUNA_STATE_BENCHMARK (most_names, rootAttributes (maxXmlNames - 6));
ZUNA_STATE_BENCHMARK (most_elements, children (maxXmlElements - 3, 0, true));
ZUNA_STATE_BENCHMARK (most_attributes, children ((maxXmlAttributes - 6) / 16, 16, true));
BENCHMARK_CAPTURE (bulky, longest_value, longValue (maxXmlTextBytes - 200), false)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

ZUNA_LARGE_STATE_BENCHMARK (root_attributes_20k, rootAttributes (20000), 50);
ZUNA_LARGE_STATE_BENCHMARK (root_attributes_200k, rootAttributes (200000), 10);
ZUNA_LARGE_STATE_BENCHMARK (element_names_200k, children (200000, 0, false), 10);
BENCHMARK_CAPTURE (bulky, value_50mb, longValue (50u << 20), false)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
