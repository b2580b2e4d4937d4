// Lock-free hand-over of channel 0's before and after samples from the audio thread to the editor's analyser.
// One writer and one reader; the writer pushes whole chunks or drops them.
#pragma once

#include <juce_core/juce_core.h>
#include <vector>

class AnalysisFifo
{
public:
    static constexpr int capacity = 32768;

    AnalysisFifo();

    // Audio thread: writes all numSamples pairs, or none when they do not fit.
    void push (const float* beforeSamples, const float* afterSamples, int numSamples) noexcept;

    // Reader thread: copies up to maxSamples pending pairs, oldest first, and returns how many it copied.
    int read (float* beforeDest, float* afterDest, int maxSamples) noexcept;

    juce::AbstractFifo fifo{capacity};
    std::vector<float> before;
    std::vector<float> after;

private:
    JUCE_DECLARE_NON_COPYABLE (AnalysisFifo)
};
