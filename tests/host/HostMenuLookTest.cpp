// The plug-in's preset menu, editor menu and save dialog as a host shows them, in each theme: opened with real
// input through the X server, read back from the screen. The plug-in's components live in its own copy of the
// framework, so all the test sees of them are X windows and pixels. Runs on a display of its own (host_look); the
// screens it read are kept in host_look_shots/ beside the test binary.
#include "HostFixture.h"

#include <map>
#include <optional>

namespace
{
const juce::Colour accent{0xFFFF5FA2};
const juce::Colour defaultMenuBody{0xFF323E44};
const juce::Colour defaultDialogBody{0xFF263238};
const juce::Colour darkBody{0xFF0B1018};
const juce::Colour lightBody{0xFFFFFFFF};
// Unlike anything in either theme.
const juce::Colour coverColour{0xFF00FF00};
constexpr int tolerance = 3;

juce::Colour menuEdgeOver (juce::Colour body)
{
    return body.overlaidWith (accent.withAlpha (0.5f));
}

bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::String hex (juce::Colour c)
{
    return "0x" + c.toDisplayString (false);
}

// Runs a command to its end; its standard output.
juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot run " << command.joinIntoString (" ");
        return {};
    }
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (testloop::faultBoundMs);
    return output;
}

// Delivers what the host and the plug-in have posted, within a bound, between two looks at the screen (each of
// which takes a child process).
void deliverSome()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

template <typename Condition> bool waitUntil (Condition&& done)
{
    return testloop::pumpUntil (
        [&]
        {
            deliverSome();
            return done();
        });
}

//==============================================================================
// One X window of `xwininfo -root -tree`: the framework names a top-level window after its component (a popup
// menu's window is "menu", an alert window's is its title); the host's own windows and the plug-in's view have none.
struct XWindow
{
    juce::String id, name, parent;
    juce::Rectangle<int> area; // on the screen
    bool hasChildren = false;
};

juce::String xId (void* nativeHandle)
{
    return "0x" + juce::String::toHexString ((juce::pointer_sized_int)nativeHandle);
}

std::vector<XWindow> xWindows()
{
    std::vector<XWindow> windows;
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
        auto position = juce::StringArray::fromTokens (tokens[tokens.size() - 1], "+", "");
        position.removeEmptyStrings();
        const auto size = tokens[tokens.size() - 2].upToFirstOccurrenceOf ("+", false, false);
        if (position.size() != 2 || !size.contains ("x"))
            continue;
        window.area = {position[0].getIntValue(), position[1].getIntValue(),
                       size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                       size.fromFirstOccurrenceOf ("x", false, false).getIntValue()};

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
    return run ({"xwininfo", "-id", id}).contains ("Map State: IsViewable");
}

bool exists (const juce::String& id)
{
    const auto windows = xWindows();
    return std::any_of (windows.begin(), windows.end(), [&] (const XWindow& w) { return w.id == id; });
}

std::optional<XWindow> viewableWindowNamed (const juce::String& name)
{
    for (const auto& window : xWindows())
        if (window.name == name && isViewable (window.id))
            return window;
    return std::nullopt;
}

// The plug-in's view inside the host's window: a window without children below the host's, as large as it.
std::optional<XWindow> pluginView (juce::Component& hostWindow)
{
    auto* peer = hostWindow.getPeer();
    if (peer == nullptr)
        return std::nullopt;
    const auto windows = xWindows();
    const auto below = [&] (const XWindow& window)
    {
        const auto top = xId (peer->getNativeHandle());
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
juce::File shotsFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("host_look_shots");
}

// The whole screen, saved as a PNG under `name` and read back.
juce::Image captureScreen (const juce::String& name)
{
    shotsFolder().createDirectory();
    const auto file = shotsFolder().getChildFile (name + ".png");
    run ({"import", "-window", "root", file.getFullPathName()});
    return juce::ImageFileFormat::loadFrom (file);
}

struct Look
{
    juce::Colour body, edge;
    std::map<juce::uint32, int> counts; // of every pixel's colour
    int pixels = 0;

    double shareOf (juce::Colour) const;
};

double Look::shareOf (juce::Colour colour) const
{
    int count = 0;
    for (const auto& [argb, n] : counts)
        if (near (juce::Colour (argb), colour))
            count += n;
    return pixels > 0 ? (double)count / pixels : 0.0;
}

juce::Colour mostCommon (const std::map<juce::uint32, int>& counts)
{
    const auto top = std::max_element (counts.begin(), counts.end(),
                                       [] (const auto& a, const auto& b) { return a.second < b.second; });
    return top != counts.end() ? juce::Colour (top->first) : juce::Colour();
}

// A window's look on the screen: its body is the most common colour inside, its edge the most common colour of
// its outermost pixels.
Look lookOf (const juce::Image& screen, juce::Rectangle<int> area)
{
    Look look;
    std::map<juce::uint32, int> ring, inside;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto argb = screen.getPixelAt (x, y).withAlpha ((juce::uint8)255).getARGB();
            ++look.counts[argb];
            ++look.pixels;
            const bool outermost =
                x == area.getX() || y == area.getY() || x == area.getRight() - 1 || y == area.getBottom() - 1;
            if (outermost)
                ++ring[argb];
            else if (area.reduced (3).contains (x, y))
                ++inside[argb];
        }
    look.body = mostCommon (inside);
    look.edge = mostCommon (ring);
    return look;
}

// A body and an edge the plug-in may paint a window with: the kit's in either theme, or the framework's own.
struct KnownLook
{
    juce::Colour body, edge;
};

const std::vector<KnownLook> menuLooks{
    {darkBody, menuEdgeOver (darkBody)},
    {lightBody, menuEdgeOver (lightBody)},
    {defaultMenuBody, defaultMenuBody.overlaidWith (juce::Colours::white.withAlpha (0.6f))}};
const std::vector<KnownLook> dialogLooks{
    {darkBody, accent}, {lightBody, accent}, {defaultDialogBody, juce::Colour (0xFF8E989B)}};

// Painted by the plug-in in one of those looks; a window not yet painted shows whatever was on the screen before.
bool painted (const Look& look, const std::vector<KnownLook>& known)
{
    return std::any_of (known.begin(), known.end(),
                        [&] (const KnownLook& k) { return near (look.body, k.body) && near (look.edge, k.edge); });
}

struct Shown
{
    XWindow window;
    Look look;
};

// Waits until a window of that name is viewable and painted; the screen as last seen is saved as `shot`.
std::optional<Shown> waitForPainted (const juce::String& name, const juce::String& shot,
                                     const std::vector<KnownLook>& known)
{
    std::optional<Shown> seen;
    const auto shown = [&]
    {
        const auto window = viewableWindowNamed (name);
        if (!window)
            return false;
        seen = Shown{*window, lookOf (captureScreen (shot), window->area)};
        return painted (seen->look, known);
    };
    if (waitUntil (shown))
        return seen;
    if (seen)
        ADD_FAILURE() << "\"" << name << "\" at " << seen->window.area.toString() << " shows body "
                      << hex (seen->look.body) << ", edge " << hex (seen->look.edge) << " (" << shot << ".png)";
    else
        ADD_FAILURE() << "no viewable window \"" << name << "\"";
    return std::nullopt;
}

bool waitUntilGone (const juce::String& id)
{
    return waitUntil ([&] { return !exists (id); });
}

// The rows of a menu's capture holding text, top to bottom, as ranges of screen rows; a separator's single row
// is no item.
std::vector<juce::Range<int>> textRows (const juce::Image& screen, const Shown& menu)
{
    const auto area = menu.window.area.reduced (3);
    const auto body = menu.look.body;
    const auto holdsText = [&] (int y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = screen.getPixelAt (x, y);
            if (std::abs (c.getRed() - body.getRed()) + std::abs (c.getGreen() - body.getGreen()) +
                    std::abs (c.getBlue() - body.getBlue()) >
                60)
                return true;
        }
        return false;
    };
    std::vector<juce::Range<int>> rows;
    std::optional<int> start;
    for (int y = area.getY(); y <= area.getBottom(); ++y)
    {
        const bool text = y < area.getBottom() && holdsText (y);
        if (text && !start)
            start = y;
        if (!text && start)
        {
            if (y - *start > 2)
                rows.emplace_back (*start, y);
            start.reset();
        }
    }
    return rows;
}

//==============================================================================
struct ThemeCase
{
    const char* theme;
    juce::Colour body;
};

void PrintTo (const ThemeCase& c, std::ostream* os)
{
    *os << c.theme;
}

class HostMenuLook : public HostFixture, public testing::WithParamInterface<ThemeCase>
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        for (const auto* tool : {"xdotool", "xwininfo", "import"})
            ASSERT_TRUE (run ({"sh", "-c", juce::String ("command -v ") + tool}).isNotEmpty())
                << tool << " is missing (scripts/setup.sh installs it)";
        presetsFolder().deleteRecursively();
        // At the default width the editor draws at its design scale, one design unit to a pixel.
        documents().getChildFile ("Pelmora/ZUNA/window_ZUNA-ORVEL.txt").deleteFile();
        themeFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (themeFile().replaceWithText (GetParam().theme));
    }

    static juce::File documents()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }
    static juce::File themeFile()
    {
        return documents().getChildFile ("Pelmora/ZUNA/theme.txt");
    }
    static juce::File presetsFolder()
    {
        return documents().getChildFile ("Pelmora/ZUNA-ORVEL/Presets");
    }

    juce::String shot (const char* what) const
    {
        return juce::String (GetParam().theme) + "-" + what;
    }

    // The host's window for the plug-in's view, on the desktop, once the plug-in's view in it is viewable.
    std::unique_ptr<juce::AudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            return nullptr;
        }
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        const auto shown = waitUntil (
            [&]
            {
                const auto view = pluginView (*editor);
                return view && isViewable (view->id);
            });
        if (!shown)
        {
            ADD_FAILURE() << "the plug-in's view is not shown in the host's window";
            return nullptr;
        }
        return editor;
    }

    // A header control's centre on the screen, from its place in design units.
    static juce::Point<int> onScreen (juce::Component& editor, juce::Rectangle<int> designArea)
    {
        const auto scale = editor.getWidth() / 1100.0f;
        return editor.getScreenPosition() + (designArea.getCentre().toFloat() * scale).roundToInt();
    }
    static juce::Point<int> presetBox (juce::Component& editor)
    {
        return onScreen (editor, {1100 - 368, 28, 150, 34});
    }
    static juce::Point<int> gear (juce::Component& editor)
    {
        return onScreen (editor, {1100 - 56, 28, 34, 34});
    }

    void expectMenuLook (const Shown& menu, const juce::String& which)
    {
        const auto body = GetParam().body;
        EXPECT_TRUE (near (menu.look.body, body))
            << which << " body " << hex (menu.look.body) << ", not " << hex (body);
        EXPECT_TRUE (near (menu.look.edge, menuEdgeOver (body)))
            << which << " edge " << hex (menu.look.edge) << ", not " << hex (menuEdgeOver (body));
        EXPECT_LT (menu.look.shareOf (defaultMenuBody), 0.01) << which << " shows the framework's menu body";
    }

    void expectDialogLook (const Shown& dialog, const juce::String& when)
    {
        const auto body = GetParam().body;
        EXPECT_TRUE (near (dialog.look.body, body))
            << when << ": body " << hex (dialog.look.body) << ", not " << hex (body);
        EXPECT_TRUE (near (dialog.look.edge, accent))
            << when << ": outline " << hex (dialog.look.edge) << ", not " << hex (accent);
        EXPECT_LT (dialog.look.shareOf (defaultDialogBody), 0.01) << when << ": shows the framework's dialog body";
    }

    // Opens a menu with a click, checks its look, and closes it with Escape.
    void checkMenu (juce::Point<int> clickAtPosition, const juce::String& which)
    {
        clickAt (clickAtPosition);
        const auto menu = waitForPainted ("menu", shot (which.toRawUTF8()), menuLooks);
        ASSERT_TRUE (menu) << which;
        expectMenuLook (*menu, which);
        pressKey (menu->window, "Escape");
        EXPECT_TRUE (waitUntilGone (menu->window.id)) << which << " stays open after Escape";
    }
};

// A plain opaque window of the test's own.
struct Cover : juce::Component
{
    Cover()
    {
        setOpaque (true);
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (coverColour);
    }
};

TEST_P (HostMenuLook, MenusAndSaveDialogWearTheThemeAndTheDialogOutlivesTheEditor)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    checkMenu (presetBox (*editor), "preset-menu");
    checkMenu (gear (*editor), "editor-menu");

    // The save item: the last but one row of text in the preset menu. A menu ignores a click released within its
    // first moments, so the item is chosen as a keyboard user does: pointed at, seen highlighted, then Return.
    clickAt (presetBox (*editor));
    const auto menu = waitForPainted ("menu", shot ("preset-menu-save"), menuLooks);
    ASSERT_TRUE (menu);
    const auto menuScreen =
        juce::ImageFileFormat::loadFrom (shotsFolder().getChildFile (shot ("preset-menu-save") + ".png"));
    const auto rows = textRows (menuScreen, *menu);
    ASSERT_GE (rows.size(), 2u);
    const juce::Point<int> saveItem (menu->window.area.getCentreX(),
                                     rows[rows.size() - 2].getStart() + rows[rows.size() - 2].getLength() / 2);
    const juce::Point<int> itemBackground (menu->window.area.getX() + 5, saveItem.y);
    xdotool ({"mousemove", juce::String (saveItem.x), juce::String (saveItem.y)});
    ASSERT_TRUE (waitUntil (
        [&]
        {
            return !near (
                captureScreen (shot ("save-item-highlighted")).getPixelAt (itemBackground.x, itemBackground.y),
                menu->look.body);
        }))
        << "the save item is not highlighted under the pointer";
    pressKey (menu->window, "Return");

    const auto dialog = waitForPainted ("Save preset", shot ("save-dialog"), dialogLooks);
    ASSERT_TRUE (dialog);
    EXPECT_TRUE (waitUntilGone (menu->window.id));
    expectDialogLook (*dialog, "opened");

    // The editor closed: the dialog stays.
    const auto view = pluginView (*editor);
    ASSERT_TRUE (view);
    editor.reset();
    EXPECT_TRUE (waitUntilGone (view->id)) << "the plug-in's view outlives the host's window";
    EXPECT_TRUE (isViewable (dialog->window.id)) << "the save dialog went with the editor";

    // Covered by another window and uncovered again: the plug-in paints the exposed area in the dialog's look.
    const auto area = dialog->window.area;
    const auto covered = [&] (const juce::Image& screen)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (screen.getPixelAt (x, y).getARGB() != coverColour.getARGB())
                    return false;
        return true;
    };
    const auto showsCover = [&] (const juce::Image& screen)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (near (screen.getPixelAt (x, y), coverColour))
                    return true;
        return false;
    };
    auto cover = std::make_unique<Cover>();
    cover->setName ("cover");
    cover->setBounds (area.expanded (20));
    cover->addToDesktop (0);
    cover->setVisible (true);
    ASSERT_TRUE (waitUntil ([&] { return covered (captureScreen (shot ("save-dialog-covered"))); }))
        << "the cover does not hide the dialog (" << shot ("save-dialog-covered") << ".png)";
    const auto coverId = xId (cover->getPeer()->getNativeHandle());
    cover.reset();
    EXPECT_TRUE (waitUntilGone (coverId));

    std::optional<Look> uncovered;
    const auto repainted = [&]
    {
        const auto screen = captureScreen (shot ("save-dialog-uncovered"));
        uncovered = lookOf (screen, area);
        return !showsCover (screen) && painted (*uncovered, dialogLooks);
    };
    EXPECT_TRUE (waitUntil (repainted)) << "the uncovered dialog is not painted again ("
                                        << shot ("save-dialog-uncovered") << ".png)";
    ASSERT_TRUE (uncovered);
    expectDialogLook ({dialog->window, *uncovered}, "uncovered");

    // Escape cancels: the dialog goes and nothing is saved.
    pressKey (dialog->window, "Escape");
    EXPECT_TRUE (waitUntilGone (dialog->window.id)) << "the save dialog stays open after Escape";
    EXPECT_TRUE (presetsFolder().findChildFiles (juce::File::findFiles, true, "*").isEmpty())
        << "a cancelled save wrote " << presetsFolder().getFullPathName();
}

INSTANTIATE_TEST_SUITE_P (Themes, HostMenuLook,
                          testing::Values (ThemeCase{"dark", darkBody}, ThemeCase{"light", lightBody}),
                          [] (const testing::TestParamInfo<ThemeCase>& info)
                          { return std::string (info.param.theme); });
} // namespace
