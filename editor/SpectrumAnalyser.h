// Turns the analysis feed into smoothed before/after magnitude spectra and into the two display curves
// drawn on the S-zone display's logarithmic frequency axis. Message thread only.
#pragma once

#include "engine/AnalysisFifo.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder; // 4096
    static constexpr int ringMask = fftSize - 1;
    static constexpr int numBins = fftSize / 2 + 1; // 0 .. 2048
    static constexpr int lastBin = numBins - 1;
    static constexpr int pullSize = AnalysisFifo::capacity; // one read empties the feed
    static constexpr float initialDb = -120.0f;

    SpectrumAnalyser();
    ~SpectrumAnalyser();

    // Drains the feed into the rings; recomputes both spectra when anything arrived. Returns hasSpectrum.
    bool pullFromFifo (AnalysisFifo& feed);

    // One windowed transform of a 4096-sample ring (oldest sample at ringWritePos) and rise/fall
    // smoothing of spectrumDb (numBins values) towards it.
    void computeSpectrum (const float* ring, float* spectrumDb);

    // Fills both curves with floor (width / 2) + 1 points, point j at x = 2j of a display `width` pixels
    // wide whose axis runs from 20 Hz to 20 kHz logarithmically.
    void buildDisplayCurves (float width, double sampleRate, float floorDb, float ceilingDb,
                             std::vector<float>& curveBefore, std::vector<float>& curveAfter) const;

    juce::dsp::FFT fft;
    std::vector<float> window;
    std::vector<float> fftBuffer;
    std::vector<float> pullBefore;
    std::vector<float> pullAfter;
    std::vector<float> spectrumBefore;
    std::vector<float> spectrumAfter;
    std::vector<float> ringBefore;
    std::vector<float> ringAfter;
    int ringWritePos = 0;
    bool hasSpectrum = false;

private:
    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyser)
};

// Three-point smoothing in place (0.25, 0.5, 0.25) from the values before the pass; ends are kept.
void smoothDisplayCurve (std::vector<float>& curve);
