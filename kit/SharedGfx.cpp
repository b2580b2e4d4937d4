// Typefaces from the embedded Poppins files, the kit's fonts and the cached logo.
#include "SharedGfx.h"

#include "BinaryData.h"
#include "JuceCompat.h"

namespace zuna
{

namespace
{
// The critical section keeps two threads from each creating an instance on first use, and the
// false argument permits a new one after the old has been deleted.
juce::SingletonHolder<SharedGfx, juce::CriticalSection, false> sharedGfxHolder;

juce::Typeface::Ptr typefaceFrom (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}
} // namespace

SharedGfx::SharedGfx()
    : regular (typefaceFrom (BinaryData::PoppinsRegular_ttf, BinaryData::PoppinsRegular_ttfSize)),
      medium (typefaceFrom (BinaryData::PoppinsMedium_ttf, BinaryData::PoppinsMedium_ttfSize)),
      bold (typefaceFrom (BinaryData::PoppinsBold_ttf, BinaryData::PoppinsBold_ttfSize))
{
}

// Makes the holder forget this instance, so that a later get() creates a new one and does not
// return a dangling pointer.
SharedGfx::~SharedGfx()
{
    sharedGfxHolder.clear (this);
}

SharedGfx* SharedGfx::get()
{
    return sharedGfxHolder.get();
}

juce::Typeface::Ptr getMediumTypeface()
{
    return SharedGfx::get()->medium;
}

// Fetches the shared instance on each call and keeps no pointer to it, since the instance can be
// deleted at shutdown and made again.
juce::Font makeFont (float height, int weight)
{
    auto* gfx = SharedGfx::get();
    const auto& typeface = weight >= 2 ? gfx->bold : (weight == 1 ? gfx->medium : gfx->regular);
    return compat::fontFromTypeface (typeface, height);
}

juce::Image loadLogoImage()
{
    return juce::ImageCache::getFromMemory (BinaryData::quenwick_logo_png, BinaryData::quenwick_logo_pngSize);
}

} // namespace zuna
