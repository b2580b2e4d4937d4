// A juce::String that the host's threads and the message thread may read and assign at the same time.
#pragma once

#include <juce_core/juce_core.h>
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
        }
        // The old text is released here, outside the lock.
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

    JUCE_DECLARE_NON_COPYABLE (LockedString)
};
