/*
 * Puts the plug-in's editor on the real desktop and works out where its header controls sit, so
 * that tests can aim input at them. SetUp clears saved presets and window size. useTheme has to
 * run before openEditor, as the theme is read when the editor opens; presetBox and gear then turn
 * design units into screen pixels for that editor.
 */
#include "HostScreenFixture.h"

namespace
{
// A header control's centre on the screen, from its place in design units.
juce::Point<int> onScreen (juce::Component& editor, juce::Rectangle<int> designArea)
{
    // The design is 1100 units wide. In an editor 2200 pixels wide the scale is 2, so the gear's
    // centre at (1061, 45) lies (2122, 90) from the editor's corner.
    const auto scale = editor.getWidth() / 1100.0f;
    return editor.getScreenPosition() + (designArea.getCentre().toFloat() * scale).roundToInt();
}
} // namespace

void HostScreenFixture::SetUp()
{
    HostFixture::SetUp();
    ASSERT_TRUE (xscreen::toolsPresent());
    presetsFolder().deleteRecursively();
    // At the default width the editor draws at its design scale, one design unit to a pixel.
    documents().getChildFile ("Pelmora/ZUNA/window_ZUNA-ORVEL.txt").deleteFile();
}

void HostScreenFixture::useTheme (const char* theme)
{
    const auto themeFile = documents().getChildFile ("Pelmora/ZUNA/theme.txt");
    themeFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (themeFile.replaceWithText (theme));
}

juce::File HostScreenFixture::documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File HostScreenFixture::presetsFolder()
{
    return documents().getChildFile ("Pelmora/ZUNA-ORVEL/Presets");
}

std::unique_ptr<juce::AudioProcessorEditor> HostScreenFixture::openEditor()
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    if (editor == nullptr)
    {
        // ASSERT macros need a function returning void, so a failure is recorded here and null
        // returned, which callers must check for.
        ADD_FAILURE() << "no editor";
        return nullptr;
    }
    editor->setTopLeftPosition (50, 50);
    editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
    editor->setVisible (true);
    const auto shown = xscreen::waitUntil (
        [&]
        {
            const auto view = xscreen::pluginView (*editor);
            return view && xscreen::isViewable (view->id);
        });
    if (!shown)
    {
        ADD_FAILURE() << "the plug-in's view is not shown in the host's window";
        return nullptr;
    }
    return editor;
}

juce::Point<int> HostScreenFixture::presetBox (juce::Component& editor)
{
    return onScreen (editor, {1100 - 368, 28, 150, 34});
}

juce::Point<int> HostScreenFixture::gear (juce::Component& editor)
{
    return onScreen (editor, {1100 - 56, 28, 34, 34});
}
