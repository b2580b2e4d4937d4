// The menus an owner has open: closed with their submenus and off the display at once, their results arriving
// later as no choice, and nothing left to close of a menu its user already closed.
#include "kit/OpenMenus.h"
#include "support/MenuWindows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace
{
using testloop::pumpUntil;
using testmenus::deletedByTheFramework;
using testmenus::menuWindows;

// The component a menu is shown at, in a window of its own, with a look-and-feel that a menu may be given.
struct Owner : juce::Component
{
    Owner()
    {
        setLookAndFeel (&lookAndFeel);
        setBounds (100, 100, 200, 40);
        addToDesktop (0);
        setVisible (true);
    }
    ~Owner() override
    {
        setLookAndFeel (nullptr);
    }
    juce::LookAndFeel_V4 lookAndFeel;
};

juce::PopupMenu menuWithSubmenu (juce::LookAndFeel* lookAndFeel = nullptr)
{
    juce::PopupMenu more;
    more.addItem (2, "B");
    juce::PopupMenu menu;
    menu.addItem (1, "A");
    menu.addSubMenu ("More", more);
    menu.setLookAndFeel (lookAndFeel);
    return menu;
}

class OpenMenusTest : public testing::Test
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().onDesktop == 0; }));
    }

    // Shows the menu at the owner through `menus`, its result recorded.
    void open (zuna::OpenMenus& menus, juce::Component& owner, juce::LookAndFeel* lookAndFeel = nullptr)
    {
        menus.open (owner,
                    [&]
                    {
                        menuWithSubmenu (lookAndFeel)
                            .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner),
                                            [this] (int result) { results.push_back (result); });
                    });
    }

    std::vector<int> results;
};
} // namespace

TEST_F (OpenMenusTest, ClosingTakesAMenuAndItsOpenSubmenuOffTheDisplayAtOnce)
{
    auto owner = std::make_unique<Owner>();
    zuna::OpenMenus menus;
    open (menus, *owner, &owner->lookAndFeel);
    const juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &owner->lookAndFeel);

    // Down to "More", then right into its submenu.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_EQ (menuWindows().shown, 2) << "the submenu did not open";

    menus.closeAll();
    EXPECT_EQ (menuWindows().onDesktop, 0);
    // The window the framework deletes later no longer uses the owner's look-and-feel, which may go first.
    if (menu != nullptr)
        EXPECT_NE (&menu->getLookAndFeel(), &owner->lookAndFeel);
    owner.reset();

    ASSERT_TRUE (deletedByTheFramework (menu));
    EXPECT_EQ (results, std::vector<int> ({0}));
}

TEST_F (OpenMenusTest, AMenuClosedByItsUserIsLeftAloneAndTheOwnerGoingClosesTheRest)
{
    Owner owner;
    juce::Component::SafePointer<juce::Component> chosen, stillOpen;
    {
        zuna::OpenMenus menus;
        open (menus, owner);
        chosen = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (chosen, nullptr);
        chosen->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        chosen->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (deletedByTheFramework (chosen));
        EXPECT_EQ (results, std::vector<int> ({1}));

        open (menus, owner);
        stillOpen = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (stillOpen, nullptr);
        EXPECT_EQ (menuWindows().shown, 1);
    }

    EXPECT_EQ (menuWindows().onDesktop, 0);
    ASSERT_TRUE (deletedByTheFramework (stillOpen));
    EXPECT_EQ (results, std::vector<int> ({1, 0}));
}
