// Shared set-up for the libFuzzer targets: a private HOME, the framework initialised once, one long-lived
// processor, and the checks that turn a broken invariant into a crash the fuzzer reports.
#pragma once

#include "engine/OrvelProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzsupport
{
inline OrvelProcessor& processor()
{
    static OrvelProcessor* instance = []
    {
        char pattern[] = "/tmp/zuna-fuzz-home-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            std::abort();
        const std::string home (pattern);
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);

        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        new juce::ScopedJuceInitialiser_GUI(); // kept for the whole run
        return new OrvelProcessor();
    }();
    return *instance;
}

inline std::vector<float> values (OrvelProcessor& p)
{
    std::vector<float> result;
    for (auto* parameter : p.getParameters())
        result.push_back (parameter->getValue());
    return result;
}

// Every parameter at a finite, legal plain value of its range.
inline void requireLegalValues (OrvelProcessor& p)
{
    for (auto* raw : p.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (raw);
        if (parameter == nullptr)
            std::abort();
        const auto value = p.apvts.getRawParameterValue (parameter->getParameterID())->load();
        const auto& range = parameter->getNormalisableRange();
        if (!std::isfinite (value) || value < range.start || value > range.end)
            std::abort();
    }
}
} // namespace fuzzsupport
