// Texts read back through the parameters as a host reads them: every shown text, and the forms a user types.
#include "engine/OrvelProcessor.h"
#include <gtest/gtest.h>

namespace
{
// U+2212, the typographic minus, given as UTF-8 bytes; the "range" cases use it beside the ASCII
// hyphen, and both must read alike.
const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
// Passed as getText's maximum length, large enough that no shown text is cut before it is
// compared.
constexpr int anyLength = 1024;

// The reference points into the processor's own parameter, so it must not outlive that processor.
juce::RangedAudioParameter& parameter (OrvelProcessor& processor, const juce::String& id)
{
    auto* p = processor.apvts.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

// The plain value a parameter takes for a text, as a host sets it.
float plainFor (const juce::RangedAudioParameter& p, const juce::String& text)
{
    // getValueForText gives a normalised 0 to 1 value; the conversion brings it back to the
    // parameter's units.
    return p.convertFrom0to1 (p.getValueForText (text));
}

struct TypedCase
{
    const char* id;
    juce::String typed;
    // Expected value in the parameter's units before snapping, so a midpoint such as 50.5 can be
    // written as it is.
    float plain;
};
} // namespace

TEST (ValueReaders, EveryShownTextReadsBackToAValueThatShowsIt)
{
    OrvelProcessor processor;
    for (auto* base : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        // The interval divides the span below, so a continuous range with interval 0 cannot be
        // stepped through.
        ASSERT_GT (range.interval, 0.0f) << p->getParameterID();

        // Rounded because the float quotient may miss the whole number: 0 to 24 in steps of 0.1
        // would give 240, hence 241 values with both ends.
        const int lastStep = juce::roundToInt ((range.end - range.start) / range.interval);
        int wrong = 0;
        juce::String examples;
        for (int step = 0; step <= lastStep; ++step)
        {
            const auto shown = p->getText (p->convertTo0to1 (range.start + (float)step * range.interval), anyLength);
            // Texts are compared, not values: neighbouring steps may share one rounded text, and
            // reading it can return only one of them.
            const auto readBack = p->getText (p->getValueForText (shown), anyLength);
            // The count rises only on a mismatch, and for all of them, while just the first five
            // are quoted.
            if (readBack != shown && wrong++ < 5)
                examples << "\"" << shown << "\" reads as \"" << readBack << "\"; ";
        }
        EXPECT_EQ (wrong, 0) << p->getParameterID() << ", of " << lastStep + 1 << " steps: " << examples;
    }
}

TEST (ValueReaders, TypedFormsReadInTheParametersOwnUnits)
{
    // Numbers out of range expect the nearest end (20 kHz gives 16000), and texts without a number
    // one fixed value per parameter, such as 7100 for "freq". "range" drops the sign, so -30 dB
    // becomes 30 and then 24. "10.00 kHz" expects 9999 because 9.999 rounds to that text.
    const TypedCase cases[] = {
        {"freq", "7100", 7100.0f},
        {"freq", "7.1k", 7100.0f},
        {"freq", "7.1 kHz", 7100.0f},
        {"freq", "7.10 KHZ", 7100.0f},
        {"freq", " 7100 hz ", 7100.0f},
        {"freq", "12.3 kHz", 12300.0f},
        {"freq", "10 kHz", 10000.0f},
        {"freq", "10.0 kHz", 10000.0f},
        {"freq", "10.00 kHz", 9999.0f}, // two decimals are shown only below 10 kHz
        {"freq", "9999.6", 10000.0f},
        {"freq", "20 kHz", 16000.0f},
        {"freq", "500 Hz", 2000.0f},
        {"freq", "-7100", 2000.0f},
        {"freq", "high", 7100.0f},
        {"freq", "", 7100.0f},
        {"freq", "kHz", 7100.0f},
        {"width", "0.90 oct", 0.9f},
        {"width", "1.5", 1.5f},
        {"width", "1.25 OCT", 1.25f},
        {"width", "  2.00oct", 2.0f},
        {"width", "3 oct", 2.0f},
        {"width", "0.1", 0.3f},
        {"width", "wide", 0.9f},
        {"amount", "58 %", 58.0f},
        {"amount", "33", 33.0f},
        {"amount", "12.5%", 12.5f},
        {"amount", "150 %", 100.0f},
        {"amount", "-5", 0.0f},
        {"amount", "%", 58.0f},
        {"range", minus + "12 dB", 12.0f},
        {"range", "-12 dB", 12.0f},
        {"range", "-12", 12.0f},
        {"range", "12", 12.0f},
        {"range", "12 dB", 12.0f},
        {"range", "6", 6.0f},
        {"range", minus + " 6.5 DB", 6.5f},
        {"range", minus + "0.1 dB", 0.1f},
        {"range", "0 dB", 0.0f},
        {"range", "0.04", 0.0f},
        {"range", "30", 24.0f},
        {"range", "-30 dB", 24.0f},
        {"range", "loud", 12.0f},
        {"speed", "SLOW", 17.0f},
        {"speed", "medium", 50.5f},
        {"speed", "Fast", 83.5f},
        {"speed", " fast ", 83.5f},
        {"speed", "25", 25.0f},
        {"speed", "120", 100.0f},
        {"speed", "quick", 60.0f},
        {"mix", "100 %", 100.0f},
        {"mix", "50", 50.0f},
        {"mix", "0%", 0.0f},
        {"mix", "101", 100.0f},
        {"mix", "n/a", 100.0f},
        {"mode", "SOFT", 2.0f},
        {"mode", "WIDE", 0.0f},
        {"listen", "On", 1.0f},
        {"autoThr", "off", 0.0f},
    };

    // One processor serves all cases: plainFor only converts and sets nothing, so their order does
    // not matter.
    OrvelProcessor processor;
    for (const auto& c : cases)
    {
        const auto& p = parameter (processor, c.id);
        EXPECT_FLOAT_EQ (plainFor (p, c.typed), p.getNormalisableRange().snapToLegalValue (c.plain))
            << c.id << " \"" << c.typed << "\"";
    }
}
