// The save dialog typed into at once, with real input through the X server, as a host shows it: the host's own
// text field beside the editor has the keyboard focus first; the preset menu's save item is chosen with the keys or
// with a click; the dialog then holds the X input focus, and a name typed at once and Return save the preset under
// that name, while none of those keys reach the host's field. A name typed in two parts, with a click on the editor
// behind the dialog between them (which a window manager answers by taking the focus away from the dialog and
// giving it back), keeps both parts. Runs on displays of its own, bare (host_save_dialog)
// and under a window manager (host_save_dialog_openbox); the screens it read are kept in host_look_shots/bare/ and
// host_look_shots/openbox/.
#include "HostScreenFixture.h"

#include <algorithm>
#include <optional>

using namespace screenlook;
using namespace xscreen;

namespace
{
// The framework's popup menu ignores a button released within this long after its window was created.
constexpr juce::uint32 menuIgnoresReleasesMs = 250;

enum class Choice
{
    keys,
    click
};

// The root window's _NET_ACTIVE_WINDOW for as long as this lives: `xprop -spy`, written to a file, a line when it
// starts and one for each change the window manager makes after that. Each line holds the value when xprop got to
// it, so a change away and straight back can show as the same window twice. Without a window manager there is no
// such property.
class ActiveWindowSpy
{
public:
    ActiveWindowSpy()
    {
        log = juce::File::createTempFile (".active");
        spy.start ({"sh", "-c", "exec xprop -root -spy _NET_ACTIVE_WINDOW > '" + log.getFullPathName() + "'"});
    }
    ~ActiveWindowSpy()
    {
        spy.kill();
        log.deleteFile();
    }

    // Whether xprop has written the value it started from: changes after this are seen.
    bool watching() const
    {
        return !seen().empty();
    }

    // The values written, as numbers; 0 for none.
    std::vector<juce::int64> seen() const
    {
        std::vector<juce::int64> ids;
        juce::StringArray lines;
        lines.addLines (log.loadFileAsString());
        for (const auto& line : lines)
            if (line.contains ("window id # "))
                ids.push_back (line.fromFirstOccurrenceOf ("# ", false, false).trim().getHexValue64());
        return ids;
    }

private:
    juce::File log;
    juce::ChildProcess spy;
};

struct SaveCase
{
    const char* theme;
    Choice choice;
    const char* name; // typed into the dialog
};

std::string caseName (const SaveCase& c)
{
    return std::string (c.theme) + (c.choice == Choice::keys ? "_keys" : "_click");
}

void PrintTo (const SaveCase& c, std::ostream* os)
{
    *os << caseName (c);
}

// A window of the host's own: a text field, as a DAW's track name.
struct TrackNameWindow : juce::Component
{
    TrackNameWindow()
    {
        setOpaque (true);
        addAndMakeVisible (field);
        setSize (320, 60);
    }
    void resized() override
    {
        field.setBounds (getLocalBounds().reduced (10));
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
    }

    juce::TextEditor field;
};

class HostSaveDialog : public HostScreenFixture, public testing::WithParamInterface<SaveCase>
{
protected:
    void SetUp() override
    {
        HostScreenFixture::SetUp();
        useTheme (GetParam().theme);
    }

    void TearDown() override
    {
        // A dialog a failed case left open goes before the plug-in is unloaded.
        if (const auto dialog = viewableWindowNamed ("Save preset"))
        {
            pressKey (*dialog, "Escape");
            EXPECT_TRUE (waitUntilGone (dialog->id));
        }
        trackName.reset();
        HostScreenFixture::TearDown();
    }

    juce::String shot (const char* what) const
    {
        return juce::String ("save-") + caseName (GetParam()) + "-" + what;
    }

    // The host's window with its field, beside the editor, once it is viewable at its size. A window manager may
    // place it elsewhere than asked, and the framework may take a wrong place for it: where it is, the X server
    // tells (trackNameArea).
    testing::AssertionResult showTrackName (juce::Component& editor)
    {
        trackName = std::make_unique<TrackNameWindow>();
        trackName->setTopLeftPosition (editor.getScreenBounds().getRight() + 40, editor.getScreenY());
        trackName->addToDesktop (0);
        trackName->setVisible (true);
        const auto id = xIdOf (*trackName);
        const auto shown = [&]
        {
            const auto window = windowWithId (id);
            return window && window->area.getWidth() == trackName->getWidth() &&
                   window->area.getHeight() == trackName->getHeight() && isViewable (id);
        };
        if (waitUntil (shown))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the host's field window is not shown";
    }

    // The host's window on the screen, as the X server has it.
    juce::Rectangle<int> trackNameArea() const
    {
        const auto window = windowWithId (xIdOf (*trackName));
        return window ? window->area : juce::Rectangle<int>();
    }

    // Clicks into the host's field and, once the field has the keyboard focus and its window the X input focus,
    // types `text` with real input; the field's text once it ends with `text` (as last seen when it never does).
    juce::String typeIntoTrackName (const juce::String& text)
    {
        auto& field = trackName->field;
        const auto id = xIdOf (*trackName);
        clickAt (trackNameArea().getPosition() + field.getBounds().getCentre());
        if (!waitUntil ([&] { return field.hasKeyboardFocus (false) && inputFocus() == id; }))
        {
            ADD_FAILURE() << "the host's field " << (field.hasKeyboardFocus (false) ? "has" : "has not")
                          << " the keyboard focus, the X input focus is on " << inputFocus() << ", not " << id;
            return field.getText();
        }
        xdotool ({"type", text});
        waitUntil ([&] { return field.getText().endsWith (text); });
        return field.getText();
    }

    // Opens the preset menu with a click and chooses its save item as the case says, with real input.
    void chooseSaveItem (juce::Component& editor)
    {
        clickAt (presetBox (editor));
        const auto menu = waitForPainted ("menu", shot ("menu"), menuLooks);
        ASSERT_TRUE (menu);

        if (GetParam().choice == Choice::keys)
        {
            // The menu takes keys from whichever of the plug-in's windows holds the X input focus: its view took it
            // with the click, the menu's own window takes it as it shows. With nothing highlighted Up goes to the
            // last item, "Open presets folder"; the one before it is the save item (the folder holds no presets of
            // the user's, so the menu lists none).
            const auto view = pluginView (editor);
            ASSERT_TRUE (view);
            const auto focus = inputFocus();
            ASSERT_TRUE (focus == view->id || focus == menu->window.id)
                << "the X input focus is on " << focus << ", not the plug-in's view " << view->id << " or menu "
                << menu->window.id << ": keys would not reach the menu";
            xdotool ({"key", "Up", "Up", "Return"});
        }
        else
        {
            const auto item = lastButOneItem (shot ("menu"), *menu);
            ASSERT_TRUE (item) << "the preset menu shows fewer than two rows of text (" << shot ("menu") << ".png)";
            // The menu's window was created before the test first saw it painted: once the framework's bound has
            // passed since then, it takes the click however slowly the plug-in runs. Not a wait for an outcome.
            testloop::pumpUntil (
                [&] { return juce::Time::getMillisecondCounter() > menu->seenAtMs + menuIgnoresReleasesMs; });
            xdotool ({"mousemove", juce::String (item->x), juce::String (item->y), "click", "1"});
        }
        EXPECT_TRUE (waitUntilGone (menu->window.id)) << "the preset menu stays open";
    }

    // Waits until the dialog holds the X input focus, where typed keys go.
    testing::AssertionResult holdsTheInputFocus (const Shown& dialog)
    {
        if (waitUntil ([&] { return inputFocus() == dialog.window.id; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the X input focus is on " << inputFocus() << ", not the save dialog "
                                           << dialog.window.id;
    }

    // Chooses the save item as the case says; the dialog once it is painted and holds the X input focus, else
    // nothing (the failure added).
    std::optional<Shown> openSaveDialog (juce::Component& editor)
    {
        chooseSaveItem (editor);
        if (HasFatalFailure())
            return std::nullopt;
        auto dialog = waitForPainted ("Save preset", shot ("dialog"), dialogLooks);
        if (!dialog)
        {
            ADD_FAILURE() << "the save dialog is not painted";
            return std::nullopt;
        }
        const auto focused = holdsTheInputFocus (*dialog);
        if (!focused)
        {
            ADD_FAILURE() << focused.message();
            return std::nullopt;
        }
        return dialog;
    }

    // Waits until the plug-in has painted what the keys just typed did: the dialog changed, its field's selection
    // gone; the screen is kept for a person to look at. The plug-in runs on the host's message thread, which was
    // waiting for xdotool while the keys came, so it takes them all in at once: what it paints first shows them all.
    bool showsTyped (const Shown& dialog)
    {
        const auto area = dialog.window.area;
        const auto before = captureScreen (shot ("dialog-keys-sent"));
        return waitUntil (
            [&]
            {
                const auto screen = captureScreen (shot ("dialog-typed"));
                return !sameIn (screen, before, area) && !showsSelection (lookOf (screen, area));
            });
    }

    juce::StringArray savedPresets() const
    {
        juce::StringArray names;
        for (const auto& file : presetsFolder().findChildFiles (juce::File::findFiles, true, "*"))
            names.add (file.getRelativePathFrom (presetsFolder()));
        return names;
    }

    std::unique_ptr<TrackNameWindow> trackName;
};

TEST_P (HostSaveDialog, NameTypedAtOnceNamesThePresetAndNoKeyReachesTheHost)
{
    const juce::String name (GetParam().name);
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (showTrackName (*editor));
    ASSERT_EQ (typeIntoTrackName ("vox"), "vox");

    const auto dialog = openSaveDialog (*editor);
    ASSERT_TRUE (dialog);
    xdotool ({"type", name});
    EXPECT_TRUE (showsTyped (*dialog)) << "the dialog does not show what was typed (" << shot ("dialog-typed")
                                       << ".png)";
    xdotool ({"key", "Return"});

    EXPECT_TRUE (waitUntilGone (dialog->window.id)) << "the save dialog stays open after Return";
    EXPECT_TRUE (waitUntil ([&] { return !savedPresets().isEmpty(); })) << "nothing saved";
    EXPECT_EQ (savedPresets().joinIntoString (", "), name + ".zunap");

    // Typed into once more: the host has handled every key the server sent it before these, and none of them
    // reached its field.
    EXPECT_EQ (typeIntoTrackName ("."), "vox.");
}

TEST_P (HostSaveDialog, NameTypedBeforeAndAfterAClickOnTheEditorKeepsBothParts)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    const auto dialog = openSaveDialog (*editor);
    ASSERT_TRUE (dialog);
    xdotool ({"type", "Hello"});
    ASSERT_TRUE (showsTyped (*dialog)) << "the dialog does not show what was typed";

    // A click on the S-zone display, clear of the dialog, which the plug-in keeps from the editor while the dialog
    // is open. A window manager makes the host's window active for it, and the plug-in has it give the dialog the
    // focus back: the typing goes on once the dialog is active again after that.
    const bool managed = desktopName() != "bare";
    std::optional<ActiveWindowSpy> spy;
    if (managed)
    {
        spy.emplace();
        ASSERT_TRUE (waitUntil ([&] { return spy->watching(); })) << "xprop -spy wrote nothing";
    }
    const auto display = editor->getScreenPosition() + juce::Point<int> (31 + 698 / 2, 119 + 318 / 2);
    ASSERT_FALSE (dialog->window.area.contains (display));
    clickAt (display);
    if (managed)
    {
        const auto dialogId = dialog->window.id.getHexValue64();
        // The window manager has changed the active window since the click, and the dialog is the active one now.
        const auto backOnTheDialog = [&]
        {
            const auto ids = spy->seen();
            return ids.size() > 1 && ids.back() == dialogId;
        };
        ASSERT_TRUE (waitUntil (backOnTheDialog)) << "the window manager did not make the dialog active again";
    }
    ASSERT_TRUE (holdsTheInputFocus (*dialog));
    xdotool ({"type", " World"});
    EXPECT_TRUE (showsTyped (*dialog)) << "the dialog does not show what was typed";
    xdotool ({"key", "Return"});

    EXPECT_TRUE (waitUntilGone (dialog->window.id)) << "the save dialog stays open after Return";
    EXPECT_TRUE (waitUntil ([&] { return !savedPresets().isEmpty(); })) << "nothing saved";
    EXPECT_EQ (savedPresets().joinIntoString (", "), "Hello World.zunap");
}

INSTANTIATE_TEST_SUITE_P (ThemesAndChoices, HostSaveDialog,
                          testing::Values (SaveCase{"dark", Choice::keys, "Dark keys 1"},
                                           SaveCase{"dark", Choice::click, "Dark click 2"},
                                           SaveCase{"light", Choice::keys, "Light keys 3"},
                                           SaveCase{"light", Choice::click, "Light click 4"}),
                          [] (const testing::TestParamInfo<SaveCase>& info) { return caseName (info.param); });
} // namespace
