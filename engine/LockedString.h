// A juce::String that the host's threads and the message thread may read and assign at the same time.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

// Each access copies the text under a small lock held only for that copy. The audio thread never touches it.
class LockedString
{
public:
    explicit LockedString (const juce::String& initialText) : text (initialText) {}

    juce::String get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return text;
    }

    void set (const juce::String& newText)
    {
        juce::String previous (newText);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            text.swapWith (previous);
            changes.fetch_add (1, std::memory_order_relaxed);
        }
        // The old text is released here, outside the lock.
    }

    // Goes up with every assignment. A reader that takes the count before the text never misses a change: a
    // count from before an assignment is followed by a text that may already be the new one, never the reverse.
    std::uint32_t getChangeCount() const
    {
        return changes.load (std::memory_order_acquire);
    }

    operator juce::String() const
    {
        return get();
    }

    LockedString& operator= (const juce::String& newText)
    {
        set (newText);
        return *this;
    }

    bool operator== (const juce::String& other) const
    {
        return get() == other;
    }

    bool operator!= (const juce::String& other) const
    {
        return get() != other;
    }

private:
    mutable std::mutex mutex;
    juce::String text;
    std::atomic<std::uint32_t> changes{0};

    JUCE_DECLARE_NON_COPYABLE (LockedString)
};
