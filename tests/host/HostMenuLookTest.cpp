// The plug-in's preset menu, editor menu and save dialog as a host shows them, in each theme: opened with real
// input through the X server, read back from the screen; and the hover outline of the control a menu was opened
// from gone once the pointer has left it and the menu has closed. The plug-in's components live in its own copy of the
// framework, so all the test sees of them are X windows and pixels. Runs on a display of its own (host_look); the
// screens it read are kept in host_look_shots/bare/ beside the test binary.
#include "HostScreenFixture.h"

using namespace screenlook;
using namespace xscreen;

namespace
{
// Unlike anything in either theme.
const juce::Colour coverColour{0xFF00FF00};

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

class HostMenuLook : public HostScreenFixture, public testing::WithParamInterface<ThemeCase>
{
protected:
    void SetUp() override
    {
        HostScreenFixture::SetUp();
        useTheme (GetParam().theme);
    }

    juce::String shot (const char* what) const
    {
        return juce::String (GetParam().theme) + "-" + what;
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
    const auto saveItem = lastButOneItem (shot ("preset-menu-save"), *menu);
    ASSERT_TRUE (saveItem) << "the preset menu shows fewer than two rows of text";
    const juce::Point<int> itemBackground (menu->window.area.getX() + 5, saveItem->y);
    xdotool ({"mousemove", juce::String (saveItem->x), juce::String (saveItem->y)});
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
    const auto coverId = xIdOf (*cover);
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

// The header control's frame shows the hover outline at the middle of its top edge: the accent, far redder than
// the frame's outline in either theme.
bool showsHoverAt (const juce::Image& screen, juce::Point<int> framePoint)
{
    const auto c = screen.getPixelAt (framePoint.x, framePoint.y);
    return c.getRed() - c.getGreen() > 60;
}

TEST_P (HostMenuLook, HoverOutlineEndsWithTheMenuOnceThePointerHasLeft)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    const auto display = editor->getScreenPosition() + juce::Point<int> (31 + 698 / 2, 119 + 318 / 2);
    // Top edge of the header's controls (design y 28, one design unit to a pixel).
    const auto frameTop = [&] (juce::Point<int> centre)
    { return juce::Point<int> (centre.x, editor->getScreenY() + 28); };

    struct Opener
    {
        const char* name;
        juce::Point<int> centre;
        juce::StringArray closingKeys;
    };
    for (const auto& opener :
         {Opener{"preset-box", presetBox (*editor), {"Escape"}}, Opener{"gear", gear (*editor), {"Down", "Return"}}})
    {
        SCOPED_TRACE (opener.name);
        const auto frame = frameTop (opener.centre);
        const juce::String name (opener.name);
        xdotool ({"mousemove", juce::String (opener.centre.x), juce::String (opener.centre.y)});
        ASSERT_TRUE (
            waitUntil ([&] { return showsHoverAt (captureScreen (shot ((name + "-hovered").toRawUTF8())), frame); }))
            << "no hover outline under the pointer";

        clickAt (opener.centre);
        const auto menu = waitForPainted ("menu", shot ((name + "-menu").toRawUTF8()), menuLooks);
        ASSERT_TRUE (menu);
        // Off the control, onto the S-zone display beside the menu, then the menu closed with the keys.
        xdotool ({"mousemove", juce::String (display.x), juce::String (display.y)});
        juce::StringArray keys{"key", "--window", menu->window.id};
        keys.addArray (opener.closingKeys);
        xdotool (keys);
        EXPECT_TRUE (waitUntilGone (menu->window.id)) << "the menu stays open";

        const auto closedShot = shot ((name + "-menu-closed").toRawUTF8());
        EXPECT_TRUE (waitUntil ([&] { return !showsHoverAt (captureScreen (closedShot), frame); }))
            << "the hover outline stays after the menu closed (" << closedShot << ".png)";
    }
}

INSTANTIATE_TEST_SUITE_P (Themes, HostMenuLook,
                          testing::Values (ThemeCase{"dark", darkBody}, ThemeCase{"light", lightBody}),
                          [] (const testing::TestParamInfo<ThemeCase>& info)
                          { return std::string (info.param.theme); });
} // namespace
