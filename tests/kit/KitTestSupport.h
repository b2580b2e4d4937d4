// Helpers for the kit tests: a theme/accent guard so each test leaves the process-wide look state
// as it found it, and pixel probes on software-rendered images.
#pragma once

#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kittest
{

// Restores the theme flag and the accent pair when it goes out of scope.
struct LookStateGuard
{
    LookStateGuard() : light (zuna::lightTheme.load()), accents (zuna::accents()) {}
    ~LookStateGuard()
    {
        zuna::lightTheme.store (light);
        zuna::accents() = accents;
    }

    bool light;
    zuna::Accents accents;
};

inline const juce::Colour pluginMain{0xFFFF5FA2};
inline const juce::Colour pluginSecond{0xFFB46BFF};

// A transparent ARGB image of the given size, drawn into by `paint` with the software renderer.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Bounds of every pixel whose alpha exceeds `threshold`; empty when there is none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int threshold = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Largest difference of any channel (alpha included), for comparing a pixel with an expected colour.
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

inline int rgbDistance (juce::Colour a, juce::Colour b)
{
    return channelDistance (a.withAlpha ((juce::uint8)255), b.withAlpha ((juce::uint8)255));
}

} // namespace kittest
