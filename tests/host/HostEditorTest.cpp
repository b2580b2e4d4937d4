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

// Runs the message loop until the host's window has the size: the view's size reaches it through the framework's
// VST3 calls, and on Linux the view sits in X windows of its own.
testing::AssertionResult reachesSize (juce::Component& window, int width, int height)
{
    if (testloop::pumpUntil ([&] { return window.getWidth() == width && window.getHeight() == height; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window is " << window.getWidth() << " x " << window.getHeight()
                                       << ", not " << width << " x " << height;
}
} // namespace

TEST_F (HostFixture, EditorOpensResizesClosesAndReopensAtTheRememberedWidth)
{
    windowSizeFile().deleteFile();
    ASSERT_TRUE (plugin->hasEditor());

    // Opened and closed at the default width: nothing written, neither on opening nor on closing (which writes a
    // width save still pending).
    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (reachesSize (*editor, 1100, 700));
    testloop::deliverPending();
    editor.reset();
    testloop::deliverPending();
    EXPECT_FALSE (windowSizeFile().exists()) << "opening writes nothing";

    editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (reachesSize (*editor, 1100, 700));
    editor->setSize (1320, 840);
    EXPECT_TRUE (reachesSize (*editor, 1320, 840));

    // Closed well before the delayed save: the width is written on closing.
    editor.reset();
    EXPECT_TRUE (testloop::pumpUntil ([] { return windowSizeFile().existsAsFile(); })) << "nothing written";
    EXPECT_EQ (windowSizeFile().loadFileAsString(), "1320");

    auto reopened = openEditor (*plugin);
    ASSERT_NE (reopened, nullptr);
    EXPECT_TRUE (reachesSize (*reopened, 1320, 840));

    // A size beyond the limits is brought back within them, at the design's aspect ratio.
    reopened->setSize (2400, 900);
    const auto withinLimits = [&]
    {
        const auto width = reopened->getWidth();
        return width >= 660 && width <= 1760 && std::abs (reopened->getHeight() - width * 700.0 / 1100.0) <= 1.0;
    };
    EXPECT_TRUE (testloop::pumpUntil (withinLimits));
    EXPECT_LE (reopened->getWidth(), 1760);
    EXPECT_GE (reopened->getWidth(), 660);
    EXPECT_NEAR (reopened->getHeight(), reopened->getWidth() * 700.0 / 1100.0, 1.0);

    reopened.reset();
    testloop::deliverPending();
}
