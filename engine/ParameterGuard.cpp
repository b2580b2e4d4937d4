#include "engine/ParameterGuard.h"

#include <cmath>

ParameterGuard::ParameterGuard (juce::AudioProcessor& p)
    : processor (p), numParameters (p.getParameters().size()),
      lastValid (std::make_unique<std::atomic<float>[]> ((size_t)numParameters))
{
    for (int i = 0; i < numParameters; ++i)
        lastValid[(size_t)i] = p.getParameters()[i]->getValue();
    processor.addListener (this);
}

ParameterGuard::~ParameterGuard()
{
    processor.removeListener (this);
}

// Runs on whatever thread set the value. A value that is not a number is refused (the parameter goes back to its
// last valid value) and one outside 0..1 moves to the nearest end; the correction notifies everybody again.
void ParameterGuard::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    if (index < 0 || index >= numParameters)
        return;

    auto* parameter = processor.getParameters()[index];
    if (std::isnan (newValue))
        parameter->setValueNotifyingHost (lastValid[(size_t)index]);
    else if (newValue < 0.0f || newValue > 1.0f)
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, newValue));
    else
        lastValid[(size_t)index] = newValue;
}
