/*
 * Drives and observes the X server by running command-line tools as child processes and parsing
 * what they print. Window lookups start from a fresh tree dump that xWindows turns into a flat
 * list, so an XWindow is a snapshot and may be outdated once windows move or close. Ids are
 * compared as text, which is why the handles and the focus are brought into the same 0x
 * hexadecimal form as the dump. Input goes out through xdotool, and captures pass through a file
 * on disk.
 */
#include "XScreen.h"

namespace xscreen
{
// A command that cannot start records a test failure and yields an empty string, which the parsers
// here treat as nothing found.
juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot run " << command.joinIntoString (" ");
        return {};
    }
    // Reading runs to the end of the output, so the wait after it only covers the process's exit.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (testloop::faultBoundMs);
    return output;
}

testing::AssertionResult toolsPresent()
{
    // `command` is built into the shell, hence the sh -c; it prints nothing for a tool it cannot
    // find.
    for (const auto* tool : {"xdotool", "xwininfo", "xprop", "import"})
        if (run ({"sh", "-c", juce::String ("command -v ") + tool}).isEmpty())
            return testing::AssertionFailure() << tool << " is missing (scripts/setup.sh installs it)";
    return testing::AssertionSuccess();
}

void deliverSome()
{
    // Stops as soon as the queue is empty; the bound of 1000 ends the loop when handling messages
    // keeps posting new ones.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

//==============================================================================
juce::String xId (void* nativeHandle)
{
    return "0x" + juce::String::toHexString ((juce::pointer_sized_int)nativeHandle);
}

juce::String xIdOf (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    return peer != nullptr ? xId (peer->getNativeHandle()) : juce::String();
}

std::vector<XWindow> xWindows()
{
    std::vector<XWindow> windows;
    // Indices rather than pointers, since the vector may reallocate as it grows.
    std::vector<std::pair<int, size_t>> open; // indentation and index of the windows that hold the current line
    for (const auto& line : juce::StringArray::fromLines (run ({"xwininfo", "-root", "-tree"})))
    {
        const auto text = line.trimStart();
        if (!text.startsWith ("0x") || text.contains ("(the root window)"))
            continue;
        const auto indent = line.length() - text.length();
        auto tokens = juce::StringArray::fromTokens (text, " ", "");
        tokens.removeEmptyStrings();
        if (tokens.size() < 4)
            continue;

        XWindow window;
        window.id = tokens[0];
        if (text.contains ("\""))
            window.name = text.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\":", false, false);
        // Fields are counted from the line's end because a quoted name may hold spaces. A line
        // ending in "120x80+4+6  +304+206" gives the area {304, 206, 120, 80}: the last field is
        // the place on the screen, the one before it is relative to the parent.
        auto position = juce::StringArray::fromTokens (tokens[tokens.size() - 1], "+", "");
        position.removeEmptyStrings();
        const auto size = tokens[tokens.size() - 2].upToFirstOccurrenceOf ("+", false, false);
        if (position.size() != 2 || !size.contains ("x"))
            continue;
        window.area = {position[0].getIntValue(), position[1].getIntValue(),
                       size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                       size.fromFirstOccurrenceOf ("x", false, false).getIntValue()};

        // Entries indented as deep or deeper cannot hold this line. With indents 5, 8, 5 the
        // second window gets the first as its parent, and the third pops both. The root's line is
        // skipped, so its direct children keep an empty parent.
        while (!open.empty() && open.back().first >= indent)
            open.pop_back();
        if (!open.empty())
        {
            window.parent = windows[open.back().second].id;
            windows[open.back().second].hasChildren = true;
        }
        open.emplace_back (indent, windows.size());
        windows.push_back (window);
    }
    return windows;
}

bool isViewable (const juce::String& id)
{
    // Viewable means that the window and all its ancestors are mapped; an id that no longer exists
    // prints no such state and gives false.
    return run ({"xwininfo", "-id", id}).contains ("Map State: IsViewable");
}

std::optional<XWindow> windowWithId (const juce::String& id)
{
    for (const auto& window : xWindows())
        if (window.id == id)
            return window;
    return std::nullopt;
}

bool exists (const juce::String& id)
{
    return windowWithId (id).has_value();
}

bool waitUntilGone (const juce::String& id)
{
    return waitUntil ([&] { return !exists (id); });
}

std::optional<XWindow> viewableWindowNamed (const juce::String& name)
{
    // The name is compared first, so only matching windows cost another child process.
    for (const auto& window : xWindows())
        if (window.name == name && isViewable (window.id))
            return window;
    return std::nullopt;
}

std::optional<XWindow> pluginView (juce::Component& hostWindow)
{
    const auto top = xIdOf (hostWindow);
    if (top.isEmpty())
        return std::nullopt;
    // One snapshot serves both the search and the climb through parents, so the ids looked up
    // belong to the same tree.
    const auto windows = xWindows();
    const auto below = [&] (const XWindow& window)
    {
        // Climbs from the window's parent, so the host's own window never counts as below itself;
        // the climb ends at an empty parent.
        for (auto parent = window.parent; parent.isNotEmpty();)
        {
            if (parent == top)
                return true;
            const auto holder =
                std::find_if (windows.begin(), windows.end(), [&] (const XWindow& w) { return w.id == parent; });
            parent = holder != windows.end() ? holder->parent : juce::String();
        }
        return false;
    };
    for (const auto& window : windows)
        if (!window.hasChildren && window.area == hostWindow.getScreenBounds() && below (window))
            return window;
    return std::nullopt;
}

juce::String inputFocus()
{
    // Without -f, xdotool names the top-level window holding the focus instead.
    const auto id = run ({"xdotool", "getwindowfocus", "-f"}).trim();
    if (id.isEmpty() || !id.containsOnly ("0123456789"))
        return {};
    // xdotool prints decimal: 4194307 becomes 0x400003, comparable with XWindow::id.
    return "0x" + juce::String::toHexString (id.getLargeIntValue());
}

//==============================================================================
void xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command ("xdotool");
    command.addArray (arguments);
    run (command);
}

void clickAt (juce::Point<int> screenPosition)
{
    xdotool ({"mousemove", juce::String (screenPosition.x), juce::String (screenPosition.y), "click", "1"});
}

void pressKey (const XWindow& window, const juce::String& key)
{
    xdotool ({"key", "--window", window.id, key});
}

//==============================================================================
juce::String desktopName()
{
    const auto check = run ({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    if (!check.contains ("window id # "))
        return "bare";
    // A window manager following the EWMH convention stores the id of a window of its own in this
    // root property, and that window carries its name.
    const auto manager = check.fromFirstOccurrenceOf ("window id # ", false, false).trim();
    const auto name = run ({"xprop", "-id", manager, "_NET_WM_NAME"})
                          .fromFirstOccurrenceOf ("\"", false, false)
                          .upToFirstOccurrenceOf ("\"", false, false)
                          .toLowerCase()
                          .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-_");
    // The name becomes a folder name, so it is reduced to safe characters: "Some WM 2" gives
    // "somewm2". If nothing is left, "managed" still tells it from "bare".
    return name.isNotEmpty() ? name : juce::String ("managed");
}

juce::File shotsFolder()
{
    // Static, so the child processes behind desktopName run once and all captures of a run share
    // one folder.
    static const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                   .getSiblingFile ("host_look_shots")
                                   .getChildFile (desktopName());
    return folder;
}

juce::Image captureScreen (const juce::String& name)
{
    shotsFolder().createDirectory();
    const auto file = shotsFolder().getChildFile (name + ".png");
    run ({"import", "-window", "root", file.getFullPathName()});
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace xscreen
