// The windows the editor opens, as the framework creates them: the preset menu, the editor menu and the save dialog
// drawn in the kit's look in each theme, and the dialog keeping that look after the editor has gone.
#include "EditorTestSupport.h"
#include "kit/LookAndFeel.h"
#include "kit/SharedGfx.h"

using namespace editortest;

namespace
{
const juce::Colour pluginMain{0xFFFF5FA2};
const juce::Colour darkBody{0xFF0B1018};
// The framework's own menu and dialog bodies, which none of these windows may show.
const juce::Colour defaultMenuBody{0xFF323E44};
const juce::Colour defaultDialogBody{0xFF263238};

struct Theme
{
    const char* name;
    bool light;
    juce::Colour body, controlFill, outline, text;
};
const Theme themes[] = {
    {"dark", false, darkBody, juce::Colour (0xFF0B1018), juce::Colour (0xFF1C2432), juce::Colour (0xFFE9EEF8)},
    {"light", true, juce::Colours::white, juce::Colour (0xFFEEF1F7), juce::Colour (0xFFD6DCE8),
     juce::Colour (0xFF121826)},
};

// The window painted as the framework paints it, at its own size.
juce::Image snapshot (juce::Component& window)
{
    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
}

testing::AssertionResult near (juce::Colour got, juce::Colour expected, int tolerance = 2)
{
    if (rgbDistance (got, expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got.toDisplayString (false) << ", expected "
                                       << expected.toDisplayString (false);
}

// The colour of the text in an area of one background: the pixel that differs most from the background.
juce::Colour textColourIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    auto found = background;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); rgbDistance (c, background) > rgbDistance (found, background))
                found = c;
    return found;
}

juce::CaretComponent* findCaret (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            return caret;
        if (auto* inner = findCaret (*child))
            return inner;
    }
    return nullptr;
}

class MenuLookTest : public DialogTest
{
};
} // namespace

TEST_F (MenuLookTest, BothMenusAreDrawnByTheEditorsLookInEachTheme)
{
    for (const auto& theme : themes)
    {
        SCOPED_TRACE (theme.name);
        zuna::lightTheme.store (theme.light);
        ShownEditor shown (processor);
        auto& content = shown.content();

        for (auto* opener : {static_cast<juce::Component*> (&content.header.presetBox),
                             static_cast<juce::Component*> (&content.header.menuButton)})
        {
            SCOPED_TRACE (opener == &content.header.presetBox ? "preset menu" : "editor menu");
            click (*opener);
            const juce::Component::SafePointer<juce::Component> menu (menuWindows().first);
            ASSERT_NE (menu, nullptr);

            auto& look = menu->getLookAndFeel();
            EXPECT_EQ (&look, &shown.editor->getLookAndFeel());
            const auto font = look.getPopupMenuFont();
            EXPECT_EQ (font.getTypefacePtr(), zuna::SharedGfx::get()->regular);
            EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);

            // The bottom right corner inside the edge lies beside the last item's text, on the bare body.
            const auto image = snapshot (*menu);
            const auto w = image.getWidth(), h = image.getHeight();
            const auto body = image.getPixelAt (w - 4, h - 4);
            EXPECT_TRUE (near (body, theme.body));
            EXPECT_FALSE (near (body, defaultMenuBody, 8));
            EXPECT_TRUE (near (image.getPixelAt (0, h / 2), theme.body.interpolatedWith (pluginMain, 128.0f / 255.0f)));
            EXPECT_TRUE (near (image.getPixelAt (w / 2, 0), theme.body.interpolatedWith (pluginMain, 128.0f / 255.0f)));

            menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (deletedByTheFramework (menu));
        }
    }
}

TEST_F (MenuLookTest, SaveDialogIsDrawnByTheKitsLookInEachTheme)
{
    for (const auto& theme : themes)
    {
        SCOPED_TRACE (theme.name);
        zuna::lightTheme.store (theme.light);
        ShownEditor shown (processor);
        const auto dialog = openSaveDialog (shown.content());
        ASSERT_NE (dialog, nullptr);
        deliverPending(); // the field's focus and caret

        // Its own look-and-feel: the kit's, not the editor's, which goes with the editor.
        auto* look = dynamic_cast<zuna::LookAndFeel*> (&dialog->getLookAndFeel());
        ASSERT_NE (look, nullptr);
        EXPECT_NE (look, &shown.editor->getLookAndFeel());

        // The field opens with its whole text selected: the selected text stands out in the theme's text colour.
        auto* field = dialog->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        auto* caret = findCaret (*field);
        ASSERT_NE (caret, nullptr);
        caret->setVisible (false);
        ASSERT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, field->getTotalNumChars()));
        {
            const auto selected = snapshot (*dialog);
            const auto selection = theme.controlFill.overlaidWith (pluginMain.withAlpha ((juce::uint8)0x59));
            const auto textArea = field->getBounds().withWidth (field->getWidth() / 2);
            EXPECT_TRUE (near (textColourIn (selected, textArea, selection), theme.text, 12)) << "selected text";
        }
        // Without the selection and the caret (which moving the selection shows again), the text's own colour.
        field->setHighlightedRegion ({});
        caret->setVisible (false);

        const auto image = snapshot (*dialog);
        const auto w = image.getWidth(), h = image.getHeight();
        const auto body = image.getPixelAt (6, h / 2);
        EXPECT_TRUE (near (body, theme.body));
        EXPECT_FALSE (near (body, defaultDialogBody, 8));
        EXPECT_TRUE (near (image.getPixelAt (w / 2, 0), pluginMain));
        EXPECT_TRUE (near (image.getPixelAt (0, h / 2), pluginMain));

        // The name field: its own fill and outline colours (not a combo box's), its text in the theme's text colour.
        const auto area = field->getBounds();
        EXPECT_TRUE (near (image.getPixelAt (area.getRight() - 3, area.getY() + 3), theme.controlFill));
        EXPECT_TRUE (near (image.getPixelAt (area.getRight() - 3, area.getBottom() - 1), theme.outline));
        EXPECT_TRUE (
            near (textColourIn (image, area.withWidth (area.getWidth() / 2), theme.controlFill), theme.text, 12));
        caret->setVisible (true);
        const auto caretImage = snapshot (*caret);
        EXPECT_TRUE (near (caretImage.getPixelAt (caretImage.getWidth() / 2, caretImage.getHeight() / 2), pluginMain));

        // Both buttons in the kit's plain body.
        int buttons = 0;
        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                ++buttons;
                const auto b = button->getBounds();
                EXPECT_TRUE (near (image.getPixelAt (b.getCentreX(), b.getY() + 4), theme.controlFill))
                    << button->getButtonText();
                EXPECT_TRUE (near (textColourIn (image, b.reduced (4), theme.controlFill), theme.text, 12))
                    << button->getButtonText();
            }
        EXPECT_EQ (buttons, 2);

        dialog->exitModalState (0);
        ASSERT_TRUE (deletedByTheFramework (dialog));
    }
}

// The dialog outlives the editor that opened it: painted again afterwards it looks the same, and cancelling it
// writes nothing.
TEST_F (MenuLookTest, SaveDialogKeepsItsLookAfterTheEditorHasGone)
{
    zuna::lightTheme.store (true);
    auto shown = std::make_unique<ShownEditor> (processor);
    const auto dialog = openSaveDialog (shown->content());
    ASSERT_NE (dialog, nullptr);
    deliverPending();
    // The field's caret blinks on a timer of its own, which the loop runs as long as the loop takes: hidden in each
    // snapshot, so that both show the dialog alike however far apart they are taken.
    const auto stillSnapshot = [&]
    {
        if (auto* caret = findCaret (*dialog))
            caret->setVisible (false);
        return snapshot (*dialog);
    };
    const auto before = stillSnapshot();
    EXPECT_TRUE (near (before.getPixelAt (6, before.getHeight() / 2), juce::Colours::white));

    HostRecorder host (processor);
    shown.reset();
    deliverPending();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isShowing());
    EXPECT_TRUE (sameImage (stillSnapshot(), before));

    ASSERT_NE (dialog->getPeer(), nullptr);
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (deletedByTheFramework (dialog));
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (PresetManager::getUserPresetFiles().isEmpty());
    EXPECT_EQ (processor.presets.currentName.get(), "Default");
    EXPECT_EQ (host.valueChanges, 0);
}
