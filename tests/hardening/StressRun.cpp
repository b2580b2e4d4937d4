/*
 * Drives one audio processor from five threads at once and collects what goes wrong in a report.
 * The calling thread prepares the processor, then pumps messages, re-prepares it and opens or
 * closes its editor, while four workers process audio, move parameters, change programs, and save
 * or restore states. They meet in one shared block: a gate keeps audio processing and re-prepares
 * apart, a pool holds saved states for later restores, and a lock guards the report. When the time
 * is up, the three non-audio workers stop first. The audio thread runs on through the final
 * restore checks, because changes settle only while blocks are processed.
 */
#include "hardening/StressRun.h"
#include "support/FramedState.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>

namespace stress
{
namespace
{
// pickRate draws an index from 0 to 7 by a literal 8, so a change to the number of entries has to
// be made there too.
constexpr double commonRates[] = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
constexpr double lowestRate = 22050.0;
constexpr double highestRate = 192000.0;
// Keeps a fault that shows in every block from flooding the report; failures after the twentieth
// are dropped.
constexpr int maxFailures = 20;
constexpr int statePoolSize = 12;

// One millisecond in samples, rounded to the nearest: 44100 Hz gives 44.1, so 44, and 192000 Hz
// gives 192.
int expectedLatency (double rate)
{
    return (int)std::lround (rate * 0.001);
}

// Runs the message loop for a while: the message thread's share of the run's random timing.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    // The sleep comes only when no message was waiting, so a full queue is worked off without
    // pauses and an empty one does not spin the processor.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Test audio: a new kind of signal every few blocks, at most `amplitude` in magnitude, continuous across blocks.
class SignalSource
{
public:
    explicit SignalSource (juce::int64 seed) : random (seed) {}

    // The amplitude stays fixed until the next call, while the kind and frequency change within
    // the segment. Half the draws come from the list, which includes levels above full scale and
    // one close to zero; the rest lie between 0.001 and about 1.5. The phase is kept.
    void startSegment (double rate)
    {
        sampleRate = rate;
        const float choices[] = {1.0f, 0.5f, 0.05f, 2.0f, 4.0f, 1.0e-30f};
        amplitude = random.nextFloat() < 0.5f ? choices[random.nextInt (6)] : 0.001f + 1.5f * random.nextFloat();
        // Makes the next fill choose a new kind at once, since its decrement takes 0 to -1.
        blocksLeft = 0;
    }

    // Fills the first `numSamples` of `channels` channels and returns the block's peak.
    float fill (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
    {
        // A kind lasts exactly the number of blocks drawn: with 1, the next call counts down to 0
        // and draws again. Empty blocks count as well.
        if (--blocksLeft <= 0)
        {
            kind = random.nextInt (8);
            blocksLeft = 1 + random.nextInt (20);
            // A draw of 0.5 gives about 632 Hz, so low and high octaves come up equally often.
            frequency = 20.0 * std::pow (1000.0, random.nextDouble()); // 20 Hz to 20 kHz, log-uniform
        }

        float peak = 0.0f;
        const double step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        for (int i = 0; i < numSamples; ++i)
        {
            // Wrapping keeps the phase small, so precision does not fade over a long run. It
            // advances for noise and silence too, and once per sample for all channels together.
            phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
            for (int ch = 0; ch < channels; ++ch)
            {
                float v = 0.0f;
                switch (kind)
                {
                    // Noise, drawn anew for each channel, so the channels are unrelated.
                    case 0:
                        v = amplitude * (2.0f * random.nextFloat() - 1.0f);
                        break;
                    // Sine with each channel one radian ahead of the one before, so stereo is
                    // neither identical nor opposite.
                    case 1:
                        v = amplitude * (float)std::sin (phase + ch);
                        break;
                    // Single-sample clicks of either sign, on average one in 200 samples, with
                    // silence between them.
                    case 2:
                        v = random.nextInt (200) == 0 ? (random.nextBool() ? amplitude : -amplitude) : 0.0f;
                        break;
                    // A sine driven three times too high and clipped: it is flat wherever the sine
                    // exceeds a third in magnitude.
                    case 3:
                        v = amplitude * juce::jlimit (-1.0f, 1.0f, 3.0f * (float)std::sin (phase));
                        break;
                    case 4:
                        v = 0.0f;
                        break;
                    // A constant offset with no oscillation at all.
                    case 5:
                        v = amplitude;
                        break;
                    // The sign changes with every sample, which is a tone at half the sample rate.
                    case 6:
                        v = ((i & 1) != 0) ? amplitude : -amplitude;
                        break;
                    // The factor on the phase grows from 1 at the start of a block to 2 at sample
                    // 1000, and starts over in the next block.
                    default:
                        v = amplitude * (float)std::sin (phase * (1.0 + 0.001 * i));
                        break;
                }
                buffer.setSample (ch, i, v);
                peak = juce::jmax (peak, std::abs (v));
            }
        }
        // An empty block returns 0, which leaves the caller's running maximum as it was.
        return peak;
    }

    juce::String describe() const
    {
        return "signal " + juce::String (kind) + " at " + juce::String (frequency, 1) + " Hz, amplitude " +
               juce::String (amplitude);
    }

private:
    juce::Random random;
    double sampleRate = 48000.0;
    double frequency = 1000.0;
    double phase = 0.0;
    float amplitude = 1.0f;
    int kind = 0;
    int blocksLeft = 0;
};

// The thresholds are cumulative: 5 % empty, 7 % one sample, 10 % the maximum, 38 % from 2 to 512,
// and the rest log-uniform from 512 up to the maximum. The maximum must be at least 512, because
// the fourth branch does not look at it and the caller's buffer holds no more than that.
int pickBlockSize (juce::Random& random, int maxBlockSize)
{
    const float r = random.nextFloat();
    if (r < 0.05f)
        return 0;
    if (r < 0.12f)
        return 1;
    if (r < 0.22f)
        return maxBlockSize;
    if (r < 0.6f)
        return 2 + random.nextInt (511);
    // With a maximum of 4096, a draw of 0.5 gives 512 times the square root of 8, so 1448. The
    // limit catches rounding in the exponential that would overshoot the buffer.
    return juce::jlimit (1, maxBlockSize,
                         (int)std::exp (std::log (512.0) + random.nextDouble() * std::log (maxBlockSize / 512.0)));
}

// Normalised values a hostile host might send: mostly legal, some exactly at the ends, some far outside, some not
// numbers at all.
float pickNormalisedValue (juce::Random& random)
{
    // Cumulative thresholds again: 55 % inside the range, 15 % exactly at an end, 20 % finite but
    // outside, 10 % not finite.
    const float r = random.nextFloat();
    if (r < 0.55f)
        return random.nextFloat();
    if (r < 0.7f)
        return random.nextBool() ? 1.0f : 0.0f;
    if (r < 0.9f)
    {
        // The values a thousandth beyond the ends catch a range check that is only roughly right;
        // the large ones catch a missing check.
        const float outside[] = {-1.0f, -0.001f, 1.001f, 2.0f, 100.0f, -1.0e6f, 1.0e9f, -5.0f};
        return outside[random.nextInt (8)];
    }
    const float nonFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    return nonFinite[random.nextInt (3)];
}

double pickRate (juce::Random& random)
{
    if (random.nextBool())
        return commonRates[random.nextInt (8)];
    // The cast to int drops the fraction, so odd but whole rates come out: a draw of 0.5 gives
    // 107025 Hz.
    return (double)(int)(lowestRate + random.nextDouble() * (highestRate - lowestRate));
}

// Overwrites the length field, bytes 4 to 7, lowest byte first: 0x80000000 is stored as 00 00 00
// 80. The block is taken by value, so the caller's copy stays intact. Blocks without a full 8-byte
// header come back unchanged.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    if (block.getSize() >= 8)
    {
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));
    }
    return block;
}

// The text lies between the 8 header bytes and one closing byte, hence the offset of 8 and the 9
// bytes taken off. Every occurrence is replaced, and the result is framed anew rather than
// patched, because its length may differ.
juce::MemoryBlock replaceText (const juce::MemoryBlock& block, const juce::String& from, const juce::String& to)
{
    if (block.getSize() <= 9)
        return block;
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8),
                             block.getSize() - 9);
    return testsupport::frameStateText (text.replace (from, to));
}

// The block with its XML edited through the framework's reader and writer, so that the edit does not depend on how
// the text spells the document (the root's letter case, the attributes' order); the block as it is when its text is
// no XML or the edit finds nothing to change.
juce::MemoryBlock editXml (const juce::MemoryBlock& block, const std::function<bool (juce::XmlElement&)>& edit)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    // A refused edit must return the original bytes, not a rewritten document. The final checks in
    // run() compare bytes to see whether a damage took hold, and a mere change of formatting would
    // pass for one.
    if (xml == nullptr || !edit (*xml))
        return block;
    return testsupport::frameStateText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

// The readable part of a block, for failure messages; empty when there is no room for text between
// header and closing byte.
juce::String textOf (const juce::MemoryBlock& pluginBytes)
{
    if (pluginBytes.getSize() <= 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (pluginBytes.getData()) + 8,
                                   (int)pluginBytes.getSize() - 9);
}
} // namespace

// Corrupt restores stand in brackets because they are counted among the restores as well.
juce::String Report::summary() const
{
    return juce::String (blocks) + " blocks (" + juce::String (emptyBlocks) + " empty), " + juce::String (prepares) +
           " prepares, " + juce::String (automations) + " automations, " + juce::String (programChanges) +
           " program changes, " + juce::String (saves) + " saves, " + juce::String (restores) + " restores (" +
           juce::String (corruptRestores) + " corrupt), " + juce::String (editorsOpened) + " editors";
}

// Reads a saved block without the processor's help, so the result can be held against what was
// restored. Unreadable bytes leave valid false. The root's tag is not checked, a repeated id keeps
// its last value, and a missing value reads as 0.
StateContent readStateContent (const juce::MemoryBlock& pluginBytes)
{
    StateContent content;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginBytes.getData(), (int)pluginBytes.getSize());
    if (xml == nullptr)
        return content;
    content.valid = true;
    content.presetName = xml->getStringAttribute ("preset");
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        content.values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    return content;
}

namespace
{
// How the state read back differs from the one restored, one line per difference; empty when they agree.
juce::StringArray differencesBetween (const StateContent& expected, const StateContent& actual)
{
    juce::StringArray differences;
    // Two unreadable states also count as a difference, so settle() cannot take them for a state
    // that has come to rest.
    if (!expected.valid || !actual.valid)
    {
        differences.add ("state unreadable");
        return differences;
    }
    if (expected.presetName != actual.presetName)
        differences.add ("preset name read back: " + actual.presetName + ", restored: " + expected.presetName);
    // The loop below walks only the expected ids; the count is what reveals an extra parameter in
    // the state read back.
    if (expected.values.size() != actual.values.size())
        differences.add ("parameter count read back: " + juce::String ((int)actual.values.size()));
    for (const auto& [id, value] : expected.values)
    {
        const auto found = actual.values.find (id);
        // The tolerance is relative above 1 and absolute below it: 7100 may be off by 0.0071, 0.5
        // by 0.000001. This absorbs rounding on the way through text and float.
        if (found == actual.values.end() ||
            std::abs (found->second - value) > 1.0e-6 * juce::jmax (1.0, std::abs (value)))
            differences.add ("parameter " + id + " read back as " +
                             (found == actual.values.end() ? juce::String ("nothing") : juce::String (found->second)) +
                             ", restored " + juce::String (value));
    }
    return differences;
}

// Every kind of damage a block can take. The first ones are refused as a whole by a sound reader; the others may
// or may not be readable, and only must not do harm. A damage that finds nothing to change leaves the block as it
// was.
enum class Damage
{
    // The order matters twice: damageNames is indexed by these values, and run() requires a
    // refusal for those before firstAnyOutcome. A new kind belongs on the side of that marker that
    // fits its outcome.
    empty,
    tooShort,
    otherMagic,
    zeroLength,
    negativeLength,
    otherRoot,
    notXml,
    unreadableValue,
    // Shares the value 8 with flippedBytes, so the marker takes no number of its own and count
    // stays equal to the number of names.
    firstAnyOutcome,
    flippedBytes = firstAnyOutcome,
    truncated,
    garbage,
    lengthBeyondData,
    hugeValues,
    duplicateParams,
    count
};

constexpr const char* damageNames[] = {
    "empty",           "tooShort",     "otherMagic", "zeroLength", "negativeLength",   "otherRoot",  "notXml",
    "unreadableValue", "flippedBytes", "truncated",  "garbage",    "lengthBeyondData", "hugeValues", "duplicateParams"};
// Catches a name added or forgotten, but not two names in the wrong order.
static_assert (std::size (damageNames) == (size_t)Damage::count);

// Works on a copy and leaves the argument alone. The result can equal the input, for example when
// the text to replace does not occur, so a caller that relies on the damage must compare.
juce::MemoryBlock damage (const juce::MemoryBlock& bytes, Damage kind, juce::Random& random)
{
    juce::MemoryBlock result (bytes);
    const auto size = (int)result.getSize();
    auto* data = static_cast<juce::uint8*> (result.getData());
    switch (kind)
    {
        case Damage::empty:
            return {};
        case Damage::tooShort:
            // Leaves 0 to 8 bytes, too few for a header and any text.
            result.setSize ((size_t)juce::jmin (size, random.nextInt (9)));
            return result;
        case Damage::otherMagic:
            if (size > 0)
                data[0] ^= 0x20;
            return result;
        case Damage::zeroLength:
            return withLength (result, 0);
        case Damage::negativeLength:
            // The top bit makes the length negative when read as a signed 32-bit number:
            // 0x80000005 is -2147483643.
            return withLength (result, 0x80000000u | (juce::uint32)random.nextInt (1000));
        case Damage::otherRoot:
            return editXml (result,
                            [] (juce::XmlElement& root)
                            {
                                root.setTagName ("ZUNAORVEX");
                                return true;
                            });
        case Damage::notXml:
            // Header and closing byte stay as they are, so the length is still right and a refusal
            // can only come from the text. Letters alone hold no tag.
            for (int i = 8; i < size - 1; ++i)
                data[i] = (juce::uint8) ('a' + random.nextInt (26));
            return result;
        case Damage::unreadableValue:
            // Every entry the store would read for width, whatever its tag.
            return editXml (result,
                            [] (juce::XmlElement& root)
                            {
                                bool found = false;
                                for (auto* entry : root.getChildIterator())
                                    if (entry->getStringAttribute ("id") == "width")
                                    {
                                        entry->setAttribute ("value", "nan");
                                        found = true;
                                    }
                                // False when there is no such entry; editXml then returns the
                                // block unchanged, and run() reports that the damage did not take.
                                return found;
                            });
        case Damage::flippedBytes:
            // The mask runs from 1 to 255, so each step changes its byte, though a second hit on
            // the same byte can undo the first. The size test keeps an empty block from being
            // indexed.
            for (int n = 1 + random.nextInt (10); --n >= 0 && size > 0;)
                data[random.nextInt (size)] ^= (juce::uint8) (1 + random.nextInt (255));
            return result;
        case Damage::truncated:
            // Between 0 and size - 1 bytes remain, so a block that is not empty gets shorter by at
            // least one.
            result.setSize ((size_t)random.nextInt (juce::jmax (1, size)));
            return result;
        case Damage::garbage:
        {
            juce::MemoryBlock junk ((size_t)random.nextInt (4096));
            for (size_t i = 0; i < junk.getSize(); ++i)
                junk[i] = (char)random.nextInt (256);
            // Half of the random blocks start with the right mark, so that they get past the first
            // check and reach the reader's later ones.
            if (junk.getSize() >= 4 && random.nextBool())
                std::memcpy (junk.getData(), "VC2!", 4);
            return junk;
        }
        case Damage::lengthBeyondData:
            // The claimed length exceeds even the whole block, header included, by 1 to 1048576
            // bytes.
            return withLength (result, (juce::uint32) (size + 1 + random.nextInt (1 << 20)));
        case Damage::hugeValues:
        {
            const char* values[] = {"1e38", "-1e38", "abc", "", "1e400", "-0"};
            // The text goes in front of the number already there, in every value attribute: 0.5
            // with -1e38 becomes -1e380.5.
            return replaceText (result, "value=\"", juce::String ("value=\"") + values[random.nextInt (6)]);
        }
        case Damage::duplicateParams:
            // The extra entries follow the existing ones, so ids occur twice: one with a value far
            // outside any range, one with no value at all.
            return replaceText (result, "</ZUNAORVEL>",
                                "<PARAM id=\"freq\" value=\"1e30\"/><PARAM id=\"mode\"/></ZUNAORVEL>");
        case Damage::count:
            break;
    }
    return result;
}

} // namespace

// Everything the threads of one run share. It lives on the stack of run(), so each thread must be
// joined before run() returns.
struct StressRun::Shared
{
    std::mutex gate; // held by the audio thread for a block, by the message thread for a re-prepare
    // The audio thread takes the gate again right after releasing it, and a mutex promises no
    // turns. This flag makes it stand back so that a re-prepare gets in.
    std::atomic<bool> gateWanted{false};
    std::atomic<bool> stopAudio{false};
    std::atomic<bool> stopOthers{false};
    // Each worker lowers this as its last step. run() waits for 0 while pumping messages, which a
    // plain join could not do.
    std::atomic<int> othersRunning{3}; // automation, programs, states
    int channels = 2;                  // under the gate
    double rate = 48000.0;             // under the gate
    int segment = 0; // under the gate: counts prepares, so the audio thread restarts its peak reference

    // Guards the pool, which the state thread fills and run() copies at the end.
    std::mutex poolLock;
    std::vector<juce::MemoryBlock> pool;

    std::mutex reportLock;
    Report report;

    // Callable from any of the threads, also with the gate held. It must not be called from inside
    // count(), since both take reportLock and the mutex is not recursive.
    void fail (const juce::String& what)
    {
        const std::lock_guard<std::mutex> lock (reportLock);
        if (report.failures.size() < maxFailures)
            report.failures.add (what);
    }

    // Runs fn on the report under the lock; fn should stay short, as the audio thread waits on the
    // same lock after each block.
    template <typename Fn> void count (Fn fn)
    {
        const std::lock_guard<std::mutex> lock (reportLock);
        fn (report);
    }
};

// The processor is only referred to, so it must outlive the run.
StressRun::StressRun (juce::AudioProcessor& p, Settings s, StateCodec c)
    : processor (p), settings (s), codec (std::move (c))
{
}

Report StressRun::run()
{
    Shared shared;
    juce::Random random (settings.seed);
    const auto& parameters = processor.getParameters();

    // Must run while no block is being processed: the first call comes before the audio thread
    // exists, later ones hold the gate. Failures are recorded and the run goes on.
    auto prepare = [&] (const juce::AudioChannelSet& set, double rate)
    {
        // The layout is changed between release and prepare, not on a prepared processor.
        processor.releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (!processor.setBusesLayout (layout))
            shared.fail ("layout refused: " + set.getDescription());
        // prepareToPlay does not store the rate and block size in the base class; this call does,
        // so getSampleRate() and getBlockSize() agree with the arguments.
        processor.setRateAndBufferSizeDetails (rate, settings.maxBlockSize);
        processor.prepareToPlay (rate, settings.maxBlockSize);
        shared.channels = processor.getTotalNumOutputChannels();
        shared.rate = rate;
        // Tells the audio thread that rate, channels and levels start afresh.
        ++shared.segment;
        shared.count ([] (Report& r) { ++r.prepares; });
        if (shared.channels != set.size())
            shared.fail ("channels after prepare: " + juce::String (shared.channels));
        // Through VST3 the new latency reaches the host in a restart request that the wrapper sends from the
        // message thread after activation.
        if (!testloop::pumpUntil ([&] { return processor.getLatencySamples() == expectedLatency (rate); }))
            shared.fail ("latency " + juce::String (processor.getLatencySamples()) + " at " + juce::String (rate) +
                         " Hz");
    };

    // Has to come before the threads start, since the audio thread processes as soon as it gets
    // the gate.
    prepare (juce::AudioChannelSet::stereo(), 48000.0);

    // Each thread has its own generator with its own seed, because juce::Random is not made for
    // sharing. A replayed seed repeats each thread's draws, but not how the threads interleave.
    std::thread audio (
        [&, seed = settings.seed + 1]
        {
            juce::Random rnd (seed);
            SignalSource source (seed + 100);
            // Allocated once at full size; two channels suffice because the layouts used are mono
            // and stereo.
            juce::AudioBuffer<float> buffer (2, settings.maxBlockSize);
            juce::MidiBuffer midi;
            // Differs from any real segment, the first being 1, so the first pass starts a
            // segment.
            int segment = -1;
            float referencePeak = 0.0f;
            while (!shared.stopAudio)
            {
                if (shared.gateWanted)
                {
                    std::this_thread::yield();
                    continue;
                }
                const std::lock_guard<std::mutex> lock (shared.gate);
                if (segment != shared.segment)
                {
                    segment = shared.segment;
                    source.startSegment (shared.rate);
                    referencePeak = 0.0f;
                }
                const int n = pickBlockSize (rnd, settings.maxBlockSize);
                const int channels = shared.channels;
                // The reference is the loudest input since the last prepare, not that of this
                // block. Latency and filter tails bring earlier sound into a block whose own input
                // is silent.
                referencePeak = juce::jmax (referencePeak, source.fill (buffer, channels, n));
                // Refers to the first n samples of the large buffer without copying, so processing
                // happens in place.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, n);
                midi.clear();

                processor.processBlock (block, midi);

                float peak = 0.0f;
                bool finite = true;
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const float v = block.getSample (ch, i);
                        finite = finite && std::isfinite (v);
                        peak = juce::jmax (peak, std::abs (v));
                    }
                // Called only on a failure, so good blocks pay nothing for the text. The parameter
                // values are those at this moment; the automation thread may have moved them since
                // the block began.
                auto where = [&]
                {
                    auto text = " in a block of " + juce::String (n) + " x " + juce::String (channels) + " at " +
                                juce::String (shared.rate) + " Hz, " + source.describe() + ", parameters";
                    for (auto* p : parameters)
                        text << " " << juce::String (p->getValue(), 3);
                    return text;
                };
                // Finiteness goes first, as a peak that includes NaN means nothing. The 1e-6 added
                // to the bound leaves room for rounding when the input peak is 0 or, with
                // amplitude 1e-30, almost 0.
                if (!finite)
                    shared.fail ("output not finite" + where());
                // Listening plays the band alone, which stays within the bound too.
                else if (peak > outputPeakBound * referencePeak + 1.0e-6f)
                    shared.fail ("output peak " + juce::String (peak) + " over " + juce::String (outputPeakBound) +
                                 " times the input peak " + juce::String (referencePeak) + where());
                shared.count ([n] (Report& r) { ++r.blocks, r.emptyBlocks += (n == 0); });
            }
        });

    std::thread automation (
        [&, seed = settings.seed + 2]
        {
            juce::Random rnd (seed);
            while (!shared.stopOthers)
            {
                auto* p = parameters[rnd.nextInt (parameters.size())];
                // Drawn once and kept, so that each gesture begun is also ended.
                const bool gesture = rnd.nextFloat() < 0.3f;
                if (gesture)
                    p->beginChangeGesture();
                // A VST3 shell's bypass stays off most of the time, so that most blocks reach the plug-in's own code.
                const bool bypass = p->getName (100) == "Bypass";
                p->setValueNotifyingHost (bypass ? (rnd.nextFloat() < 0.1f ? 1.0f : 0.0f) : pickNormalisedValue (rnd));
                if (gesture)
                    p->endChangeGesture();
                shared.count ([] (Report& r) { ++r.automations; });
                // The other 30 % go on without a pause, which gives bursts of changes within one
                // block.
                if (rnd.nextFloat() < 0.7f)
                    juce::Thread::sleep (rnd.nextInt (3));
            }
            --shared.othersRunning;
        });

    std::thread programs (
        [&, seed = settings.seed + 3]
        {
            juce::Random rnd (seed);
            while (!shared.stopOthers)
            {
                const int count = processor.getNumPrograms();
                // Reaches two below the first index and two past the last: with 5 programs the
                // draw covers -2 to 6, of which 0 to 4 exist.
                processor.setCurrentProgram (rnd.nextInt (count + 4) - 2);
                processor.getProgramName (rnd.nextInt (count + 4) - 2);
                processor.getCurrentProgram();
                shared.count ([] (Report& r) { ++r.programChanges; });
                juce::Thread::sleep (2 + rnd.nextInt (10));
            }
            --shared.othersRunning;
        });

    // Used by the state thread during the run and by the message thread after that thread has been
    // joined.
    auto save = [&]
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        shared.count ([] (Report& r) { ++r.saves; });
        return block;
    };
    auto restore = [&] (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int)block.getSize());
        shared.count ([] (Report& r) { ++r.restores; });
    };
    // Damages the plug-in's own bytes and lets the codec put them back into the block they came
    // from, so any wrapping around them stays intact. It counts the attempt even when the damage
    // changed nothing; the restore itself is counted by restore().
    auto damaged = [&] (const juce::MemoryBlock& block, Damage kind, juce::Random& rnd)
    {
        shared.count ([] (Report& r) { ++r.corruptRestores; });
        return codec.rewrap (block, damage (codec.pluginBytes (block), kind, rnd));
    };

    std::thread states (
        [&, seed = settings.seed + 4]
        {
            juce::Random rnd (seed);
            while (!shared.stopOthers)
            {
                const float r = rnd.nextFloat();
                juce::MemoryBlock chosen;
                {
                    // Copies the block under the lock, so the restore that follows runs without
                    // it.
                    const std::lock_guard<std::mutex> lock (shared.poolLock);
                    if (!shared.pool.empty())
                        chosen = shared.pool[(size_t)rnd.nextInt ((int)shared.pool.size())];
                }
                // An empty pool forces a save, so the first pass has something to store. Otherwise
                // 35 % save, 30 % restore intact and 35 % restore damaged blocks.
                if (r < 0.35f || chosen.isEmpty())
                {
                    auto block = save();
                    if (!readStateContent (codec.pluginBytes (block)).valid)
                        shared.fail ("saved state does not read back");
                    const std::lock_guard<std::mutex> lock (shared.poolLock);
                    // Once twelve states are stored, a new one replaces one at random, which keeps
                    // a mix of older and newer states.
                    if ((int)shared.pool.size() < statePoolSize)
                        shared.pool.push_back (std::move (block));
                    else
                        shared.pool[(size_t)rnd.nextInt (statePoolSize)] = std::move (block);
                }
                else if (r < 0.65f)
                    restore (chosen);
                else
                    restore (damaged (chosen, (Damage)rnd.nextInt ((int)Damage::count), rnd));
                juce::Thread::sleep (1 + rnd.nextInt (5));
            }
            --shared.othersRunning;
        });

    // The message thread: editor openings and re-prepares at other layouts and rates, between message pumps.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const auto end = juce::Time::getMillisecondCounterHiRes() + settings.seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        pumpMessages (5 + random.nextInt (35));
        // An editor that is not on the desktop gets no paint calls, so the snapshot makes it draw.
        if (editor != nullptr && !settings.editorsOnDesktop)
            editor->createComponentSnapshot (editor->getLocalBounds());
        // One draw picks the step: 25 % re-prepare, 20 % open or close the editor when editors are
        // allowed, otherwise nothing but the pumping above.
        const float r = random.nextFloat();
        if (r < 0.25f)
        {
            // The flag goes up before the lock and down once the gate is held. From then on the
            // mutex alone keeps the audio thread out, until this branch ends.
            shared.gateWanted = true;
            const std::lock_guard<std::mutex> lock (shared.gate);
            shared.gateWanted = false;
            prepare (random.nextBool() ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(),
                     pickRate (random));
        }
        else if (r < 0.45f && settings.openEditors)
        {
            if (editor == nullptr)
            {
                // The caller owns the editor; the unique_ptr deletes it here on the message
                // thread, as JUCE requires.
                editor.reset (processor.createEditorIfNeeded());
                if (editor == nullptr)
                    shared.fail ("no editor");
                else
                {
                    editor->setVisible (true);
                    if (settings.editorsOnDesktop)
                        editor->addToDesktop (0);
                    shared.count ([] (Report& rep) { ++rep.editorsOpened; });
                }
            }
            else
                editor.reset();
        }
    }

    // Goes through a real save, so each call also raises the save count.
    auto readBack = [&] { return readStateContent (codec.pluginBytes (save())); };
    auto blocksDone = [&]
    {
        const std::lock_guard<std::mutex> lock (shared.reportLock);
        return shared.report.blocks;
    };

    // Waits until nothing is on its way to the plug-in any more. Changes travel in rounds: a block hands the host's
    // pending changes to the plug-in and brings back those the plug-in made on its side, and a save hands the host's
    // share to the edit controller, where a program change is applied. So rounds of two blocks (the second starts
    // within the round), the messages posted meanwhile and a save, until a round leaves the state as it was.
    auto settle = [&]
    {
        constexpr int roundsBound = 20; // a program change settles in two or three
        auto before = readBack();
        for (int round = 0; round < roundsBound; ++round)
        {
            const auto from = blocksDone();
            // The count rises at the end of a block, so the first of the two may have begun before
            // the round did.
            if (!testloop::pumpUntil ([&] { return blocksDone() >= from + 2; }))
            {
                shared.fail ("the audio thread processes no more blocks");
                return;
            }
            testloop::deliverPending();
            auto after = readBack();
            if (differencesBetween (before, after).isEmpty())
                return;
            before = std::move (after);
        }
        shared.fail ("the state still changes after " + juce::String (roundsBound) + " rounds of blocks and saves");
    };

    // The state calls of a VST3 host wait for the message thread, so it keeps pumping until they have stopped.
    shared.stopOthers = true;
    // Joining first could deadlock: a worker waiting for the message thread would wait for the
    // thread that is joining it. After a timeout the failure is recorded and the joins still wait.
    if (!testloop::pumpUntil ([&] { return shared.othersRunning == 0; }))
        shared.fail ("the automation, program and state threads do not stop");
    automation.join();
    programs.join();
    states.join();
    settle();

    // With the audio still running: a valid restore, then blocks that must be refused, each checked to carry its
    // damage; the valid one is what reads back after each of them.
    std::vector<juce::MemoryBlock> pool;
    {
        const std::lock_guard<std::mutex> lock (shared.poolLock);
        pool = shared.pool;
    }
    // The fresh save guarantees at least one entry for the draws below. Nothing may be added after
    // this line, since last and other refer into the vector.
    pool.push_back (save());
    const auto& last = pool[(size_t)random.nextInt ((int)pool.size())];
    const auto& other = pool[(size_t)random.nextInt ((int)pool.size())];
    const auto expected = readStateContent (codec.pluginBytes (last));

    restore (last);
    for (const auto& difference : differencesBetween (expected, readBack()))
        shared.fail ("after restoring a saved state: " + difference);

    const auto otherBytes = codec.pluginBytes (other);
    // Covers only the kinds before firstAnyOutcome; the others may be readable and would have no
    // single right result.
    for (int kind = 0; kind < (int)Damage::firstAnyOutcome; ++kind)
    {
        const juce::String name (damageNames[kind]);
        const auto bytes = damage (otherBytes, (Damage)kind, random);
        // An undamaged block would be accepted rightly, so testing it would prove nothing about
        // refusal.
        if (bytes == otherBytes)
        {
            shared.fail ("damage " + name + " left the block as it was: " + textOf (otherBytes));
            continue;
        }
        restore (codec.rewrap (other, bytes));
        // Counted by hand, because this path calls damage() directly instead of going through
        // damaged().
        shared.count ([] (Report& r) { ++r.corruptRestores; });
        if (const auto differences = differencesBetween (expected, readBack()); !differences.isEmpty())
            shared.fail ("a block with damage " + name + " was taken (" + differences[0] + "): " + textOf (bytes));
    }
    // A refused block could still have set off a change that arrives later, so the state is
    // compared once more after it has come to rest.
    settle();

    for (const auto& difference : differencesBetween (expected, readBack()))
        shared.fail (difference);

    // Not earlier, since settle() waits for blocks to be processed. Joining before
    // releaseResources ensures that no block is running when the processor is released.
    shared.stopAudio = true;
    audio.join();
    // The editor goes before the last messages are delivered, so those its closing posted are
    // handled while the processor still exists.
    editor.reset();
    testloop::deliverPending();
    processor.releaseResources();

    const std::lock_guard<std::mutex> lock (shared.reportLock);
    return shared.report;
}
} // namespace stress
