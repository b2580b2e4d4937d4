// Rendering helpers of the display tests: paint a component into an image and compare pixels.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace screentest
{
inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)c.getWidth() * scale),
                       juce::roundToInt ((float)c.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paint (g);
    return image;
}

// Largest difference of the four channels.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return colourDistance (a, b) <= tolerance;
}

// Writes the image as a PNG into $ZUNA_RENDER_DIR when that is set, for looking at by eye.
inline void saveForInspection (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("ZUNA_RENDER_DIR", {});
    if (dir.isEmpty())
        return;
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace screentest
