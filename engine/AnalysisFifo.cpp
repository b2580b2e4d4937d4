// Writer and reader sides of the analysis feed.
#include "engine/AnalysisFifo.h"

#include <algorithm>
#include <cstring>

// Two parallel sample arrays share one index keeper, so a before sample and its after sample sit
// at the same position. push and read each reserve a range, copy it in one or two runs, then
// commit it.
AnalysisFifo::AnalysisFifo() : before ((size_t)capacity, 0.0f), after ((size_t)capacity, 0.0f) {}

void AnalysisFifo::push (const float* beforeSamples, const float* afterSamples, int numSamples) noexcept
{
    if (numSamples <= 0 || fifo.getFreeSpace() < numSamples)
        return;

    // A range that passes the end is split: 512 pairs starting at 32600 give 168 there and 344
    // from index 0.
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    std::memcpy (before.data() + start1, beforeSamples, sizeof (float) * (size_t)size1);
    std::memcpy (after.data() + start1, afterSamples, sizeof (float) * (size_t)size1);

    if (size2 > 0)
    {
        std::memcpy (before.data() + start2, beforeSamples + size1, sizeof (float) * (size_t)size2);
        std::memcpy (after.data() + start2, afterSamples + size1, sizeof (float) * (size_t)size2);
    }

    // Committed only after the copies, so the reader cannot see slots still being filled.
    fifo.finishedWrite (size1 + size2);
}

int AnalysisFifo::read (float* beforeDest, float* afterDest, int maxSamples) noexcept
{
    const int n = std::min (maxSamples, fifo.getNumReady());

    if (n <= 0)
        return 0;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (n, start1, size1, start2, size2);

    std::memcpy (beforeDest, before.data() + start1, sizeof (float) * (size_t)size1);
    std::memcpy (afterDest, after.data() + start1, sizeof (float) * (size_t)size1);

    if (size2 > 0)
    {
        std::memcpy (beforeDest + size1, before.data() + start2, sizeof (float) * (size_t)size2);
        std::memcpy (afterDest + size1, after.data() + start2, sizeof (float) * (size_t)size2);
    }

    // Frees the slots for the writer, so it must follow the last copy.
    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}
