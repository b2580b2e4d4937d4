// Running the message loop in tests without waiting for time to pass: deliver what is already posted, or run until
// a condition that the product decides holds, within a bound that only a fault reaches.
#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own one-message dispatch (runDispatchLoopUntil needs modal loops, which the plug-in has not).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testloop
{
// Far beyond anything the product needs on a loaded machine; reached only when the awaited thing never happens.
constexpr int faultBoundMs = 30000;

// Delivers every message already posted, and whatever those post in turn, then returns (a timer that keeps
// posting ends it at the bound).
inline void deliverPending()
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)faultBoundMs;
    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end)
    {
    }
}

// Runs the message loop until `done()` holds; false when the bound passed first.
template <typename Condition> bool pumpUntil (Condition&& done, int boundMs = faultBoundMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)boundMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
} // namespace testloop
