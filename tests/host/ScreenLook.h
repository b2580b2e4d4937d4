// How the plug-in's menus and dialogs look on the screen: their body and edge colours, compared with the looks the
// plug-in may paint them in, and the rows of text of a menu.
#pragma once

#include "XScreen.h"

#include <map>

namespace screenlook
{
inline const juce::Colour accent{0xFFFF5FA2};
inline const juce::Colour defaultMenuBody{0xFF323E44};
inline const juce::Colour defaultDialogBody{0xFF263238};
inline const juce::Colour darkBody{0xFF0B1018};
inline const juce::Colour lightBody{0xFFFFFFFF};

juce::Colour menuEdgeOver (juce::Colour body);
// Equal within what the screen's rendering changes.
bool near (juce::Colour a, juce::Colour b);
juce::String hex (juce::Colour c);

struct Look
{
    juce::Colour body, edge;
    std::map<juce::uint32, int> counts; // of every pixel's colour
    int pixels = 0;

    double shareOf (juce::Colour) const;
};

// A window's look on the screen: its body is the most common colour inside, its edge the most common colour of
// its outermost pixels.
Look lookOf (const juce::Image& screen, juce::Rectangle<int> area);

// A body and an edge the plug-in may paint a window with: the kit's in either theme, or the framework's own.
struct KnownLook
{
    juce::Colour body, edge;
};

// Shows a text field's selection: drawn in the accent over the field's fill, which is among the area's most common
// colours.
bool showsSelection (const Look& look);

extern const std::vector<KnownLook> menuLooks;
extern const std::vector<KnownLook> dialogLooks;

// Painted by the plug-in in one of those looks; a window not yet painted shows whatever was on the screen before.
bool painted (const Look& look, const std::vector<KnownLook>& known);

struct Shown
{
    xscreen::XWindow window;
    Look look;
    juce::uint32 seenAtMs = 0; // when the test first saw it painted (juce::Time::getMillisecondCounter)
};

// Waits until a window of that name is viewable and painted; the screen as last seen is saved as `shot`.
std::optional<Shown> waitForPainted (const juce::String& name, const juce::String& shot,
                                     const std::vector<KnownLook>& known);

// Two captures show the same in that area.
bool sameIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

// The rows of a menu's capture holding text, top to bottom, as ranges of screen rows; a separator's single row
// is no item.
std::vector<juce::Range<int>> textRows (const juce::Image& screen, const Shown& menu);

// The centre of a menu's last but one row of text on the screen, read from the capture that showed it painted.
std::optional<juce::Point<int>> lastButOneItem (const juce::String& shot, const Shown& menu);
} // namespace screenlook
