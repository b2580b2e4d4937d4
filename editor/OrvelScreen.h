// The S-zone display: live before/after spectra on a 20 Hz .. 20 kHz log axis with the S-zone band, whose
// edges or whole body the mouse drags (one change gesture per drag), and the "S DETECTION" strip showing
// the gain reduction of the last 100 ticks. The editor's tick feeds it; nothing runs on a clock of its own.
#pragma once

#include "editor/SpectrumAnalyser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

class OrvelProcessor;

class OrvelScreen : public juce::Component
{
public:
    enum class DragMode : int32_t
    {
        none = 0,
        lowEdge = 1,
        highEdge = 2,
        wholeBand = 3
    };

    static constexpr float spectrumHeight = 236.0f;
    static constexpr float grabDistance = 9.0f;
    static constexpr float curveTopY = 18.0f;
    static constexpr float curveCeilingDb = -6.0f;
    static constexpr float curveFloorDb = -92.0f;
    static constexpr float minCentreHz = 2000.0f;
    static constexpr float maxCentreHz = 16000.0f;
    static constexpr float minWidthOct = 0.3f;
    static constexpr float maxWidthOct = 2.0f;
    static constexpr int historySize = 100;
    static constexpr float barActiveThresholdDb = 0.5f;
    static constexpr float minBarRangeDb = 1.0f;
    static constexpr float stripMargins = 26.0f;

    explicit OrvelScreen (OrvelProcessor& processor);
    ~OrvelScreen() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Per-tick update: drain the feed, rebuild the curves, store the reduction taken, repaint.
    void tick();
    // Stores one reduction (positive dB) in the history, overwriting the oldest entry. Does not repaint.
    void pushReduction (float reductionDb);

    // Which part of the band lies under x (y is not tested).
    DragMode bandPartAt (float x) const;
    // Turns two edges (either order) into a clamped centre and width and writes "freq" and "width".
    void setBandEdges (float lo, float hi);

    float xForFrequency (float hz) const;
    float frequencyForX (float x) const;
    static float dbToY (float db);

    // Current band edges in Hz from "freq" and "width".
    float bandLowHz() const;
    float bandHighHz() const;

    OrvelProcessor& processor;
    SpectrumAnalyser analyser;
    std::vector<float> curveBefore;
    std::vector<float> curveAfter;
    std::array<float, historySize> grHistory{};
    int32_t grHistoryWritePos = 0;
    DragMode dragMode = DragMode::none;
    float dragStartLow = 0.0f;
    float dragStartHigh = 0.0f;
    float dragStartX = 0.0f;

private:
    juce::Path buildCurvePath (const std::vector<float>& curve, bool closed) const;
    void drawLegendEntry (juce::Graphics& g, float& x, const juce::String& label, bool after) const;
    void drawVignette (juce::Graphics& g, float w, float h);
    void beginDragGestures();
    void endDragGestures();

    juce::Image vignette; // the dark theme's vignette at the device size it was last drawn at

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelScreen)
};
