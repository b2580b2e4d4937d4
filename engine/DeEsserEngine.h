// The de-essing DSP: band filters, band and reference detectors, the soft-knee gain computer, the per-channel
// smoothing of the reduction, the lookahead delay lines, and the meter values and analysis feed it publishes.
#pragma once

#include "engine/AnalysisFifo.h"
#include "engine/FastMath.h"

#include <atomic>
#include <vector>

class DeEsserEngine
{
public:
    // One block's view of the ten parameters, in engine units.
    struct Params
    {
        float freq = 7100.0f;
        float width = 0.9f;
        float amount = 0.58f;
        float rangeDb = 12.0f;
        float speed = 0.6f;
        float mix = 1.0f;
        int mode = 1;
        bool listen = false;
        bool autoThreshold = true;
        bool link = true;
    };

    // State-variable filter in the topology-preserving (trapezoidal) form.
    struct Svf
    {
        float g = 0.0f;
        float k = 1.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
        float a3 = 0.0f;
        float ic1eq = 0.0f;
        float ic2eq = 0.0f;
        float low = 0.0f;

        void setCutoff (double cutoffHz, double rate, float damping) noexcept;

        // Returns the band output k * bp, which has unity gain at the cut-off; the low-pass is left in `low`.
        float processSample (float x) noexcept
        {
            const float t = x - ic2eq;
            const float bp = a1 * ic1eq + a2 * t;
            const float lp = ic2eq + a2 * ic1eq + a3 * t;
            ic1eq = 2.0f * bp - ic1eq;
            ic2eq = 2.0f * lp - ic2eq;
            low = lp;
            return k * bp;
        }
    };

    enum Mode
    {
        wide = 0,
        split = 1,
        soft = 2
    };

    // Filter bank rows.
    enum Stage
    {
        detectorBand = 0,
        audioBand = 1,
        audioSoftBand = 2,
        detectorSoftBand = 3,
        referenceLowPass = 4,
        numStages = 5
    };

    static constexpr int maxChannels = 2;
    static constexpr int feedChunkSize = 256;
    static constexpr double lookaheadSeconds = 0.001;
    static constexpr int maxLookaheadSamples = 1 << 16;   // 1 ms at 65.5 MHz
    static constexpr float softBandDamping = 2.2222223f;  // 1 / 0.45
    static constexpr float referenceDamping = 1.4144272f; // 1 / 0.707
    static constexpr double referenceCutoffHz = 2500.0;
    static constexpr float powerFloor = 1e-12f;
    static constexpr float autoThresholdFloorDb = -62.0f;
    static constexpr float referenceOnlyPower = 4.0e-6f; // above -54 dB the band is judged against the reference alone
    static constexpr float autoThresholdQuietPower = 6.0e-7f; // below -62 dB the automatic threshold never reduces

    DeEsserEngine() = default;

    void prepare (double newSampleRate, int channelCount);
    void updateFilters() noexcept;
    void process (float* const* channels, int numOutputChannels, int numSamples) noexcept;
    // The host's bypass: the output is the input delayed by lookaheadSamples, through the same delay lines as
    // process, while the detection carries on, so that either call can follow the other without a jump. Nothing is
    // reduced: the meters show no reduction and the analysis feed carries the delayed input as both streams.
    void processBypassed (float* const* channels, int numOutputChannels, int numSamples) noexcept;

    // The per-sample level arithmetic, written once for a single float and for simd::Float4.

    // Soft knee of 6 dB with a slope of 0.8 (5:1), capped at rangeDb.
    template <typename F> static F gainComputerDb (F overDb, F rangeDb) noexcept
    {
        using namespace simd;
        const F a = overDb + splatAs (F{}, 3.0f);
        const F knee = (a * splatAs (F{}, 0.8f)) * a * splatAs (F{}, 1.0f / 12.0f); // a division costs a dozen products
        const F slope = overDb * splatAs (F{}, 0.8f);
        const F reduction = select (lessOrEqual (overDb, splatAs (F{}, -3.0f)), splatAs (F{}, 0.0f),
                                    select (lessThan (overDb, splatAs (F{}, 3.0f)), knee, slope));
        return min (rangeDb, reduction); // (reduction < rangeDb) ? reduction : rangeDb
    }

    // How far the band stands out with the automatic threshold: judged against the reference once the band is
    // loud enough, and never at all at or below -62 dB.
    template <typename F> static F autoThresholdOverDb (F bandDb, F refDb, F offsetDb) noexcept
    {
        using namespace simd;
        const F zero = splatAs (F{}, 0.0f), one = splatAs (F{}, 1.0f);
        F w = (bandDb - splatAs (F{}, autoThresholdFloorDb)) * splatAs (F{}, 0.125f);
        w = min (max (w, zero), one);
        return w * (bandDb - refDb - offsetDb) - (one - w) * splatAs (F{}, 20.0f);
    }

    // 10 * log10 (power + 1e-12).
    template <typename F> static F powerToDb (F power) noexcept
    {
        using namespace simd;
        return splatAs (F{}, 4.3429448190325175f) * fastmath::ln (power + splatAs (F{}, powerFloor));
    }

    // 10 * log10 ((bandPower + 1e-12) / (refPower + 1e-12)): the band's level over the reference's in one logarithm.
    template <typename F> static F powerRatioToDb (F bandPower, F refPower) noexcept
    {
        using namespace simd;
        const F floor = splatAs (F{}, powerFloor);
        return splatAs (F{}, 4.3429448190325175f) * fastmath::ln ((bandPower + floor) / (refPower + floor));
    }

    // Decibels::decibelsToGain (-reductionDb) with its default -100 dB floor.
    template <typename F> static F reductionToGain (F reductionDb) noexcept
    {
        using namespace simd;
        const F db = splatAs (F{}, 0.0f) - reductionDb;
        const F gain = fastmath::exp ((db * splatAs (F{}, 0.05f)) * splatAs (F{}, 2.302585093f));
        return select (lessThan (splatAs (F{}, -100.0f), db), gain, splatAs (F{}, 0.0f));
    }

    std::atomic<float> inputPeak{0.0f};
    std::atomic<float> outputPeak{0.0f};
    std::atomic<float> gainReductionDb{0.0f};
    std::atomic<float> maxGainReductionDb{0.0f};
    AnalysisFifo analysisFifo;
    float chunkBefore[feedChunkSize]{};
    float chunkAfter[feedChunkSize]{};
    int chunkPos = 0;
    Params params;
    std::atomic<double> sampleRate{48000.0}; // relaxed: the editor reads it while the audio thread runs
    int numChannels = 2;
    int lookaheadSamples = 48;
    int delayWritePos = 0;
    Svf filters[numStages][maxChannels];
    std::vector<float> delayLines[maxChannels];
    float bandEnv[maxChannels]{};
    float refEnv[maxChannels]{};
    float grSmoothed[maxChannels]{};
    float lastFreq = -1.0f;
    float lastWidth = -1.0f;
    float blockInPeak = 0.0f;
    float blockOutPeak = 0.0f;
    float blockMaxGr = 0.0f;

private:
    void run (float* const* channels, int numOutputChannels, int numSamples, bool bypassed) noexcept;
    void publishMeters (float reductionDb) noexcept;
    void feedAnalysis (const float* before, const float* after, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE (DeEsserEngine)
};

static_assert (std::atomic<float>::is_always_lock_free && std::atomic<double>::is_always_lock_free);
