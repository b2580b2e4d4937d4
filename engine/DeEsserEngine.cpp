// The engine's per-block DSP. A block is worked through in short slices, with both channels side by side in
// four-float vectors: the recursive parts (filters, envelopes, reduction smoothing) run sample by sample with
// the two channels' detector and reference filters in one vector and their two audio filters in another, while
// the level and gain conversions in between run two samples of both channels at a time.
#include "engine/DeEsserEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using simd::Float4;

constexpr int sliceLength = 128; // even: the vector passes take two samples at a time

constexpr float bandAttackSeconds = 0.0003f;
constexpr float bandReleaseSeconds = 0.008f;
constexpr float referenceAttackSeconds = 0.0008f;
constexpr float referenceReleaseSeconds = 0.08f;
constexpr float reductionAttackSeconds = 0.0006f;

float smoothingCoefficient (float fs, float seconds) noexcept
{
    return 1.0f - std::exp (-1.0f / (fs * seconds));
}

// Everything that stays fixed for one block.
struct BlockConstants
{
    float bandAttack, bandRelease;
    float refAttack, refRelease;
    float grAttack, grRelease;
    float autoOffsetDb, fixedThresholdDb;
    float quietBandPower, quietRatio;
    float rangeDb, mix;
    int mode;
    bool listen, autoThreshold, link;
};

BlockConstants makeBlockConstants (float fs, const DeEsserEngine::Params& p) noexcept
{
    BlockConstants c;
    c.bandAttack = smoothingCoefficient (fs, bandAttackSeconds);
    c.bandRelease = smoothingCoefficient (fs, bandReleaseSeconds);
    c.refAttack = smoothingCoefficient (fs, referenceAttackSeconds);
    c.refRelease = smoothingCoefficient (fs, referenceReleaseSeconds);
    c.grAttack = smoothingCoefficient (fs, reductionAttackSeconds);
    c.grRelease = smoothingCoefficient (fs, (1.0f - p.speed) * 0.09f + 0.01f);
    c.autoOffsetDb = 2.0f - 22.0f * p.amount;
    c.fixedThresholdDb = -10.0f - 40.0f * p.amount;
    // Levels that cannot be reduced (over at most -3 dB, with a tenth of a dB to spare): with the fixed threshold,
    // band powers below it; with the automatic threshold, bands this far below the reference, or below its floor.
    c.quietBandPower =
        p.autoThreshold ? DeEsserEngine::autoThresholdQuietPower : std::pow (10.0f, (c.fixedThresholdDb - 3.1f) * 0.1f);
    c.quietRatio = std::pow (10.0f, (c.autoOffsetDb - 3.1f) * 0.1f);
    c.rangeDb = p.rangeDb;
    c.mix = p.mix;
    c.mode = p.mode;
    c.listen = p.listen;
    c.autoThreshold = p.autoThreshold;
    c.link = p.link;
    return c;
}

// Per-slice working arrays, each sample's values for both channels side by side; one spare row lets the
// two-sample passes run over an odd slice. On the stack, so the block path never allocates.
struct Slice
{
    alignas (16) float levels[sliceLength + 1][4];    // band envelope 0, 1, reference envelope 0, 1
    alignas (16) float audio[sliceLength + 1][4];     // audio band 0, 1, audio soft band 0, 1
    alignas (16) float inputs[sliceLength][2];        // input 0, 1
    alignas (16) float delayed[sliceLength + 1][2];   // delayed input 0, 1
    alignas (16) float delayedFirst[sliceLength];     // delayed input 0 alone, for the analysis feed
    alignas (16) float delayedSecond[sliceLength];    // delayed input 1 alone (zeros for one channel)
    alignas (16) float reduction[sliceLength + 1][2]; // target, then smoothed reduction, 0, 1
};

// Two stages of the filter bank for both channels: lanes [first 0, first 1, second 0, second 1].
struct FilterLanes
{
    Float4 a1, a2, a3, k, ic1eq, ic2eq, low;
};

FilterLanes gatherFilters (const DeEsserEngine& e, int first, int second, bool stereo) noexcept
{
    const auto& f0 = e.filters[first];
    const auto& f1 = e.filters[second];
    const float on = stereo ? 1.0f : 0.0f; // an unused channel's lanes run on zeros
    FilterLanes l;
    l.a1 = simd::make (f0[0].a1, f0[1].a1, f1[0].a1, f1[1].a1);
    l.a2 = simd::make (f0[0].a2, f0[1].a2, f1[0].a2, f1[1].a2);
    l.a3 = simd::make (f0[0].a3, f0[1].a3, f1[0].a3, f1[1].a3);
    l.k = simd::make (f0[0].k, f0[1].k, f1[0].k, f1[1].k);
    l.ic1eq = simd::make (f0[0].ic1eq, on * f0[1].ic1eq, f1[0].ic1eq, on * f1[1].ic1eq);
    l.ic2eq = simd::make (f0[0].ic2eq, on * f0[1].ic2eq, f1[0].ic2eq, on * f1[1].ic2eq);
    l.low = simd::splat (0.0f);
    return l;
}

void scatterFilters (DeEsserEngine& e, int first, int second, bool stereo, const FilterLanes& l) noexcept
{
    alignas (16) float ic1[4], ic2[4], low[4];
    simd::store (ic1, l.ic1eq);
    simd::store (ic2, l.ic2eq);
    simd::store (low, l.low);
    const int channels = stereo ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& f0 = e.filters[first][ch];
        auto& f1 = e.filters[second][ch];
        f0.ic1eq = ic1[ch];
        f0.ic2eq = ic2[ch];
        f0.low = low[ch];
        f1.ic1eq = ic1[ch + 2];
        f1.ic2eq = ic2[ch + 2];
        f1.low = low[ch + 2];
    }
}

// One trapezoidal state-variable tick of four filters; returns bp and leaves lp in `low`.
inline Float4 tick (FilterLanes& f, Float4 x) noexcept
{
    const Float4 t = x - f.ic2eq;
    const Float4 bp = f.a1 * f.ic1eq + f.a2 * t;
    const Float4 lp = f.ic2eq + f.a2 * f.ic1eq + f.a3 * t;
    f.ic1eq = bp + bp - f.ic1eq;
    f.ic2eq = lp + lp - f.ic2eq;
    f.low = lp;
    return bp;
}

// A channel's input as the engine takes it: a sample that is not finite (NaN or an infinity, all exponent bits
// set) becomes silence. A bit test, not std::isfinite, so that no floating-point option can fold it away; branch-free,
// so the loop vectorises.
void readFinite (const float* in, float* out, int length) noexcept
{
    for (int i = 0; i < length; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, in + i, sizeof (bits));
        bits &= (bits & 0x7f800000u) == 0x7f800000u ? 0u : 0xffffffffu;
        std::memcpy (out + i, &bits, sizeof (bits));
    }
}

// One channel's lookahead over a slice: delayed[i] is the input lookahead samples earlier, from the delay
// line and then from the slice itself, and the line is left holding the slice's last lookahead samples. The same
// as reading and writing the line sample by sample at a common index, in block copies.
void runDelayLine (float* line, int lookahead, int pos, const float* in, float* delayed, int length) noexcept
{
    const int fromLine = std::min (length, lookahead);
    const int firstRun = std::min (fromLine, lookahead - pos);
    std::memcpy (delayed, line + pos, sizeof (float) * (size_t)firstRun);
    std::memcpy (delayed + firstRun, line, sizeof (float) * (size_t)(fromLine - firstRun));
    if (length > lookahead)
        std::memcpy (delayed + lookahead, in, sizeof (float) * (size_t)(length - lookahead));

    const int kept = std::min (length, lookahead); // the slice's last samples go where the index passes them
    const int keptFrom = length - kept;
    const int start = (pos + keptFrom) % lookahead;
    const int run = std::min (kept, lookahead - start);
    std::memcpy (line + start, in + keptFrom, sizeof (float) * (size_t)run);
    std::memcpy (line, in + keptFrom + run, sizeof (float) * (size_t)(kept - run));
}

// [a[i], b[i]] pairs; returns the running largest magnitude of a and b.
Float4 interleave (const float* a, const float* b, float (*pairs)[2], int length, Float4 peak) noexcept
{
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        const Float4 x = simd::load (a + i);
        const Float4 y = simd::load (b + i);
        simd::store (pairs[i], simd::interleaveLow (x, y));
        simd::store (pairs[i + 2], simd::interleaveHigh (x, y));
        peak = simd::max (simd::abs (x), simd::max (simd::abs (y), peak));
    }
    for (; i < length; ++i)
    {
        pairs[i][0] = a[i];
        pairs[i][1] = b[i];
        peak = simd::max (simd::abs (simd::make (a[i], b[i], 0.0f, 0.0f)), peak);
    }
    return peak;
}

// Delay lines, then the filters and envelopes sample by sample.
template <bool Stereo>
void runFiltersAndEnvelopes (DeEsserEngine& e, float* const* channels, int offset, int length, const BlockConstants& c,
                             Slice& s) noexcept
{
    const int lookahead = e.lookaheadSamples;
    const int pos = e.delayWritePos;
    alignas (16) float in0[sliceLength];
    alignas (16) float in1[sliceLength];

    readFinite (channels[0] + offset, in0, length);
    runDelayLine (e.delayLines[0].data(), lookahead, pos, in0, s.delayedFirst, length);
    if constexpr (Stereo)
    {
        readFinite (channels[1] + offset, in1, length);
        runDelayLine (e.delayLines[1].data(), lookahead, pos, in1, s.delayedSecond, length);
    }
    else
    {
        // An unused channel's lanes run on zeros, and its delay line is left alone.
        std::memset (in1, 0, sizeof (float) * (size_t)length);
        std::memset (s.delayedSecond, 0, sizeof (float) * (size_t)length);
    }
    e.delayWritePos = (int)(((long long)pos + length) % lookahead);

    const Float4 peak = interleave (in0, in1, s.inputs, length, simd::splat (0.0f));
    interleave (s.delayedFirst, s.delayedSecond, s.delayed, length, simd::splat (0.0f));
    e.blockInPeak = std::max (simd::largestLane (peak), e.blockInPeak);

    const int detector = c.mode == DeEsserEngine::soft ? DeEsserEngine::detectorSoftBand : DeEsserEngine::detectorBand;
    FilterLanes detection = gatherFilters (e, detector, DeEsserEngine::referenceLowPass, Stereo);
    FilterLanes audio = gatherFilters (e, DeEsserEngine::audioBand, DeEsserEngine::audioSoftBand, Stereo);

    const Float4 referenceLanes = simd::lessThan (simd::splat (0.5f), simd::make (0.0f, 0.0f, 1.0f, 1.0f));
    const auto attackOrRelease = simd::choiceOf (simd::make (c.bandAttack, c.bandAttack, c.refAttack, c.refAttack),
                                                 simd::make (c.bandRelease, c.bandRelease, c.refRelease, c.refRelease));
    const float on = Stereo ? 1.0f : 0.0f;
    Float4 env = simd::make (e.bandEnv[0], on * e.bandEnv[1], e.refEnv[0], on * e.refEnv[1]);

    for (int i = 0; i < length; ++i)
    {
        const Float4 xPair = simd::loadLow2 (s.inputs[i]);
        const Float4 x = simd::lowHalves (xPair, xPair); // [0, 1, 0, 1]

        // Band output k * bp on the detector lanes, the low-pass on the reference lanes.
        const Float4 bp = tick (detection, x);
        const Float4 out = simd::select (referenceLanes, detection.low, detection.k * bp);
        const Float4 power = out * out;
        env = env + (power - env) * simd::choose (simd::lessThan (env, power), attackOrRelease);
        simd::store (s.levels[i], env);

        const Float4 dPair = simd::loadLow2 (s.delayed[i]);
        simd::store (s.audio[i], audio.k * tick (audio, simd::lowHalves (dPair, dPair)));
    }

    alignas (16) float envelopes[4];
    simd::store (envelopes, env);
    for (int ch = 0; ch < (Stereo ? 2 : 1); ++ch)
    {
        e.bandEnv[ch] = envelopes[ch];
        e.refEnv[ch] = envelopes[ch + 2];
    }
    scatterFilters (e, detector, DeEsserEngine::referenceLowPass, Stereo, detection);
    scatterFilters (e, DeEsserEngine::audioBand, DeEsserEngine::audioSoftBand, Stereo, audio);
}

// Envelope levels to target reductions, two samples of both channels at a time.
template <bool AutoThreshold, bool Link> void computeTargets (Slice& s, int length, const BlockConstants& c) noexcept
{
    const Float4 range = simd::splat (c.rangeDb);
    const Float4 offset = simd::splat (c.autoOffsetDb);
    const Float4 threshold = simd::splat (c.fixedThresholdDb);
    const Float4 referenceOnly = simd::splat (DeEsserEngine::referenceOnlyPower);
    const Float4 floor = simd::splat (DeEsserEngine::powerFloor);
    const Float4 quietRatio = simd::splat (c.quietRatio);

    // Levels so low that nothing can be reduced, and the target they give: pauses need no logarithm, nor, with
    // the automatic threshold, bands well below the reference (judged on the powers: (band + floor) / (ref + floor)
    // against the ratio, as a product).
    const Float4 quiet = simd::splat (c.quietBandPower);
    const Float4 quietTarget = DeEsserEngine::gainComputerDb (simd::splat (AutoThreshold ? -20.0f : -3.0f), range);

    for (int i = 0; i < length; i += 2)
    {
        const Float4 now = simd::load (s.levels[i]);
        const Float4 next = simd::load (s.levels[i + 1]);
        const Float4 band = simd::lowHalves (now, next); // [0 now, 1 now, 0 next, 1 next]

        if (simd::allTrue (simd::lessOrEqual (band, quiet)))
        {
            simd::store (s.reduction[i], quietTarget);
            continue;
        }

        Float4 over;
        if constexpr (AutoThreshold)
        {
            // Loud bands, the usual case while anything is reduced, need only the level difference.
            const Float4 ref = simd::highHalves (now, next);
            if (simd::allTrue (simd::lessOrEqual (band + floor, (ref + floor) * quietRatio)))
            {
                simd::store (s.reduction[i], quietTarget);
                continue;
            }
            if (simd::allTrue (simd::lessOrEqual (referenceOnly, band)))
                over = DeEsserEngine::powerRatioToDb (band, ref) - offset;
            else
                over = DeEsserEngine::autoThresholdOverDb (DeEsserEngine::powerToDb (band),
                                                           DeEsserEngine::powerToDb (ref), offset);
        }
        else
        {
            over = DeEsserEngine::powerToDb (band) - threshold;
        }

        Float4 target = DeEsserEngine::gainComputerDb (over, range);
        if constexpr (Link)
            target = simd::max (target, simd::swapPairs (target));
        simd::store (s.reduction[i], target);
    }
}

// What the apply pass writes out, fixed for a block.
enum class Output
{
    listen,
    wide,
    split
};

// Smooths the targets into the reductions and applies them: gains, modes, listen and mix, two samples of both
// channels at a time, written to the channels' outputs. The smoothing is the only recursion here; the rest of
// each pair's work overlaps the next pair's smoothing.
template <bool Stereo, Output What, bool SoftBand>
void smoothAndApply (DeEsserEngine& e, float* out0, float* out1, const Slice& s, int length, const BlockConstants& c,
                     Float4& peak, float& maxGr) noexcept
{
    const auto coefficient = simd::choiceOf (simd::splat (c.grAttack), simd::splat (c.grRelease));
    const auto keep = simd::choiceOf (simd::splat (1.0f - c.grAttack), simd::splat (1.0f - c.grRelease));
    const Float4 mix = simd::splat (c.mix);
    const Float4 one = simd::splat (1.0f);

    // Lanes 0 and 1 hold the two channels' smoothed reductions; lanes 2 and 3 are scratch.
    Float4 gr = simd::make (e.grSmoothed[0], Stereo ? e.grSmoothed[1] : 0.0f, 0.0f, 0.0f);
    Float4 largest = simd::splat (0.0f);
    Float4 outPeak = peak; // a local, not the caller's: the output stores could alias a reference

    for (int i = 0; i < length; i += 2)
    {
        const Float4 targets = simd::load (s.reduction[i]); // [0 now, 1 now, 0 next, 1 next], like the others
        // gr + (target - gr) * c, as gr * (1 - c) + target * c: with both factors chosen up front the recursion
        // is a comparison, two choices and one multiply-add deep.
        const auto smooth = [&] (Float4 from, Float4 target)
        {
            const Float4 rising = simd::lessThan (from, target);
            return from * simd::choose (rising, keep) + target * simd::choose (rising, coefficient);
        };
        const Float4 now = smooth (gr, targets);
        const Float4 next = smooth (now, simd::highHalves (targets, targets));
        const bool pair = i + 1 < length; // an odd slice ends on a spare row that must not be smoothed in
        gr = pair ? next : now;
        const Float4 reduction = simd::lowHalves (now, next);
        largest = simd::max (pair ? reduction : simd::lowHalves (now, now), largest);

        const Float4 d = simd::load (s.delayed[i]);
        const Float4 audioNow = simd::load (s.audio[i]);
        const Float4 audioNext = simd::load (s.audio[i + 1]);
        const Float4 band = SoftBand ? simd::highHalves (audioNow, audioNext) : simd::lowHalves (audioNow, audioNext);

        Float4 y;
        if constexpr (What == Output::listen)
        {
            y = band;
        }
        else
        {
            // Nothing reduced is a gain of exactly one; skipping the exponential then changes no bit.
            const Float4 gain = simd::allTrue (simd::equal (reduction, simd::splat (0.0f)))
                                    ? one
                                    : DeEsserEngine::reductionToGain (reduction);
            const Float4 reduced = What == Output::wide ? gain * d : d + (gain - one) * band;
            y = d + (reduced - d) * mix;
        }

        outPeak = simd::max (simd::abs (y), outPeak);

        const Float4 byChannel = simd::evenThenOdd (y); // [0 now, 0 next, 1 now, 1 next]
        if (pair)
        {
            simd::storeLow2 (out0 + i, byChannel);
            if constexpr (Stereo)
                simd::storeHigh2 (out1 + i, byChannel);
        }
        else
        {
            alignas (16) float last[4];
            simd::store (last, byChannel);
            out0[i] = last[0];
            if constexpr (Stereo)
                out1[i] = last[2];
        }
    }

    alignas (16) float smoothed[4];
    simd::store (smoothed, gr);
    e.grSmoothed[0] = smoothed[0];
    if constexpr (Stereo)
        e.grSmoothed[1] = smoothed[1];

    peak = outPeak;
    maxGr = std::max (simd::largestLane (largest), maxGr);
}

template <bool Stereo>
void processSlice (DeEsserEngine& e, float* const* channels, int offset, int length, const BlockConstants& c, Slice& s,
                   float* out0, float* out1, Float4& outPeak, float& maxGr) noexcept
{
    runFiltersAndEnvelopes<Stereo> (e, channels, offset, length, c, s);

    if (length % 2 != 0)
    {
        // The spare row: a copy of the last levels (any finite values would do) and silence.
        std::memcpy (s.levels[length], s.levels[length - 1], sizeof (s.levels[length]));
        std::memset (s.audio[length], 0, sizeof (s.audio[length]));
        std::memset (s.delayed[length], 0, sizeof (s.delayed[length]));
    }

    const bool link = Stereo && c.link;
    if (c.autoThreshold)
        link ? computeTargets<true, true> (s, length, c) : computeTargets<true, false> (s, length, c);
    else
        link ? computeTargets<false, true> (s, length, c) : computeTargets<false, false> (s, length, c);

    const bool softBand = c.mode == DeEsserEngine::soft;
    if (c.listen)
        softBand ? smoothAndApply<Stereo, Output::listen, true> (e, out0, out1, s, length, c, outPeak, maxGr)
                 : smoothAndApply<Stereo, Output::listen, false> (e, out0, out1, s, length, c, outPeak, maxGr);
    else if (c.mode == DeEsserEngine::wide)
        smoothAndApply<Stereo, Output::wide, false> (e, out0, out1, s, length, c, outPeak, maxGr);
    else
        softBand ? smoothAndApply<Stereo, Output::split, true> (e, out0, out1, s, length, c, outPeak, maxGr)
                 : smoothAndApply<Stereo, Output::split, false> (e, out0, out1, s, length, c, outPeak, maxGr);
}
} // namespace

void DeEsserEngine::Svf::setCutoff (double cutoffHz, double rate, float damping) noexcept
{
    const auto newG = (float)std::tan (cutoffHz * juce::MathConstants<double>::pi / rate);

    // The two states hold the integrators' outputs (bp, lp) plus g times their inputs. When the band moves they are
    // re-expressed for the new g, so that bp and lp carry on where they were; kept as they are, the old g's share
    // would come out as a jump of up to ten times the input. Cleared states (after a prepare) have nothing to carry.
    if (g > 0.0f && newG != g && (ic1eq != 0.0f || ic2eq != 0.0f))
    {
        const double ratio = (double)newG / (double)g;
        const double bp = ((double)ic2eq - (double)low) / (double)g;
        ic1eq = (float)(bp + ratio * ((double)ic1eq - bp));
        ic2eq = (float)((double)low + ratio * ((double)ic2eq - (double)low));
    }
    // The band output is k x bp, and a resonance holds states of about 1/k of it. When the band widens (more
    // damping) the held resonance would come out multiplied by the ratio of the two Qs, up to 20 times the input,
    // until it dies away; scaling both states by that ratio lets it carry on at its level instead.
    if (damping > k)
    {
        ic1eq *= k / damping;
        ic2eq *= k / damping;
    }

    g = newG;
    k = damping;
    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = a1 * g;
    a3 = a2 * g;
}

void DeEsserEngine::prepare (double newSampleRate, int channelCount)
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    numChannels = channelCount < 1 ? 1 : std::min (channelCount, maxChannels);
    // A rate no host sends (not a number, or far beyond any converter) must not overflow the conversion or size
    // a delay line of gigabytes; every real rate is unaffected.
    const double lookahead = std::round (newSampleRate * lookaheadSeconds);
    lookaheadSamples = lookahead >= 1.0 ? (int)std::min (lookahead, (double)maxLookaheadSamples) : 1;

    for (auto& line : delayLines)
        line.assign ((size_t)lookaheadSamples, 0.0f);

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        for (auto& stage : filters)
        {
            stage[ch].ic1eq = 0.0f;
            stage[ch].ic2eq = 0.0f;
        }

        bandEnv[ch] = 0.0f;
        refEnv[ch] = 0.0f;
        grSmoothed[ch] = 0.0f;
    }

    delayWritePos = 0;
    lastFreq = -1.0f;
}

void DeEsserEngine::updateFilters() noexcept
{
    if (params.freq == lastFreq && params.width == lastWidth)
        return;

    lastFreq = params.freq;
    lastWidth = params.width;

    const float lower = params.freq / std::pow (2.0f, params.width * 0.5f);
    const float upper = std::pow (2.0f, params.width * 0.5f) * params.freq;
    const float centre = std::sqrt (lower * upper);
    float q = 0.75f * centre / std::max (upper - lower, 1.0f);
    q = q < 0.3f ? 0.3f : std::min (q, 6.0f);

    const double fs = sampleRate.load (std::memory_order_relaxed);
    const double top = 0.45 * fs;
    const auto limit = [top] (double hz) { return hz < 20.0 ? 20.0 : std::min (hz, top); };

    const double bandHz = limit ((double)centre);
    const double softHz = limit ((double)std::min (1.25f * centre, (float)(0.4 * fs)));
    const double referenceHz = std::min (top, referenceCutoffHz);
    const float bandDamping = 1.0f / q;

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        filters[detectorBand][ch].setCutoff (bandHz, fs, bandDamping);
        filters[audioBand][ch].setCutoff (bandHz, fs, bandDamping);
        filters[audioSoftBand][ch].setCutoff (softHz, fs, softBandDamping);
        filters[detectorSoftBand][ch].setCutoff (softHz, fs, softBandDamping);
        filters[referenceLowPass][ch].setCutoff (referenceHz, fs, referenceDamping);
    }
}

void DeEsserEngine::process (float* const* channels, int numOutputChannels, int numSamples) noexcept
{
    run (channels, numOutputChannels, numSamples, false);
}

void DeEsserEngine::processBypassed (float* const* channels, int numOutputChannels, int numSamples) noexcept
{
    run (channels, numOutputChannels, numSamples, true);
}

void DeEsserEngine::run (float* const* channels, int numOutputChannels, int numSamples, bool bypassed) noexcept
{
    const int nCh = std::min (numOutputChannels, numChannels);

    if (nCh < 1 || numSamples < 1)
        return;

    updateFilters();
    const auto c = makeBlockConstants ((float)sampleRate.load (std::memory_order_relaxed), params);

    Slice s;
    Float4 outPeak = simd::splat (0.0f);
    float maxGr = blockMaxGr;

    // Bypassed, the detection runs on as usual but its output goes nowhere, and the delayed input is played.
    alignas (16) float unheard[maxChannels][sliceLength];
    Float4 unheardPeak = outPeak;
    float unheardGr = 0.0f;
    float bypassedPeak = 0.0f;

    for (int offset = 0; offset < numSamples; offset += sliceLength)
    {
        const int length = std::min (sliceLength, numSamples - offset);
        float* const out0 = bypassed ? unheard[0] : channels[0] + offset;
        float* const out1 = bypassed ? unheard[1] : (nCh == 2 ? channels[1] + offset : nullptr);

        if (nCh == 2)
            processSlice<true> (*this, channels, offset, length, c, s, out0, out1, bypassed ? unheardPeak : outPeak,
                                bypassed ? unheardGr : maxGr);
        else
            processSlice<false> (*this, channels, offset, length, c, s, out0, out1, bypassed ? unheardPeak : outPeak,
                                 bypassed ? unheardGr : maxGr);

        if (bypassed)
        {
            const float* const delayedInput[] = {s.delayedFirst, s.delayedSecond};
            for (int ch = 0; ch < nCh; ++ch)
            {
                std::memcpy (channels[ch] + offset, delayedInput[ch], sizeof (float) * (size_t)length);
                for (int i = 0; i < length; ++i)
                    bypassedPeak = std::max (std::abs (delayedInput[ch][i]), bypassedPeak);
            }
        }

        feedAnalysis (s.delayedFirst, channels[0] + offset, length);
    }

    blockOutPeak = std::max (std::max (simd::largestLane (outPeak), bypassedPeak), blockOutPeak);
    blockMaxGr = maxGr;
    publishMeters (bypassed ? 0.0f : grSmoothed[0]);
}

void DeEsserEngine::feedAnalysis (const float* before, const float* after, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        const int n = std::min (feedChunkSize - chunkPos, numSamples);
        std::memcpy (chunkBefore + chunkPos, before, sizeof (float) * (size_t)n);
        std::memcpy (chunkAfter + chunkPos, after, sizeof (float) * (size_t)n);
        chunkPos += n;
        before += n;
        after += n;
        numSamples -= n;

        if (chunkPos == feedChunkSize)
        {
            analysisFifo.push (chunkBefore, chunkAfter, feedChunkSize);
            chunkPos = 0;
        }
    }
}

void DeEsserEngine::publishMeters (float reductionDb) noexcept
{
    inputPeak.store (blockInPeak);
    outputPeak.store (blockOutPeak);
    blockInPeak = 0.0f;
    blockOutPeak = 0.0f;

    gainReductionDb.store (reductionDb);

    // Raise only: the reader takes the value with an exchange against 0, so nothing raised in between is lost.
    float current = maxGainReductionDb.load();
    while (blockMaxGr > current && !maxGainReductionDb.compare_exchange_weak (current, blockMaxGr))
    {
    }

    blockMaxGr = 0.0f;
}
