#include "engine/ValueReaders.h"

namespace
{
constexpr juce::juce_wchar minusSign = 0x2212;
constexpr juce::juce_wchar noBreakSpace = 0x00a0;
constexpr juce::juce_wchar narrowNoBreakSpace = 0x202f;

// The text as the readers compare and scan it: no spaces, lower case, a hyphen for the minus sign.
juce::String compact (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isWhitespace (c) || c == noBreakSpace || c == narrowNoBreakSpace)
            continue;
        out += c == minusSign ? juce::juce_wchar ('-') : juce::CharacterFunctions::toLowerCase (c);
    }
    return out;
}

struct Number
{
    double value;
    juce::String unit; // what follows the number, compacted
};

// The signed decimal number at the start of a compacted text.
std::optional<Number> leadingNumber (const juce::String& compacted)
{
    auto p = compacted.getCharPointer();
    double sign = 1.0;
    if (*p == '-' || *p == '+')
    {
        sign = *p == '-' ? -1.0 : 1.0;
        ++p;
    }

    const auto start = p;
    bool point = false, anyDigit = false;
    for (; !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }

    if (!anyDigit)
        return std::nullopt;
    return Number{sign * juce::String (start, p).getDoubleValue(), juce::String (p)};
}

std::optional<float> plainNumber (const juce::String& text)
{
    if (const auto number = leadingNumber (compact (text)))
        return (float)number->value;
    return std::nullopt;
}
} // namespace

std::optional<float> readFrequency (const juce::String& text)
{
    const auto number = leadingNumber (compact (text));
    if (!number)
        return std::nullopt;
    const double scale = number->unit.startsWithChar ('k') ? 1000.0 : 1.0;
    return (float)(number->value * scale);
}

std::optional<float> readOctaves (const juce::String& text)
{
    return plainNumber (text);
}

std::optional<float> readPercent (const juce::String& text)
{
    return plainNumber (text);
}

std::optional<float> readReduction (const juce::String& text)
{
    // The text shows a reduction as a negative level; a reduction typed as a positive number means the same.
    if (const auto number = plainNumber (text))
        return std::abs (*number);
    return std::nullopt;
}

std::optional<float> readSpeed (const juce::String& text)
{
    // Each name reads as the middle of the values that show it (below 34, below 67, up to 100): a setting clearly of
    // its kind, as far from either neighbour as the name allows.
    struct Name
    {
        const char* text;
        float value;
    };
    constexpr Name names[] = {{"slow", 17.0f}, {"medium", 50.5f}, {"fast", 83.5f}};

    const auto compacted = compact (text);
    for (const auto& name : names)
        if (compacted == name.text)
            return name.value;
    return plainNumber (text);
}

float valueForText (const juce::String& text, ValueReader read, ValueText show,
                    const juce::NormalisableRange<float>& range, float defaultValue)
{
    const auto value = read (text);
    if (!value)
        return defaultValue;

    const auto nearest = range.snapToLegalValue (juce::jlimit (range.start, range.end, *value));
    if (range.interval <= 0.0f)
        return nearest;

    // A number read from a shown text lies within a few steps of the steps that show it.
    constexpr int searchSteps = 16;
    constexpr int anyLength = 1024;
    const auto typed = compact (text);
    auto shows = [&] (float v) { return compact (show (v, anyLength)) == typed; };

    if (shows (nearest))
        return nearest;

    const auto lastStep = juce::roundToInt ((range.end - range.start) / range.interval);
    const auto nearestStep = juce::roundToInt ((nearest - range.start) / range.interval);
    for (int k = 1; k <= searchSteps; ++k)
    {
        for (const auto step : {nearestStep - k, nearestStep + k})
        {
            if (step < 0 || step > lastStep)
                continue;
            const auto candidate = range.snapToLegalValue (range.start + (float)step * range.interval);
            if (shows (candidate))
                return candidate;
        }
    }
    return nearest;
}
