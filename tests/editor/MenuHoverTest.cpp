// The hover outline of the header controls that open menus, with the real pointer: a control keeps no hover after
// its menu closes, by Escape or by a chosen item, once the pointer has left it while the menu was open; and shows it
// when the pointer is still on it. The pointer is the display's own, moved through the X server, so this runs on a
// display of its own (ctest editor_hover), where no other test's menu lies under it.
#include "EditorTestSupport.h"
#include "kit/Theme.h"
#include "support/QueuedXEvents.h"

using namespace editortest;

namespace
{
enum class Opener
{
    presetBox,
    gear
};

enum class PointerGoes
{
    toTheDisplay, // onto the S-zone display, beside the menu
    intoTheMenu,
    nowhere // stays on the control
};

enum class Closed
{
    byEscape,
    byAnItem // the first one, chosen with the keys
};

struct HoverCase
{
    const char* name;
    Opener opener;
    PointerGoes pointer;
    Closed closed;
};

void PrintTo (const HoverCase& c, std::ostream* os)
{
    *os << c.name;
}

// The component the framework has the pointer over, once it has handled every X event read for it.
juce::Component* underThePointer()
{
    testsupport::handleQueuedXEvents();
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

bool within (juce::Component& area, juce::Component* c)
{
    return c != nullptr && (c == &area || area.isParentOf (c));
}

class MenuHover : public EditorTest, public testing::WithParamInterface<std::tuple<HoverCase, bool>>
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        zuna::lightTheme.store (std::get<1> (GetParam()));
    }

    // The control's frame as the screen shows it: the control paints into an image of its own, which only a
    // repaint of the control renews, and the header draws that image. The middle of the frame's top edge.
    static juce::Colour shownFrameColour (zuna::Header& header, juce::Component& control)
    {
        const auto image = render (header);
        return image.getPixelAt (control.getX() + control.getWidth() / 2, control.getY());
    }

    static testing::AssertionResult hoverOutlineShown (zuna::Header& header, juce::Component& control)
    {
        const auto frame = shownFrameColour (header, control);
        const auto outline = zuna::palette().outline;
        if (rgbDistance (frame, outline) > 2)
            return testing::AssertionSuccess() << "frame " << frame.toDisplayString (false);
        return testing::AssertionFailure() << "frame in the outline colour " << frame.toDisplayString (false);
    }

    OrvelProcessor processor;
};

TEST_P (MenuHover, ControlShowsItsHoverAsThePointerIsOnceItsMenuHasClosed)
{
    const auto& c = std::get<0> (GetParam());
    ShownEditor shown (processor);
    auto& content = shown.content();
    auto& header = content.header;
    juce::Component& control =
        c.opener == Opener::presetBox ? static_cast<juce::Component&> (header.presetBox) : header.menuButton;
    control.setBufferedToImage (true);

    // The editor's window holds the input focus, as a window the user works in does; a menu of a program that
    // has none closes itself at the first move of the pointer.
    auto* peer = shown.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->grabFocus();
    ASSERT_TRUE (pumpUntil ([&] { return peer->isFocused() && juce::Process::isForegroundProcess(); }));

    juce::Desktop::setMousePosition (control.getScreenBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return control.isMouseOver (false); })) << "the pointer never reached the control";
    deliverPending();
    ASSERT_TRUE (hoverOutlineShown (header, control)) << "under the pointer";

    click (control);
    const juce::Component::SafePointer<juce::Component> menu (menuWindows().first);
    ASSERT_NE (menu, nullptr) << "no menu opened";
    // Painted as the menu opens, while the pointer is still on it.
    ASSERT_TRUE (hoverOutlineShown (header, control)) << "as the menu opens";

    if (c.pointer == PointerGoes::toTheDisplay)
    {
        juce::Desktop::setMousePosition (content.screen.getScreenBounds().getCentre());
        ASSERT_TRUE (pumpUntil ([&] { return within (content.screen, underThePointer()); }));
    }
    else if (c.pointer == PointerGoes::intoTheMenu)
    {
        juce::Desktop::setMousePosition (menu->getScreenBounds().getCentre());
        ASSERT_TRUE (pumpUntil ([&] { return menu != nullptr && within (*menu, underThePointer()); }));
    }

    ASSERT_NE (menu, nullptr) << "the menu closed on its own";
    if (c.closed == Closed::byEscape)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    else
    {
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
    ASSERT_TRUE (deletedByTheFramework (menu));
    deliverPending();

    if (c.pointer == PointerGoes::nowhere)
        EXPECT_TRUE (hoverOutlineShown (header, control)) << "the pointer is still on the control";
    else
        EXPECT_FALSE (hoverOutlineShown (header, control)) << "the pointer left the control";
}

INSTANTIATE_TEST_SUITE_P (
    OpenersAndThemes, MenuHover,
    testing::Combine (
        testing::Values (
            HoverCase{"box_off_to_display_escape", Opener::presetBox, PointerGoes::toTheDisplay, Closed::byEscape},
            HoverCase{"box_into_menu_escape", Opener::presetBox, PointerGoes::intoTheMenu, Closed::byEscape},
            HoverCase{"box_off_to_display_item", Opener::presetBox, PointerGoes::toTheDisplay, Closed::byAnItem},
            HoverCase{"box_stays_escape", Opener::presetBox, PointerGoes::nowhere, Closed::byEscape},
            HoverCase{"gear_off_to_display_escape", Opener::gear, PointerGoes::toTheDisplay, Closed::byEscape},
            HoverCase{"gear_into_menu_escape", Opener::gear, PointerGoes::intoTheMenu, Closed::byEscape},
            HoverCase{"gear_off_to_display_item", Opener::gear, PointerGoes::toTheDisplay, Closed::byAnItem},
            HoverCase{"gear_stays_item", Opener::gear, PointerGoes::nowhere, Closed::byAnItem}),
        testing::Bool()),
    [] (const testing::TestParamInfo<std::tuple<HoverCase, bool>>& param)
    { return std::string (std::get<0> (param.param).name) + (std::get<1> (param.param) ? "_light" : "_dark"); });
} // namespace
