// libFuzzer target: arbitrary UTF-16 text, as a VST3 host hands it over, read by every parameter's text reader.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::processor();

    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 1, 0);
    std::memcpy (units.data(), data, (size / 2) * 2);
    const juce::String typed (juce::CharPointer_UTF16 (units.data()));
    constexpr int anyLength = 1024;

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValueForText (typed);
        if (!std::isfinite (value) || value < 0.0f || value > 1.0f)
            std::abort();

        // Whatever was typed, the text the parameter then shows reads back to itself.
        const auto shown = parameter->getText (value, anyLength);
        if (parameter->getText (parameter->getValueForText (shown), anyLength) != shown)
            std::abort();
    }
    return 0;
}
