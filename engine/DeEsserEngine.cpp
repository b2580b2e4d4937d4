// The engine's per-block DSP. A block is worked through in short slices: the recursive parts (filters,
// envelopes, reduction smoothing, delay lines) run sample by sample with both channels interleaved, while the
// level and gain conversions in between run over the whole slice at once so that they vectorise.
#include "engine/DeEsserEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int sliceLength = 128;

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
    c.rangeDb = p.rangeDb;
    c.mix = p.mix;
    c.mode = p.mode;
    c.listen = p.listen;
    c.autoThreshold = p.autoThreshold;
    c.link = p.link;
    return c;
}

// Per-slice working arrays; on the stack, so the block path never allocates.
struct Slice
{
    float target[DeEsserEngine::maxChannels][sliceLength]; // band envelope, then target, then smoothed reduction
    float refLevel[DeEsserEngine::maxChannels][sliceLength];
    float delayed[DeEsserEngine::maxChannels][sliceLength];
    float bandOut[DeEsserEngine::maxChannels][sliceLength];
    float softOut[DeEsserEngine::maxChannels][sliceLength];
};

using Svf = DeEsserEngine::Svf;

// Filters, envelopes and delay lines, sample by sample; the channels' chains are independent and interleave.
template <int NumCh>
void runFiltersAndEnvelopes (DeEsserEngine& e, float* const* channels, int offset, int length, const BlockConstants& c,
                             Slice& s) noexcept
{
    const int detectorStage =
        c.mode == DeEsserEngine::soft ? DeEsserEngine::detectorSoftBand : DeEsserEngine::detectorBand;
    constexpr int n = DeEsserEngine::maxChannels;
    Svf det[n], ref[n], band[n], soft[n];
    float envB[n], envR[n], peak[n];
    const float* in[n];
    float* line[n];

    for (int ch = 0; ch < NumCh; ++ch)
    {
        det[ch] = e.filters[detectorStage][ch];
        ref[ch] = e.filters[DeEsserEngine::referenceLowPass][ch];
        band[ch] = e.filters[DeEsserEngine::audioBand][ch];
        soft[ch] = e.filters[DeEsserEngine::audioSoftBand][ch];
        envB[ch] = e.bandEnv[ch];
        envR[ch] = e.refEnv[ch];
        peak[ch] = e.blockInPeak;
        in[ch] = channels[ch] + offset;
        line[ch] = e.delayLines[ch].data();
    }

    const int lookahead = e.lookaheadSamples;
    int pos = e.delayWritePos;

    for (int i = 0; i < length; ++i)
    {
        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float x = in[ch][i];
            peak[ch] = std::max (std::abs (x), peak[ch]);

            const float b = det[ch].processSample (x);
            const float bandPower = b * b;
            ref[ch].processSample (x);
            const float refPower = ref[ch].low * ref[ch].low;

            envB[ch] += (bandPower - envB[ch]) * (bandPower > envB[ch] ? c.bandAttack : c.bandRelease);
            envR[ch] += (refPower - envR[ch]) * (refPower > envR[ch] ? c.refAttack : c.refRelease);
            s.target[ch][i] = envB[ch];
            s.refLevel[ch][i] = envR[ch];

            const float d = line[ch][pos];
            line[ch][pos] = x;
            s.delayed[ch][i] = d;
            s.bandOut[ch][i] = band[ch].processSample (d);
            s.softOut[ch][i] = soft[ch].processSample (d);
        }

        if (++pos == lookahead)
            pos = 0;
    }

    for (int ch = 0; ch < NumCh; ++ch)
    {
        e.filters[detectorStage][ch] = det[ch];
        e.filters[DeEsserEngine::referenceLowPass][ch] = ref[ch];
        e.filters[DeEsserEngine::audioBand][ch] = band[ch];
        e.filters[DeEsserEngine::audioSoftBand][ch] = soft[ch];
        e.bandEnv[ch] = envB[ch];
        e.refEnv[ch] = envR[ch];
        e.blockInPeak = std::max (peak[ch], e.blockInPeak);
    }

    e.delayWritePos = pos;
}

// Envelope levels to target reductions, over the whole slice.
void computeTargets (float* target, const float* refLevel, int length, const BlockConstants& c) noexcept
{
    if (c.autoThreshold)
    {
        for (int i = 0; i < length; ++i)
        {
            const float bandDb = DeEsserEngine::powerToDb (target[i]);
            const float refDb = DeEsserEngine::powerToDb (refLevel[i]);
            const float over = DeEsserEngine::autoThresholdOverDb (bandDb, refDb, c.autoOffsetDb);
            target[i] = DeEsserEngine::gainComputerDb (over, c.rangeDb);
        }
    }
    else
    {
        for (int i = 0; i < length; ++i)
        {
            const float over = DeEsserEngine::powerToDb (target[i]) - c.fixedThresholdDb;
            target[i] = DeEsserEngine::gainComputerDb (over, c.rangeDb);
        }
    }
}

// Smooths the targets into the reductions, in place, and returns the slice's largest reduction.
template <int NumCh>
float smoothReductions (DeEsserEngine& e, int length, const BlockConstants& c, Slice& s, float maxGr) noexcept
{
    float gr[DeEsserEngine::maxChannels];
    for (int ch = 0; ch < NumCh; ++ch)
        gr[ch] = e.grSmoothed[ch];

    for (int i = 0; i < length; ++i)
    {
        for (int ch = 0; ch < NumCh; ++ch)
        {
            const float t = s.target[ch][i];
            gr[ch] += (t - gr[ch]) * (t > gr[ch] ? c.grAttack : c.grRelease);
            s.target[ch][i] = gr[ch];
            maxGr = std::max (gr[ch], maxGr);
        }
    }

    for (int ch = 0; ch < NumCh; ++ch)
        e.grSmoothed[ch] = gr[ch];

    return maxGr;
}

// Gains and the output of one channel over the slice; returns the running output peak.
float applyReduction (float* out, const float* gr, const float* d, const float* bandOut, const float* softOut,
                      int length, const BlockConstants& c, float peak) noexcept
{
    if (c.listen)
    {
        const float* heard = c.mode == DeEsserEngine::soft ? softOut : bandOut;
        for (int i = 0; i < length; ++i)
        {
            out[i] = heard[i];
            peak = std::max (std::abs (heard[i]), peak);
        }
        return peak;
    }

    const float mix = c.mix;

    if (c.mode == DeEsserEngine::wide)
    {
        for (int i = 0; i < length; ++i)
        {
            const float y = DeEsserEngine::reductionToGain (gr[i]) * d[i];
            const float mixed = d[i] + (y - d[i]) * mix;
            out[i] = mixed;
            peak = std::max (std::abs (mixed), peak);
        }
        return peak;
    }

    const float* band = c.mode == DeEsserEngine::soft ? softOut : bandOut;
    for (int i = 0; i < length; ++i)
    {
        const float y = d[i] + (DeEsserEngine::reductionToGain (gr[i]) - 1.0f) * band[i];
        const float mixed = d[i] + (y - d[i]) * mix;
        out[i] = mixed;
        peak = std::max (std::abs (mixed), peak);
    }
    return peak;
}

template <int NumCh>
void processSlice (DeEsserEngine& e, float* const* channels, int offset, int length, const BlockConstants& c, Slice& s,
                   float& outPeak, float& maxGr) noexcept
{
    runFiltersAndEnvelopes<NumCh> (e, channels, offset, length, c, s);

    for (int ch = 0; ch < NumCh; ++ch)
        computeTargets (s.target[ch], s.refLevel[ch], length, c);

    if constexpr (NumCh == 2)
    {
        if (c.link)
            for (int i = 0; i < length; ++i)
            {
                const float t = std::max (s.target[0][i], s.target[1][i]);
                s.target[0][i] = t;
                s.target[1][i] = t;
            }
    }

    maxGr = smoothReductions<NumCh> (e, length, c, s, maxGr);

    for (int ch = 0; ch < NumCh; ++ch)
        outPeak = applyReduction (channels[ch] + offset, s.target[ch], s.delayed[ch], s.bandOut[ch], s.softOut[ch],
                                  length, c, outPeak);
}
} // namespace

void DeEsserEngine::Svf::setCutoff (double cutoffHz, double rate, float damping) noexcept
{
    g = (float)std::tan (cutoffHz * juce::MathConstants<double>::pi / rate);
    k = damping;
    a1 = 1.0f / ((g + k) * g + 1.0f);
    a2 = a1 * g;
    a3 = a2 * g;
}

void DeEsserEngine::prepare (double newSampleRate, int channelCount)
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    numChannels = channelCount < 1 ? 1 : std::min (channelCount, maxChannels);
    lookaheadSamples = std::max (1, (int)std::round (newSampleRate * lookaheadSeconds));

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
    const int nCh = std::min (numOutputChannels, numChannels);

    if (nCh < 1 || numSamples < 1)
        return;

    updateFilters();
    const auto c = makeBlockConstants ((float)sampleRate.load (std::memory_order_relaxed), params);

    Slice s;
    float outPeak = blockOutPeak;
    float maxGr = blockMaxGr;

    for (int offset = 0; offset < numSamples; offset += sliceLength)
    {
        const int length = std::min (sliceLength, numSamples - offset);

        if (nCh == 2)
            processSlice<2> (*this, channels, offset, length, c, s, outPeak, maxGr);
        else
            processSlice<1> (*this, channels, offset, length, c, s, outPeak, maxGr);

        feedAnalysis (s.delayed[0], channels[0] + offset, length);
    }

    blockOutPeak = outPeak;
    blockMaxGr = maxGr;
    publishMeters();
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

void DeEsserEngine::publishMeters() noexcept
{
    inputPeak.store (blockInPeak);
    outputPeak.store (blockOutPeak);
    blockInPeak = 0.0f;
    blockOutPeak = 0.0f;

    gainReductionDb.store (grSmoothed[0]);

    // Raise only: the reader takes the value with an exchange against 0, so nothing raised in between is lost.
    float current = maxGainReductionDb.load();
    while (blockMaxGr > current && !maxGainReductionDb.compare_exchange_weak (current, blockMaxGr))
    {
    }

    blockMaxGr = 0.0f;
}
