// The process's one holder of the kit's embedded typefaces and logo images, and the font and
// logo helpers built on it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zuna
{

// Made on first use, deleted when the framework's GUI shuts down (a later get makes a new one).
class SharedGfx : public juce::DeletedAtShutdown
{
public:
    ~SharedGfx() override;

    // Null only when called from inside the instance's own construction.
    static SharedGfx* get();

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr bold;
    juce::Image logo;      // filled by the header's first paint
    juce::Image logoLight; // recoloured copy of logo for the light theme

private:
    SharedGfx();

    friend struct juce::SingletonHolder<SharedGfx, juce::CriticalSection, false>;

    JUCE_DECLARE_NON_COPYABLE (SharedGfx)
};

juce::Typeface::Ptr getMediumTypeface();

// Weight 1 is medium, 2 and above bold, anything else regular.
juce::Font makeFont (float height, int weight);

// The maker's logo, decoded once and kept in the framework's image cache.
juce::Image loadLogoImage();

} // namespace zuna
