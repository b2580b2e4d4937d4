// The scaled editor base: window-size file, sizing, scaling, the width-save countdown, the theme read.
#include "KitTestSupport.h"

#include "kit/ScaledEditor.h"

#include <gtest/gtest.h>

namespace
{
// The smallest processor an editor can belong to.
struct DummyProcessor : juce::AudioProcessor
{
    const juce::String getName() const override
    {
        return "Dummy";
    }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override
    {
        return 0.0;
    }
    bool acceptsMidi() const override
    {
        return false;
    }
    bool producesMidi() const override
    {
        return false;
    }
    // The tests construct their editors directly from the processor, so nothing needs this
    // factory.
    juce::AudioProcessorEditor* createEditor() override
    {
        return nullptr;
    }
    bool hasEditor() const override
    {
        return false;
    }
    int getNumPrograms() override
    {
        return 1;
    }
    int getCurrentProgram() override
    {
        return 0;
    }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override
    {
        return {};
    }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// An editor used the way the plug-in's editor uses the base: own content, own tick, own teardown.
struct TestEditor : zuna::ScaledEditor
{
    // Passing false leaves the base without content, the state an editor is in before its
    // setContent call. The body member is already constructed when the call here runs.
    explicit TestEditor (juce::AudioProcessor& p, bool withContent = true) : zuna::ScaledEditor (p)
    {
        if (withContent)
            setContent (body);
    }

    // The order matters. Stopping the timer rules out further ticks, the flush writes a width that
    // is still pending, and the body is then detached because it is destroyed before the base's
    // destructor runs. Clearing the pointer keeps the base from holding on to a dead component.
    ~TestEditor() override
    {
        stopTimer();
        flushWidthSave();
        if (content != nullptr)
            removeChildComponent (content);
        content = nullptr;
    }

    // Notes whether the file existed while the tick ran, which lets a test tell if the save comes
    // before or after this call within the same timer callback.
    void timerTick() override
    {
        ++ticks;
        fileSeenByTick = zuna::getWindowSizeFile().existsAsFile();
    }

    // Calls the timer callback by hand, so a test can count ticks without a message loop or
    // waiting. At the timer's 33 ms interval, 30 ticks would be about one second.
    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            timerCallback();
    }

    using zuna::ScaledEditor::content;
    using zuna::ScaledEditor::lookAndFeel;
    using zuna::ScaledEditor::widthSaveCountdown;
    using zuna::ScaledEditor::widthSavePending;

    juce::Component body;
    int ticks = 0;
    bool fileSeenByTick = false;
};

class ScaledEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleted recursively because some tests put a folder where the file belongs.
        zuna::getWindowSizeFile().deleteRecursively();
        zuna::getThemeFile().deleteRecursively();
    }

    void TearDown() override
    {
        zuna::getWindowSizeFile().deleteRecursively();
        zuna::getThemeFile().deleteRecursively();
    }

    static juce::String storedText()
    {
        return zuna::getWindowSizeFile().loadFileAsString();
    }

    // Built before SetUp and destroyed after TearDown, so it spans each change a test makes to the
    // theme flag and the accents.
    kittest::LookStateGuard guard;
    // Outlives the editors, which are locals of the test bodies and refer to it.
    DummyProcessor processor;
};
} // namespace

TEST_F (ScaledEditorTest, WindowSizeFileIsInTheSettingsFolder)
{
    EXPECT_EQ (zuna::getWindowSizeFile(), zuna::getSettingsFolder().getChildFile ("window_ZUNA-ORVEL.txt"));
    EXPECT_FALSE (zuna::getWindowSizeFile().exists());
}

TEST_F (ScaledEditorTest, OpensAtTheStoredWidthWhenAcceptable)
{
    // Widths from 660 to 1760 are taken, both ends included, and others fall back to 1100. The
    // number is read after leading whitespace and stops at the first character that does not fit,
    // so "12 34" is 12 and too small. Height is the width times 700 / 1100, rounded: 1234 gives
    // 785.27, so 785. The long numbers guard against 32-bit wrapping: 4294968000 would wrap to 704
    // and -4294966496 to 800, both acceptable widths.
    const struct
    {
        const char* content;
        int width, height;
    } cases[] = {
        {"660", 660, 420},       {"1760", 1760, 1120},      {"659", 1100, 700},         {"1761", 1100, 700},
        {" 1234 \n", 1234, 785}, {"1234abc", 1234, 785},    {"+900", 900, 573},         {"-800", 1100, 700},
        {"abc", 1100, 700},      {"", 1100, 700},           {"1100", 1100, 700},        {"\t 1000\r\n", 1000, 636},
        {"12 34", 1100, 700},    {"4294968000", 1100, 700}, {"99999999999", 1100, 700}, {"-4294966496", 1100, 700},
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (zuna::getWindowSizeFile().replaceWithText (c.content));
        // A new editor for each case, because the stored width is applied while the editor is
        // being set up.
        TestEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width) << "\"" << c.content << "\"";
        EXPECT_EQ (editor.getHeight(), c.height) << "\"" << c.content << "\"";
    }
}

TEST_F (ScaledEditorTest, MissingFileOrAFolderGivesTheDefaultWidth)
{
    {
        TestEditor editor (processor);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    }

    // A folder at the file's path exists but cannot be read as text, so it has to act like a
    // missing file.
    ASSERT_TRUE (zuna::getWindowSizeFile().createDirectory());
    TestEditor editor (processor);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
}

TEST_F (ScaledEditorTest, ContentIsScaledUniformlyByTheWidth)
{
    TestEditor editor (processor);
    EXPECT_EQ (editor.body.getParentComponent(), &editor);
    EXPECT_TRUE (editor.body.isVisible());

    // The scale is 1320 / 1100 = 1.2. A height of 800 does not match the design ratio, so a scale
    // taken from the height would come out as 1.14 and fail below.
    editor.setSize (1320, 800); // the height plays no part in the scale
    EXPECT_EQ (editor.body.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    const auto t = editor.body.getTransform();
    EXPECT_FLOAT_EQ (t.mat00, 1.2f);
    EXPECT_FLOAT_EQ (t.mat11, 1.2f);
    EXPECT_FLOAT_EQ (t.mat01, 0.0f);
    EXPECT_FLOAT_EQ (t.mat02, 0.0f);
    EXPECT_FLOAT_EQ (t.mat12, 0.0f);

    // The content's lower edge lands at 700 * 1.2 = 840, beyond the editor's height of 800: the
    // content is neither squeezed nor fitted to the height.
    const auto corner = editor.getLocalPoint (&editor.body, juce::Point<float> (1100.0f, 700.0f));
    EXPECT_NEAR (corner.x, 1320.0f, 0.01f);
    EXPECT_NEAR (corner.y, 840.0f, 0.01f);
}

TEST_F (ScaledEditorTest, IsResizableWithinTheLimitsAtTheDesignAspectRatio)
{
    TestEditor editor (processor);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // Both pairs of limits have the design ratio: 660 / 420 and 1760 / 1120 equal 1100 / 700, so
    // the fixed ratio can be kept right up to either limit.
    EXPECT_EQ (constrainer->getMinimumWidth(), 660);
    EXPECT_EQ (constrainer->getMinimumHeight(), 420);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1760);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1120);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / 700.0);
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), 33);
}

TEST_F (ScaledEditorTest, SizingInsideSetContentWritesNothing)
{
    ASSERT_TRUE (zuna::getWindowSizeFile().replaceWithText ("900"));
    {
        TestEditor editor (processor);
        EXPECT_FALSE (editor.widthSavePending);
        // Far more than the 30 ticks of a countdown. The file is read after the editor is gone, so
        // a write by the closing flush would show up too.
        editor.tick (100);
        EXPECT_EQ (editor.ticks, 100);
    }
    EXPECT_EQ (storedText(), "900");

    // The same with no file: opening at the default width must not create one.
    zuna::getWindowSizeFile().deleteFile();
    {
        TestEditor editor (processor);
        editor.tick (40);
    }
    EXPECT_FALSE (zuna::getWindowSizeFile().exists());
}

TEST_F (ScaledEditorTest, CountdownWritesOnce30TicksAfterTheLastResize)
{
    TestEditor editor (processor);

    editor.setSize (1200, 764);
    // Leaves 10 ticks of the first countdown. Had the second resize not restarted it, the file
    // would appear during the 29 ticks that follow.
    editor.tick (20);
    editor.setSize (1300, 827); // restarts the countdown
    EXPECT_EQ (editor.widthSaveCountdown, 30);

    editor.tick (29);
    EXPECT_FALSE (zuna::getWindowSizeFile().exists());

    editor.tick (1);
    EXPECT_FALSE (editor.fileSeenByTick); // the tick of the save runs before the write
    // Compared as raw bytes, so a line ending or a byte order mark after or before the four digits
    // would fail.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (zuna::getWindowSizeFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes, juce::MemoryBlock ("1300", 4));
    EXPECT_FALSE (editor.widthSavePending);

    // Written once: nothing more until the next resize.
    zuna::getWindowSizeFile().deleteFile();
    editor.tick (100);
    EXPECT_FALSE (zuna::getWindowSizeFile().exists());

    editor.setSize (700, 445);
    editor.tick (30);
    EXPECT_EQ (storedText(), "700");
}

TEST_F (ScaledEditorTest, ClosingWithinTheCountdownWritesAtOnce)
{
    {
        TestEditor editor (processor);
        editor.setSize (1500, 955);
        editor.tick (10);
        EXPECT_FALSE (zuna::getWindowSizeFile().exists());
    }
    EXPECT_EQ (storedText(), "1500");

    // The base's own destructor flushes too, for an editor that does not.
    {
        struct Bare : zuna::ScaledEditor
        {
            explicit Bare (juce::AudioProcessor& p) : zuna::ScaledEditor (p) {}
        } editor (processor);
        editor.setSize (800, 509);
    }
    EXPECT_EQ (storedText(), "1500"); // no content yet, so resizes arm nothing

    {
        TestEditor editor (processor);
        // After 30 ticks the width has been written and the file is then removed. A flush that
        // wrote without checking for a pending save would bring it back on closing.
        editor.setSize (1600, 1018);
        editor.tick (30);
        zuna::getWindowSizeFile().deleteFile();
    }
    EXPECT_FALSE (zuna::getWindowSizeFile().exists()); // nothing pending after the countdown's write
}

TEST_F (ScaledEditorTest, ResizeBeforeContentDoesNothing)
{
    TestEditor editor (processor, false);
    editor.setSize (1200, 764);
    EXPECT_EQ (editor.content, nullptr);
    EXPECT_FALSE (editor.widthSavePending);
    EXPECT_EQ (editor.widthSaveCountdown, 0);
    EXPECT_FALSE (editor.isTimerRunning());
    // The timer is not running without content, but calling the callback by hand must still be
    // harmless and write nothing.
    editor.tick (40);
    EXPECT_FALSE (zuna::getWindowSizeFile().exists());
}

TEST_F (ScaledEditorTest, ReadsTheThemeAndSetsItsLookAndFeel)
{
    zuna::accents() = {kittest::pluginMain, kittest::pluginSecond};

    zuna::lightTheme.store (false);
    ASSERT_TRUE (zuna::getThemeFile().replaceWithText (" Light\n"));
    {
        TestEditor editor (processor);
        EXPECT_TRUE (zuna::lightTheme.load());
        EXPECT_EQ (&editor.getLookAndFeel(), &editor.lookAndFeel);
        // The body has no look-and-feel of its own, so it finds the editor's through its parent.
        EXPECT_EQ (&editor.body.getLookAndFeel(), &editor.lookAndFeel);
        EXPECT_EQ (editor.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::white);
    }

    // The block above left the flag at light, so reading false here shows that the file was read
    // and that "lights" does not count as "light".
    ASSERT_TRUE (zuna::getThemeFile().replaceWithText ("lights"));
    {
        TestEditor editor (processor);
        EXPECT_FALSE (zuna::lightTheme.load());
        EXPECT_EQ (editor.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xFF0B1018u);
    }

    // No theme file: the flag stays as the last editor left it.
    zuna::getThemeFile().deleteFile();
    // Both starting values are tried, since with one alone a fixed default could pass for an
    // untouched flag.
    for (const bool before : {true, false})
    {
        zuna::lightTheme.store (before);
        TestEditor editor (processor);
        EXPECT_EQ (zuna::lightTheme.load(), before);
    }
}

TEST_F (ScaledEditorTest, PaintsTheWindowBackground)
{
    for (const bool light : {false, true})
    {
        // Set before the editor is made. SetUp removed the theme file, so construction leaves this
        // value alone.
        zuna::lightTheme.store (light);
        TestEditor editor (processor);
        const auto image = kittest::render (20, 20, [&] (juce::Graphics& g) { editor.paint (g); });
        EXPECT_EQ (image.getPixelAt (10, 10), zuna::palette().windowBackground);
    }
}
