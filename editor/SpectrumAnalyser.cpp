// Spectrum analysis of the before/after feed: rings, windowed real FFT, smoothing and log-axis curves.
#include "editor/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float inverseFftSize = 0.00024414063f; // 1 / 4096
constexpr float inverseHannPower = 0.00390625f;  // 1 / 256: the Hann window halves the peak of an N/2 bin
constexpr float powerFloor = 1.0e-14f;           // -140 dB, and keeps log10 finite
constexpr float riseFactor = 0.7f;
constexpr float fallFactor = 0.22f;
constexpr float axisLowHz = 20.0f;
constexpr float axisRatio = 1000.0f; // three decades: 20 Hz .. 20 kHz

// Bin index of a (possibly infinite or NaN) fractional bin position, limited to 0 .. lastBin.
int toBinIndex (float position)
{
    if (!(position > 0.0f))
        return 0;
    if (position >= (float)SpectrumAnalyser::lastBin)
        return SpectrumAnalyser::lastBin;
    return (int)position;
}

// Interpolated between firstBin and its neighbour, or the largest value over firstBin .. endBin.
float valueAt (const std::vector<float>& spectrum, bool interpolate, int firstBin, int endBin, float frac)
{
    if (interpolate)
    {
        const int i1 = std::min (firstBin + 1, SpectrumAnalyser::lastBin);
        return (1.0f - frac) * spectrum[(size_t)firstBin] + frac * spectrum[(size_t)i1];
    }

    float largest = spectrum[(size_t)firstBin];
    for (int b = firstBin + 1; b <= endBin; ++b)
        largest = std::max (largest, spectrum[(size_t)b]);
    return largest;
}

float limitToScale (float value, float floorDb, float ceilingDb)
{
    return value < floorDb ? floorDb : std::min (value, ceilingDb);
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : fft (fftOrder), window ((size_t)fftSize), fftBuffer ((size_t)fftSize * 2, 0.0f),
      pullBefore ((size_t)pullSize, 0.0f), pullAfter ((size_t)pullSize, 0.0f),
      spectrumBefore ((size_t)numBins, initialDb), spectrumAfter ((size_t)numBins, initialDb),
      ringBefore ((size_t)fftSize, 0.0f), ringAfter ((size_t)fftSize, 0.0f)
{
    // Periodic Hann: divided by N, not N - 1, so consecutive windows tile.
    for (int i = 0; i < fftSize; ++i)
        window[(size_t)i] = 0.5f - std::cos ((float)i * twoPi * inverseFftSize) * 0.5f;
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

bool SpectrumAnalyser::pullFromFifo (AnalysisFifo& feed)
{
    const int count = feed.read (pullBefore.data(), pullAfter.data(), (int)pullBefore.size());
    if (count <= 0)
        return hasSpectrum;

    // Only the newest fftSize pairs survive in the rings; skipping the older ones leaves the same
    // ring contents and write position as copying them all would.
    const int first = std::max (0, count - fftSize);
    ringWritePos = (ringWritePos + first) & ringMask;
    for (int i = first; i < count; ++i)
    {
        ringBefore[(size_t)ringWritePos] = pullBefore[(size_t)i];
        ringAfter[(size_t)ringWritePos] = pullAfter[(size_t)i];
        ringWritePos = (ringWritePos + 1) & ringMask;
    }

    computeSpectrum (ringBefore.data(), spectrumBefore.data());
    computeSpectrum (ringAfter.data(), spectrumAfter.data());
    hasSpectrum = true;
    return true;
}

void SpectrumAnalyser::computeSpectrum (const float* ring, float* spectrumDb)
{
    for (int i = 0; i < fftSize; ++i)
        fftBuffer[(size_t)i] = ring[(ringWritePos + i) & ringMask] * window[(size_t)i];
    std::fill (fftBuffer.begin() + fftSize, fftBuffer.end(), 0.0f);

    fft.performRealOnlyForwardTransform (fftBuffer.data(), true);

    for (int b = 0; b < numBins; ++b)
    {
        const float re = fftBuffer[(size_t)(2 * b)];
        const float im = fftBuffer[(size_t)(2 * b + 1)];
        const float power = (re * re + im * im) * inverseFftSize * inverseHannPower + powerFloor;
        const float db = 10.0f * std::log10 (power);
        const float s = spectrumDb[b];
        spectrumDb[b] = s + (db - s) * (db > s ? riseFactor : fallFactor);
    }
}

void SpectrumAnalyser::buildDisplayCurves (float width, double sampleRate, float floorDb, float ceilingDb,
                                           std::vector<float>& curveBefore, std::vector<float>& curveAfter) const
{
    // 1 - trunc (-width / 2) is floor (width / 2) + 1 for width >= 0.
    const int count = std::max (0, 1 - (int)(width * -0.5f));
    curveBefore.assign ((size_t)count, floorDb);
    curveAfter.assign ((size_t)count, floorDb);

    // Without a positive width there is no axis to map onto; the curves stay at the floor.
    if (!(width > 0.0f))
        return;

    const float binHz = (float)sampleRate * inverseFftSize;

    for (int j = 0; j < count; ++j)
    {
        const float loBin = axisLowHz * std::pow (axisRatio, (float)std::max (2 * j - 1, 0) / width) / binHz;
        const float hiBin = axisLowHz * std::pow (axisRatio, (float)(2 * j + 1) / width) / binHz;

        const bool interpolate = hiBin - loBin < 1.0f;
        int firstBin = 0, endBin = 0;
        float position = 0.0f, frac = 0.0f;

        if (interpolate)
        {
            position = (loBin + hiBin) * 0.5f;
            position = position < 0.0f ? 0.0f : std::min (position, (float)lastBin);
            firstBin = toBinIndex (position);
            frac = position - (float)firstBin;
        }
        else
        {
            firstBin = toBinIndex (loBin);
            endBin = toBinIndex (std::ceil (hiBin));
        }

        const float before = valueAt (spectrumBefore, interpolate, firstBin, endBin, frac);
        const float after = valueAt (spectrumAfter, interpolate, firstBin, endBin, frac);
        curveBefore[(size_t)j] = limitToScale (before, floorDb, ceilingDb);
        curveAfter[(size_t)j] = limitToScale (after, floorDb, ceilingDb);
    }

    smoothDisplayCurve (curveBefore);
    smoothDisplayCurve (curveAfter);
}

void smoothDisplayCurve (std::vector<float>& curve)
{
    const size_t n = curve.size();
    if (n < 3)
        return;

    // Carrying the previous original value keeps the pass on old values without a copy.
    float previous = curve[0];
    for (size_t j = 1; j + 1 < n; ++j)
    {
        const float current = curve[j];
        curve[j] = 0.25f * previous + 0.5f * current + 0.25f * curve[j + 1];
        previous = current;
    }
}
