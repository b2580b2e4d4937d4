// Value texts and the two formatters, checked against the product's table of texts.
#include "engine/ValueTexts.h"
#include <gtest/gtest.h>

namespace
{
// A table pairs each formatter and value with the exact text expected, and one loop calls them all
// through a pointer to a function taking a single float. The small wrappers supply the length
// argument that the parameter text functions also need, so that they fit the same pointer. Rows
// lie close to both sides of the values where a text changes its form.
const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

struct TextCase
{
    juce::String (*fn) (float);
    float value;
    juce::String expected;
};

juce::String rangeOf (float v) { return rangeText (v, 100); }
juce::String percentOf (float v) { return percentText (v, 100); }
juce::String octaveOf (float v) { return octaveText (v, 100); }
juce::String speedOf (float v) { return speedText (v, 100); }
// The length of 3 is shorter than the expected "7.10 kHz", so its row shows that the argument does
// not cut the text.
juce::String frequencyOf (float v) { return frequencyText (v, 3); }
} // namespace

TEST (ValueTexts, MatchTheTableOfTexts)
{
    // The form is chosen from the value before rounding: 9999 is below 10000, so it keeps two
    // decimals and reads "10.00 kHz", while 10000 has one. Halves in percent go to the even
    // number, 58.5 to 58 and 59.5 to 60. Decibels that round to nothing lose their sign, as -0.04
    // does.
    const TextCase cases[] = {
        { formatFrequency, 999.0f, "999 Hz" },
        { formatFrequency, 999.4f, "999 Hz" },
        { formatFrequency, 1000.0f, "1.00 kHz" },
        { formatFrequency, 2000.0f, "2.00 kHz" },
        { formatFrequency, 7100.0f, "7.10 kHz" },
        { formatFrequency, 9999.0f, "10.00 kHz" },
        { formatFrequency, 10000.0f, "10.0 kHz" },
        { formatFrequency, 12345.0f, "12.3 kHz" },
        { formatFrequency, 16000.0f, "16.0 kHz" },
        { frequencyOf, 7100.0f, "7.10 kHz" },
        { formatDecibels, 0.04f, "0 dB" },
        { formatDecibels, -0.04f, "0 dB" },
        { formatDecibels, -12.0f, minus + "12 dB" },
        { formatDecibels, 3.5f, "+3.5 dB" },
        { formatDecibels, -0.05f, minus + "0.05 dB" },
        { formatDecibels, 12.25f, "+12.25 dB" },
        { rangeOf, 12.0f, minus + "12 dB" },
        { rangeOf, 24.0f, minus + "24 dB" },
        { rangeOf, 0.1f, minus + "0.1 dB" },
        { rangeOf, 0.0f, "0 dB" },
        { percentOf, 58.0f, "58 %" },
        { percentOf, 100.0f, "100 %" },
        { percentOf, 0.4f, "0 %" },
        { percentOf, 58.5f, "58 %" },
        { percentOf, 59.5f, "60 %" },
        { octaveOf, 0.9f, "0.90 oct" },
        { octaveOf, 2.0f, "2.00 oct" },
        { octaveOf, 0.3f, "0.30 oct" },
        { speedOf, 33.9f, "SLOW" },
        { speedOf, 34.0f, "MEDIUM" },
        { speedOf, 60.0f, "MEDIUM" },
        { speedOf, 66.9f, "MEDIUM" },
        { speedOf, 67.0f, "FAST" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.value), c.expected) << "value " << c.value;
}

TEST (ValueTexts, MinusSignIsTheTypographicOne)
{
    const auto text = formatDecibels (-3.0f);
    // The literal is split because a hex escape takes every hex digit after it, and the "3" would
    // become part of it.
    EXPECT_EQ (text.toStdString(), "\xe2\x88\x92" "3 dB");
}
