// Counts heap allocations and lock acquisitions made on a thread while it is inside the loaded plug-in's audio
// calls. The host test binary replaces malloc, the operator new family and pthread's blocking lock and wait
// functions with forwarding versions that count; hooks patched into the plug-in module's virtual tables mark when
// one of its audio calls runs, so the host's own work around those calls is never counted.
#pragma once

#include <juce_core/juce_core.h>

namespace realtime
{
struct Counts
{
    long calls = 0;
    long allocations = 0;
    long locks = 0;
};

// False in a sanitizer build, where the sanitizer owns the allocator and nothing is counted.
bool available();

// Hooks, in the loaded module whose file name is `moduleFileName`, OrvelProcessor::processBlock and
// processBlockBypassed (the plug-in's own audio callbacks, processing and under the host's bypass) and the VST3
// wrapper's process (all the module does for one block, the framework's wrapper
// included). Returns an error text, or an empty one when both are hooked.
juce::String installHooks (const juce::String& moduleFileName);
void removeHooks();

void reset();
Counts insideProcessBlock();
Counts insideProcessBlockBypassed();
Counts insideProcessCall();
} // namespace realtime
