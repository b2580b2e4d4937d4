// Bad input in volume: thousands of corrupted state blocks and preset files, made from valid ones by a seeded
// generator. Nothing may crash, a refused input changes nothing, and whatever is accepted leaves every parameter
// at a legal value of its range.
#include "PresetTestSupport.h"
#include "engine/StateFraming.h"

#include <cmath>
#include <random>

using namespace presettest;

namespace
{
// Damages one valid input in thousands of ways and feeds each result to the processor, as a state
// block or as a preset file. Corruptor makes the damage, either to raw bytes or to the XML text,
// and draws every choice from one seeded generator. Each case records the parameter values and
// sets a marker name before loading, then checks that a refusal left both alone. Values carry over
// from case to case, so the legality check runs after every load, and both tests require a minimum
// number of accepted and refused inputs.
constexpr unsigned int seed = 20261221;
constexpr int stateCases = 4000;
constexpr int presetFileCases = 2000;

// All draws come from one generator in sequence, so adding, removing or reordering a draw changes
// every later case. A failing case number can be repeated with the same seed and standard library;
// another library may map the same random numbers differently.
class Corruptor
{
public:
    explicit Corruptor (unsigned int s) : random (s) {}

    // Returns 0 to n - 1. n must be at least 1, so callers add 1 to a size that may be zero or
    // check for empty first.
    int below (int n)
    {
        return std::uniform_int_distribution<int> (0, n - 1) (random);
    }

    juce::MemoryBlock corrupt (const juce::MemoryBlock& original)
    {
        std::vector<juce::uint8> bytes (static_cast<const juce::uint8*> (original.getData()),
                                        static_cast<const juce::uint8*> (original.getData()) + original.getSize());
        // Values 0 to 4 damage raw bytes and 5 to 8 fall to the default, so about four in nine
        // cases damage the text.
        switch (below (9))
        {
            case 0: // truncated
                // The new length runs from 0 to the full size, so both an empty block and an
                // undamaged one can come out.
                bytes.resize ((size_t)below ((int)bytes.size() + 1));
                break;
            case 1: // a few bits flipped
                // Flips one to eight bits. The same bit can be drawn twice, which restores it.
                for (int i = 1 + below (8); --i >= 0 && !bytes.empty();)
                    bytes[(size_t)below ((int)bytes.size())] ^= (juce::uint8) (1 << below (8));
                break;
            case 2: // bytes overwritten
                for (int i = 1 + below (16); --i >= 0 && !bytes.empty();)
                    bytes[(size_t)below ((int)bytes.size())] = (juce::uint8)below (256);
                break;
            case 3: // random bytes inserted
            {
                // The position may equal the size, which appends the noise at the end.
                const auto at = (size_t)below ((int)bytes.size() + 1);
                std::vector<juce::uint8> noise ((size_t)(1 + below (64)));
                for (auto& b : noise)
                    b = (juce::uint8)below (256);
                bytes.insert (bytes.begin() + (long)at, noise.begin(), noise.end());
                break;
            }
            case 4: // nothing but noise
            {
                bytes.resize ((size_t)below (512));
                for (auto& b : bytes)
                    b = (juce::uint8)below (256);
                break;
            }
            default: // text-level damage to the XML inside
                return textDamage (bytes);
        }
        return {bytes.data(), bytes.size()};
    }

    // Damage that keeps the text readable as XML more often: odd values, huge values, deep nesting, odd names.
    juce::String damageText (juce::String text)
    {
        // The last literal with hex escapes is split in two so that its digit 3 is not read as
        // part of the escape before it.
        static const char* const oddValues[] = {"nan",
                                                "-nan",
                                                "inf",
                                                "-inf",
                                                "1e999",
                                                "-1e999",
                                                "1e-999",
                                                "",
                                                "abc",
                                                "0x10",
                                                "  7",
                                                "1,5",
                                                "\xE2\x88\x92"
                                                "3",
                                                "99999999999999999999"};
        switch (below (6))
        {
            case 0:
                // The original value moves into an extra attribute so that the quotes still
                // balance: value="0.5" becomes value="nanx" y="0.5". Text without a value
                // attribute comes back unchanged.
                return text.replaceFirstOccurrenceOf (
                    "value=\"",
                    "value=\"" + juce::String (oddValues[below ((int)std::size (oddValues))]) + "x\"" + " y=\"");
            case 1:
            {
                // Puts 1000 to 100999 copies of one digit in front of the first attribute value in
                // the text, whichever attribute that is.
                const auto huge = juce::String::repeatedString (juce::String (below (10)), 1000 + below (100000));
                return text.replaceFirstOccurrenceOf ("=\"", "=\"" + huge);
            }
            case 2:
            {
                const int depth = 10 + below (3000);
                const auto at = text.lastIndexOf ("</");
                if (at < 0)
                    return text;
                // Nests 10 to 3009 elements just before the last closing tag. Half the time every
                // one is closed, which keeps the XML well formed; otherwise at least one closing
                // tag is missing.
                return text.substring (0, at) + juce::String::repeatedString ("<PARAM>", depth) +
                       juce::String::repeatedString ("</PARAM>", below (2) == 0 ? depth : below (depth)) +
                       text.substring (at);
            }
            case 3:
                // Changes every id in the text: id="listen" becomes either id="Xlisten", an
                // altered name, or ID="listen", an altered attribute.
                return text.replace ("id=\"", below (2) == 0 ? "id=\"X" : "ID=\"");
            case 4:
                // The odd value is drawn once and put in front of every v attribute's value, so
                // v="0.5" becomes v="nan0.5" throughout.
                return text.replace (" v=\"", " v=\"" + juce::String (oddValues[below ((int)std::size (oddValues))]));
            default:
                // Declares an entity that refers to itself twice and uses it in the first PARAM. A
                // reader that expanded it without a limit would never finish.
                return text.replaceFirstOccurrenceOf ("<PARAM",
                                                      "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><PARAM a=\"&e;\"");
        }
    }

private:
    // Unwraps the text, damages it and wraps it again, so the damage gets past the framing to the
    // XML reader. The frame is two 4-byte integers, the text and a zero byte: 9 bytes besides the
    // text, so a block of 9 or fewer has nothing to damage.
    juce::MemoryBlock textDamage (const std::vector<juce::uint8>& bytes)
    {
        if (bytes.size() <= 9)
            return {bytes.data(), bytes.size()};
        const auto text = damageText (juce::String::fromUTF8 ((const char*)bytes.data() + 8, (int)bytes.size() - 9));
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        // One time in eight the length field is a random number below 1048576, unrelated to the
        // text that follows. Otherwise it matches.
        out.writeInt (below (8) == 0 ? below (1 << 20) : (int)text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        // The stream can reserve more memory than it has written. Flushing trims the block to the
        // written size before it is returned.
        out.flush();
        return block;
    }

    std::mt19937 random;
};

// The ASSERT macros leave only this function, not the test that called it, so callers must check
// HasFatalFailure afterwards to stop.
void expectEveryValueLegal (OrvelProcessor& p, const char* what, int caseNumber)
{
    for (auto* raw : p.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (raw);
        ASSERT_NE (parameter, nullptr);
        const auto id = parameter->getParameterID();
        const auto value = plain (p, id);
        const auto& range = parameter->getNormalisableRange();
        ASSERT_TRUE (std::isfinite (value)) << what << " case " << caseNumber << " " << id;
        ASSERT_GE (value, range.start) << what << " case " << caseNumber << " " << id;
        ASSERT_LE (value, range.end) << what << " case " << caseNumber << " " << id;
        // Catches values inside the range but between its steps: with a step of 1, a value of 2.4
        // snaps to 2 and fails. The tolerance leaves room for float rounding.
        ASSERT_NEAR (value, range.snapToLegalValue (value), 1.0e-3f) << what << " case " << caseNumber << " " << id;
    }
}

// Whether the framework's reader would find a document of the right kind in the block (the guard's verdict
// included, since the reader would not survive what it refuses).
bool wouldBeRead (const juce::MemoryBlock& block)
{
    // The guard runs first and the parser sees only text that it let through, so this check cannot
    // itself be brought down by a damaged block.
    const auto framed = findSafeStateText (block.getData(), (int)block.getSize());
    if (!framed)
        return false;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (framed->text, (int)framed->numBytes));
    return xml != nullptr && xml->hasTagName ("ZUNAORVEL");
}
} // namespace

using CorruptInput = PresetTest;

TEST_F (CorruptInput, StateBlocks)
{
    scramble (*processor);
    presets().currentName = "Valid";
    juce::MemoryBlock valid;
    // Taken once and corrupted afresh in each case, so damage does not build up.
    processor->getStateInformation (valid);

    Corruptor corruptor (seed);
    int accepted = 0, refused = 0;

    for (int i = 0; i < stateCases; ++i)
    {
        const auto block = corruptor.corrupt (valid);
        // Taken in every case, since an accepted block may have changed the values that the next
        // one starts from.
        const auto before = snapshot (*processor);
        // Differs from the name "Valid" stored in the block, so a refused block that still changed
        // the name would show.
        presets().currentName = "Before";

        processor->setStateInformation (block.getData(), (int)block.getSize());

        if (wouldBeRead (block))
        {
            ++accepted; // though one holding a NaN value is still refused as a whole
        }
        else
        {
            ++refused;
            ASSERT_EQ (snapshot (*processor), before) << "refused block changed values, case " << i;
            ASSERT_EQ (presets().currentName.get(), "Before") << "case " << i;
        }
        expectEveryValueLegal (*processor, "state", i);
        if (HasFatalFailure())
            return;
    }

    // The generator must exercise both outcomes, or the test proves little.
    EXPECT_GT (accepted, stateCases / 20);
    // At least 201 of the 4000 cases must end each way.
    EXPECT_GT (refused, stateCases / 20);
}

TEST_F (CorruptInput, PresetFiles)
{
    scramble (*processor);
    ASSERT_TRUE (presets().saveUserPreset ("Valid"));
    juce::MemoryBlock valid;
    ASSERT_TRUE (presetsFolder().getChildFile ("Valid.zunap").loadFileAsData (valid));

    // A different seed from the state test, so the two do not run through the same sequence of
    // choices.
    Corruptor corruptor (seed + 1);
    const auto file = presetsFolder().getChildFile ("Corrupt.zunap");
    int loaded = 0, refused = 0;

    for (int i = 0; i < presetFileCases; ++i)
    {
        juce::MemoryBlock content;
        // corrupt treats its input as a framed state block, so its text damage puts a binary
        // header in front of the file's content. The other half of the cases damages the text
        // directly and leaves it without a header.
        if (corruptor.below (2) == 0)
            content = corruptor.corrupt (valid);
        else
        {
            const auto text = corruptor.damageText (valid.toString());
            content.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

        const auto before = snapshot (*processor);
        presets().currentName = "Before";

        if (presets().loadUserPreset (file))
        {
            ++loaded;
            // The name comes from the file, Corrupt.zunap, and not from the preset "Valid" that
            // the content was made from.
            EXPECT_EQ (presets().currentName.get(), "Corrupt");
            // Loading a preset must leave "listen" as it was, even when the other values change.
            EXPECT_EQ (plain (*processor, "listen"), before.at ("listen")) << "case " << i;
        }
        else
        {
            ++refused;
            ASSERT_EQ (snapshot (*processor), before) << "refused file changed values, case " << i;
            ASSERT_EQ (presets().currentName.get(), "Before") << "case " << i;
        }
        expectEveryValueLegal (*processor, "preset file", i);
        if (HasFatalFailure())
            return;
    }

    EXPECT_GT (loaded, presetFileCases / 20);
    EXPECT_GT (refused, presetFileCases / 20);
}
