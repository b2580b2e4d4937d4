// A plain, sample-by-sample de-esser written straight from the algorithm's steps, with the standard maths
// functions. The engine's output is checked against it; it is slow on purpose and shares no code with the engine.
#pragma once

#include "engine/DeEsserEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Detection runs on the incoming sample while the gain is applied to the sample from one lookahead
// earlier, so the reduction can begin before the sound it is meant for. Call prepare before
// process, since the delay lines are empty until then, and set params before each block.
class ReferenceDeEsser
{
public:
    // A state-variable filter with trapezoidal integrators. One tick returns the band-pass, scaled
    // by k to a gain of one at its centre, and leaves the low-pass in low.
    struct Filter
    {
        float g = 0.0f, k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, ic1eq = 0.0f, ic2eq = 0.0f, low = 0.0f;

        void set (double hz, double fs, float damping)
        {
            const auto newG = (float)std::tan (hz * 3.14159265358979323846 / fs);
            // Each state holds its integrator's output plus g times that integrator's input.
            // Changing g alone would make the outputs jump, so the g part is rescaled. With g
            // going from 0.5 to 1, low 0.2 and band-pass 0.4, ic2eq goes from 0.4 to 0.6, which is
            // 0.2 + 1 * 0.4.
            if (g > 0.0f && newG != g && (ic1eq != 0.0f || ic2eq != 0.0f))
            {
                const double ratio = (double)newG / (double)g;
                // Recovers the last band-pass output from ic2eq, so it must be computed before
                // ic2eq changes.
                const double bp = ((double)ic2eq - (double)low) / (double)g;
                ic1eq = (float)(bp + ratio * ((double)ic1eq - bp));
                ic2eq = (float)((double)low + ratio * ((double)ic2eq - (double)low));
            }
            // The output is k times the band-pass, so a larger k would make the stored signal
            // louder at once. Scaling the states down by the same factor prevents that. This needs
            // the old k, which is replaced only below.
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

        float tick (float x)
        {
            const float t = x - ic2eq;
            const float bp = a1 * ic1eq + a2 * t;
            const float lp = ic2eq + a2 * ic1eq + a3 * t;
            // Both states are updated only after bp and lp have been computed from the old ones.
            ic1eq = 2.0f * bp - ic1eq;
            ic2eq = 2.0f * lp - ic2eq;
            low = lp;
            return k * bp;
        }
    };

    DeEsserEngine::Params params;
    double fs = 48000.0;
    int numChannels = 2;
    int lookahead = 48;
    int pos = 0;
    Filter f[5][2];
    // One circular buffer per channel, lookahead samples long, with pos shared by both.
    std::vector<float> line[2];
    float bandEnv[2]{}, refEnv[2]{}, gr[2]{};
    float lastFreq = -1.0f, lastWidth = -1.0f;

    // What the last block published, and every (before, after) pair of channel 0 so far.
    float inPeak = 0.0f, outPeak = 0.0f, grNow = 0.0f, maxGr = 0.0f;
    std::vector<float> feedBefore, feedAfter;
    bool recordFeed = true;

    void prepare (double rate, int channels)
    {
        fs = rate;
        numChannels = channels < 1 ? 1 : std::min (channels, 2);
        // One millisecond, at least one sample, because pos is taken modulo this length.
        lookahead = std::max (1, (int)std::round (rate * 0.001));
        for (auto& l : line)
            l.assign ((size_t)lookahead, 0.0f);
        // Zero states also make the next set skip its rescaling, so a g left from an earlier rate
        // does no harm.
        for (auto& stage : f)
            for (auto& filter : stage)
                filter.ic1eq = filter.ic2eq = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            bandEnv[ch] = refEnv[ch] = gr[ch] = 0.0f;
        pos = 0;
        // No real frequency is negative, so the next block designs the filters anew, as a changed
        // sample rate requires.
        lastFreq = -1.0f;
    }

    void process (float* const* channels, int numOutputChannels, int numSamples)
    {
        const int nCh = std::min (numOutputChannels, numChannels);
        // Returns before the meters are written, so an empty block leaves the previous values in
        // place.
        if (nCh < 1 || numSamples < 1)
            return;

        if (!(params.freq == lastFreq && params.width == lastWidth))
        {
            lastFreq = params.freq;
            lastWidth = params.width;
            // The width is in octaves around freq. For 8000 Hz and 2 octaves the edges are 4000
            // and 16000, the centre is 8000 and q is 0.75 * 8000 / 12000 = 0.5. The lower limit of
            // 1 Hz on the difference avoids a division by zero at zero width.
            const float lower = params.freq / std::pow (2.0f, params.width * 0.5f);
            const float upper = std::pow (2.0f, params.width * 0.5f) * params.freq;
            const float centre = std::sqrt (lower * upper);
            float q = 0.75f * centre / std::max (upper - lower, 1.0f);
            q = q < 0.3f ? 0.3f : std::min (q, 6.0f);
            // The tangent in set grows without bound towards half the sample rate, so the
            // frequency stops at 0.45 of it.
            auto limit = [this] (double hz) { return hz < 20.0 ? 20.0 : std::min (hz, 0.45 * fs); };
            for (int ch = 0; ch < 2; ++ch)
            {
                // Stages 0 and 3 detect on the incoming signal, 1 and 2 filter the delayed signal
                // for the output, and 4 supplies the low-pass reference. Detector and output
                // filters share settings but not state, because they hear different moments.
                f[0][ch].set (limit (centre), fs, 1.0f / q);
                f[1][ch].set (limit (centre), fs, 1.0f / q);
                f[2][ch].set (limit (std::min (1.25f * centre, (float)(0.4 * fs))), fs, 2.2222223f);
                f[3][ch].set (limit (std::min (1.25f * centre, (float)(0.4 * fs))), fs, 2.2222223f);
                f[4][ch].set (std::min (0.45 * fs, 2500.0), fs, 1.4144272f);
            }
        }

        const float rate = (float)fs;
        // One-pole smoothing that covers about 63 % of a step in the given time. At 48 kHz, 0.0003
        // s is 14.4 samples and the coefficient about 0.067.
        auto coeff = [rate] (float seconds) { return 1.0f - std::exp (-1.0f / (rate * seconds)); };
        const float bandAtt = coeff (0.0003f), bandRel = coeff (0.008f);
        const float refAtt = coeff (0.0008f), refRel = coeff (0.08f);
        // The release goes from 100 ms at speed 0 to 10 ms at speed 1.
        const float grAtt = coeff (0.0006f), grRel = coeff ((1.0f - params.speed) * 0.09f + 0.01f);
        // A higher amount lowers both thresholds: 0.5 gives an offset of -9 dB and a fixed
        // threshold of -30 dB.
        const float offset = 2.0f - 22.0f * params.amount;
        const float fixedThreshold = -10.0f - 40.0f * params.amount;

        float blockIn = 0.0f, blockOut = 0.0f, blockMaxGr = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            float x[2] = {}, target[2] = {};

            for (int ch = 0; ch < nCh; ++ch)
            {
                x[ch] = channels[ch][i];
                blockIn = std::max (std::abs (x[ch]), blockIn);
                const float band = params.mode == 2 ? f[3][ch].tick (x[ch]) : f[0][ch].tick (x[ch]);
                const float bandPower = band * band;
                // Called for the low-pass it leaves in low; the returned band-pass is not used.
                f[4][ch].tick (x[ch]);
                const float refPower = f[4][ch].low * f[4][ch].low;
                bandEnv[ch] += (bandPower - bandEnv[ch]) * (bandPower > bandEnv[ch] ? bandAtt : bandRel);
                refEnv[ch] += (refPower - refEnv[ch]) * (refPower > refEnv[ch] ? refAtt : refRel);
                // The added 1e-12 keeps the logarithm finite, so silence reads as -120 dB.
                const float bandDb = 10.0f * std::log10 (bandEnv[ch] + 1e-12f);

                float over;
                if (params.autoThreshold)
                {
                    const float refDb = 10.0f * std::log10 (refEnv[ch] + 1e-12f);
                    // Fades the automatic threshold out for quiet bands. At -62 dB and below w is
                    // 0 and over is -20, which gives no reduction; from -54 dB up the level
                    // difference counts in full.
                    const float w = std::clamp ((bandDb + 62.0f) * 0.125f, 0.0f, 1.0f);
                    over = w * (bandDb - refDb - offset) - (1.0f - w) * 20.0f;
                }
                else
                {
                    over = bandDb - fixedThreshold;
                }

                float reduction = 0.0f;
                // A quadratic knee 6 dB wide joins zero to a slope of 0.8. At 0 over it gives 0.6
                // dB, and at 3 over it gives 2.4 dB, the same as the straight line, so the curve
                // has no step.
                if (over <= -3.0f)
                    reduction = 0.0f;
                else if (over < 3.0f)
                    reduction = ((over + 3.0f) * 0.8f) * (over + 3.0f) / 12.0f;
                else
                    reduction = over * 0.8f;
                target[ch] = std::min (params.rangeDb, reduction);
            }

            // Linked channels both take the larger target, so the stereo balance does not shift.
            if (params.link && nCh >= 2)
                target[0] = target[1] = std::max (target[0], target[1]);

            float sampleMax = 0.0f;
            for (int ch = 0; ch < nCh; ++ch)
            {
                gr[ch] += (target[ch] - gr[ch]) * (target[ch] > gr[ch] ? grAtt : grRel);
                sampleMax = std::max (gr[ch], sampleMax);
                // The slot holds the sample from lookahead steps ago and must be read before the
                // new one overwrites it.
                const float d = line[ch][(size_t)pos];
                line[ch][(size_t)pos] = x[ch];
                const float gain = -gr[ch] > -100.0f ? std::pow (10.0f, -gr[ch] * 0.05f) : 0.0f;
                // Both output filters run on every sample whatever the mode, so their states stay
                // current.
                const float bandOut = f[1][ch].tick (d);
                const float softOut = f[2][ch].tick (d);

                float y;
                // Listening outputs the filtered band alone, with neither gain nor mix applied.
                if (params.listen)
                    y = params.mode == 2 ? softOut : bandOut;
                else
                {
                    // Mode 0 scales the whole signal. The other two add (gain - 1) times the band,
                    // which takes away only the reduced share and returns d unchanged at a gain of
                    // one.
                    if (params.mode == 0)
                        y = gain * d;
                    else if (params.mode == 2)
                        y = d + (gain - 1.0f) * softOut;
                    else
                        y = d + (gain - 1.0f) * bandOut;
                    // The dry side is the delayed sample, so both sides of the mix are aligned in
                    // time.
                    y = d + (y - d) * params.mix;
                }

                channels[ch][i] = y;
                blockOut = std::max (std::abs (y), blockOut);
                if (ch == 0 && recordFeed)
                {
                    feedBefore.push_back (d);
                    feedAfter.push_back (y);
                }
            }

            // Advances once per sample, after all channels have used the slot.
            pos = (pos + 1) % lookahead;
            blockMaxGr = std::max (sampleMax, blockMaxGr);
        }

        inPeak = blockIn;
        outPeak = blockOut;
        // Reports channel 0 at the end of the block, whereas maxGr keeps the largest reduction of
        // either channel over all blocks.
        grNow = gr[0];
        maxGr = std::max (maxGr, blockMaxGr);
    }
};
