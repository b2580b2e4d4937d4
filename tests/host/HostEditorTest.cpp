// The plug-in's editor as a host opens it from the built bundle: shown, resized, closed, and reopened at the
// width it remembered.
#include "HostFixture.h"

namespace
{
juce::File windowSizeFile()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Pelmora/ZUNA/window_ZUNA-ORVEL.txt");
}

// The host's window for the plug-in's view, shown on the (virtual) desktop.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
    }
    return editor;
}
} // namespace

TEST_F (HostFixture, EditorOpensResizesClosesAndReopensAtTheRememberedWidth)
{
    windowSizeFile().deleteFile();
    ASSERT_TRUE (plugin->hasEditor());

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    pumpMessages (500);
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_FALSE (windowSizeFile().exists()) << "opening writes nothing";

    editor->setSize (1320, 840);
    pumpMessages (300);
    EXPECT_EQ (editor->getWidth(), 1320);
    EXPECT_EQ (editor->getHeight(), 840);

    // Closed well before the delayed save: the width is written on closing.
    editor.reset();
    pumpMessages (200);
    EXPECT_EQ (windowSizeFile().loadFileAsString(), "1320");

    auto reopened = openEditor (*plugin);
    ASSERT_NE (reopened, nullptr);
    pumpMessages (500);
    EXPECT_EQ (reopened->getWidth(), 1320);
    EXPECT_EQ (reopened->getHeight(), 840);

    // A size beyond the limits is brought back within them, at the design's aspect ratio.
    reopened->setSize (2400, 900);
    pumpMessages (300);
    EXPECT_LE (reopened->getWidth(), 1760);
    EXPECT_GE (reopened->getWidth(), 660);
    EXPECT_NEAR (reopened->getHeight(), reopened->getWidth() * 700.0 / 1100.0, 1.0);

    reopened.reset();
    pumpMessages (200);
}
