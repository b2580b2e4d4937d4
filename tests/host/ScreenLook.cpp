/*
 * Judges from screenshots what a menu or dialog shows. lookOf reduces a window's area to colour
 * counts, a body colour and an edge colour, and painted compares those two with the known pairs.
 * waitForPainted repeats capture and comparison until they match, and its result feeds textRows
 * and lastButOneItem, which find a menu's items by their text so that a test can click one.
 */
#include "ScreenLook.h"

namespace screenlook
{
namespace
{
constexpr int tolerance = 3;
constexpr juce::uint8 selectionAlpha = 0x59;
// Fewer pixels than a selected character has; as many may match by chance at anti-aliased edges.
constexpr int selectionPixels = 50;

// On a tie the lowest ARGB value wins, as the map is ordered and max_element keeps the first. No
// counts give a transparent colour.
juce::Colour mostCommon (const std::map<juce::uint32, int>& counts)
{
    const auto top = std::max_element (counts.begin(), counts.end(),
                                       [] (const auto& a, const auto& b) { return a.second < b.second; });
    return top != counts.end() ? juce::Colour (top->first) : juce::Colour();
}
} // namespace

juce::Colour menuEdgeOver (juce::Colour body)
{
    return body.overlaidWith (accent.withAlpha (0.5f));
}

// Compares channel by channel and ignores alpha: 100 and 103 match, 100 and 104 do not.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::String hex (juce::Colour c)
{
    return "0x" + c.toDisplayString (false);
}

// Adds up all the shades near the colour, so 200 matching pixels of 800 give 0.25. An empty look
// gives 0 rather than a division by zero.
double Look::shareOf (juce::Colour colour) const
{
    int count = 0;
    for (const auto& [argb, n] : counts)
        if (near (juce::Colour (argb), colour))
            count += n;
    return pixels > 0 ? (double)count / pixels : 0.0;
}

Look lookOf (const juce::Image& screen, juce::Rectangle<int> area)
{
    Look look;
    std::map<juce::uint32, int> ring, inside;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Forced opaque, so that the alpha of the capture does not split one colour into
            // several keys.
            const auto argb = screen.getPixelAt (x, y).withAlpha ((juce::uint8)255).getARGB();
            ++look.counts[argb];
            ++look.pixels;
            const bool outermost =
                x == area.getX() || y == area.getY() || x == area.getRight() - 1 || y == area.getBottom() - 1;
            // In a 100 by 50 window the ring is 296 pixels and the inside 94 by 44. The pixels
            // between count towards the totals but towards neither body nor edge, which keeps a
            // blended border out of both.
            if (outermost)
                ++ring[argb];
            else if (area.reduced (3).contains (x, y))
                ++inside[argb];
        }
    look.body = mostCommon (inside);
    look.edge = mostCommon (ring);
    return look;
}

// Takes the four most common colours as possible backgrounds, works out how each would look
// beneath a selection and searches for enough pixels of that colour.
bool showsSelection (const Look& look)
{
    std::vector<std::pair<juce::uint32, int>> common (look.counts.begin(), look.counts.end());
    std::sort (common.begin(), common.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    // The minimum keeps resize from adding made-up entries when there are fewer than four colours.
    common.resize (std::min<size_t> (common.size(), 4));
    for (const auto& [fill, n] : common)
    {
        // The accent outline: over it, a selection would not show.
        if (near (juce::Colour (fill), accent))
            continue;
        // 0x59 is 89 of 255, about 35 percent: a channel at 0 under an accent channel at 255 comes
        // out near 89.
        const auto selected = juce::Colour (fill).overlaidWith (accent.withAlpha (selectionAlpha));
        int count = 0;
        for (const auto& [argb, m] : look.counts)
            if (near (juce::Colour (argb), selected))
                count += m;
        if (count >= selectionPixels)
            return true;
    }
    return false;
}

// An exact comparison without the tolerance of near; an empty area counts as the same.
bool sameIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

const std::vector<KnownLook> menuLooks{
    {darkBody, menuEdgeOver (darkBody)},
    {lightBody, menuEdgeOver (lightBody)},
    {defaultMenuBody, defaultMenuBody.overlaidWith (juce::Colours::white.withAlpha (0.6f))}};
const std::vector<KnownLook> dialogLooks{
    {darkBody, accent}, {lightBody, accent}, {defaultDialogBody, juce::Colour (0xFF8E989B)}};

// Body and edge must match within the same pair; one theme's body with another's edge is not
// enough.
bool painted (const Look& look, const std::vector<KnownLook>& known)
{
    return std::any_of (known.begin(), known.end(),
                        [&] (const KnownLook& k) { return near (look.body, k.body) && near (look.edge, k.edge); });
}

std::optional<Shown> waitForPainted (const juce::String& name, const juce::String& shot,
                                     const std::vector<KnownLook>& known)
{
    // Keeps the latest capture even if its colours are wrong, so the failure text can tell a badly
    // painted window from one that never appeared.
    std::optional<Shown> seen;
    const auto shown = [&]
    {
        const auto window = xscreen::viewableWindowNamed (name);
        if (!window)
            return false;
        seen = Shown{*window, lookOf (xscreen::captureScreen (shot), window->area)};
        // Taken after the capture, so the window was on the screen by this time at the latest.
        seen->seenAtMs = juce::Time::getMillisecondCounter();
        return painted (seen->look, known);
    };
    if (xscreen::waitUntil (shown))
        return seen;
    if (seen)
        ADD_FAILURE() << "\"" << name << "\" at " << seen->window.area.toString() << " shows body "
                      << hex (seen->look.body) << ", edge " << hex (seen->look.edge) << " (" << shot << ".png)";
    else
        ADD_FAILURE() << "no viewable window \"" << name << "\"";
    return std::nullopt;
}

std::vector<juce::Range<int>> textRows (const juce::Image& screen, const Shown& menu)
{
    const auto area = menu.window.area.reduced (3);
    const auto body = menu.look.body;
    const auto holdsText = [&] (int y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = screen.getPixelAt (x, y);
            // The three channel differences are summed, so faint shading of up to 60 in total
            // still passes as background.
            if (std::abs (c.getRed() - body.getRed()) + std::abs (c.getGreen() - body.getGreen()) +
                    std::abs (c.getBlue() - body.getBlue()) >
                60)
                return true;
        }
        return false;
    };
    std::vector<juce::Range<int>> rows;
    std::optional<int> start;
    // Runs one step past the last row, where `text` is false, to close a run that reaches the
    // bottom.
    for (int y = area.getY(); y <= area.getBottom(); ++y)
    {
        const bool text = y < area.getBottom() && holdsText (y);
        if (text && !start)
            start = y;
        if (!text && start)
        {
            // Drops runs of one or two pixel rows, which are too thin for text.
            if (y - *start > 2)
                rows.emplace_back (*start, y);
            start.reset();
        }
    }
    return rows;
}

std::optional<juce::Point<int>> lastButOneItem (const juce::String& shot, const Shown& menu)
{
    // Reads the saved picture back, so `shot` must name the capture that `menu` came from.
    const auto screen = juce::ImageFileFormat::loadFrom (xscreen::shotsFolder().getChildFile (shot + ".png"));
    const auto rows = textRows (screen, menu);
    if (rows.size() < 2)
        return std::nullopt;
    const auto row = rows[rows.size() - 2];
    // A text row from 10 to 24 gives a y of 17, level with the middle of the item.
    return juce::Point<int> (menu.window.area.getCentreX(), row.getStart() + row.getLength() / 2);
}
} // namespace screenlook
