// The per-tick meter ballistics and readout updates of the editor content, driven tick by tick with
// meter values set on the engine as the audio thread would publish them.
#include "EditorTestSupport.h"

#include "editor/ParamAccess.h"
#include "engine/ParamIds.h"

using namespace editortest;

namespace
{
class BallisticsTest : public EditorTest
{
protected:
    void publish (float inPeak, float outPeak, float reductionDb)
    {
        processor.engine.inputPeak.store (inPeak);
        processor.engine.outputPeak.store (outPeak);
        processor.engine.gainReductionDb.store (reductionDb);
    }

    // A meter of the content's size and kind, showing the given values from fresh.
    juce::Image referenceMeter (int kind, const juce::String& caption, float level, float peak)
    {
        zuna::Meter meter (kind, caption);
        meter.setBounds (content.inMeter.getLocalBounds());
        meter.setLevels (level, peak);
        return render (meter);
    }

    OrvelProcessor processor;
    OrvelContent content{processor, {}};
};
} // namespace

TEST_F (BallisticsTest, PeakHoldKeepsForFortyFourTicksThenFallsByNineTenthsFromTheFortyFifth)
{
    publish (0.5f, 0.25f, 0.0f);
    content.tick();
    EXPECT_FLOAT_EQ (content.inPeakHold, 0.5f);
    EXPECT_FLOAT_EQ (content.outPeakHold, 0.25f);
    EXPECT_EQ (content.inHoldTicks, 45);

    // A steady peak re-arms the hold on every tick.
    for (int i = 0; i < 10; ++i)
        content.tick();
    EXPECT_EQ (content.inHoldTicks, 45);
    EXPECT_FLOAT_EQ (content.inPeakHold, 0.5f);

    publish (0.0f, 0.0f, 0.0f);
    float expectedLevel = 0.5f;
    for (int tickAfterPeak = 1; tickAfterPeak <= 44; ++tickAfterPeak)
    {
        content.tick();
        expectedLevel *= 0.86f;
        ASSERT_FLOAT_EQ (content.inPeakHold, 0.5f) << "tick " << tickAfterPeak;
        ASSERT_FLOAT_EQ (content.outPeakHold, 0.25f) << "tick " << tickAfterPeak;
        ASSERT_NEAR (content.inLevel, expectedLevel, 1e-6f) << "the level falls at once";
    }

    content.tick(); // the 45th tick after the last peak
    EXPECT_FLOAT_EQ (content.inPeakHold, 0.45f);
    EXPECT_FLOAT_EQ (content.outPeakHold, 0.225f);
    content.tick();
    EXPECT_FLOAT_EQ (content.inPeakHold, 0.405f);

    // A new peak above the falling hold takes it over again.
    publish (0.41f, 0.0f, 0.0f);
    content.tick();
    EXPECT_FLOAT_EQ (content.inPeakHold, 0.41f);
    EXPECT_EQ (content.inHoldTicks, 45);
}

TEST_F (BallisticsTest, FirstTickTakesEvenASilentPeakIntoTheHold)
{
    publish (0.0f, 0.0f, 0.0f);
    content.tick();
    EXPECT_EQ (content.inHoldTicks, 45);
    EXPECT_EQ (content.outHoldTicks, 45);
    EXPECT_EQ (content.inPeakHold, 0.0f);
}

TEST_F (BallisticsTest, LevelsAtOrBelowTheFloorShowAnEmptyMeter)
{
    content.resized();
    const auto empty = referenceMeter (zuna::Meter::level, "IN", 0.0f, -1.0f);

    publish (juce::Decibels::decibelsToGain (-60.0f), juce::Decibels::decibelsToGain (-75.0f), 0.0f);
    content.tick();
    EXPECT_TRUE (sameImage (render (content.inMeter), empty));
    EXPECT_TRUE (sameImage (render (content.outMeter), referenceMeter (zuna::Meter::level, "OUT", 0.0f, -1.0f)));

    // Above the floor the meter shows something.
    publish (juce::Decibels::decibelsToGain (-30.0f), 0.0f, 0.0f);
    content.tick();
    EXPECT_FALSE (sameImage (render (content.inMeter), empty));
}

TEST_F (BallisticsTest, SettledReductionOfSixDbWithRangeTwelve)
{
    ASSERT_FLOAT_EQ (getParamById (processor.apvts, ParamIds::range), 12.0f);
    publish (0.0f, 0.0f, 6.0f);
    for (int i = 0; i < 5; ++i)
        content.tick();

    EXPECT_FLOAT_EQ (content.grDisplay, 6.0f);
    EXPECT_FLOAT_EQ (content.glyph.level, 0.5f);
    EXPECT_FLOAT_EQ (content.glyph.reductionDb, 6.0f);

    // The reduction meter keeps its own 24 dB scale.
    const auto shown = render (content.grMeter);
    EXPECT_TRUE (sameImage (shown, referenceMeter (zuna::Meter::gainReduction, "GR", 0.25f, -1.0f)));
    EXPECT_FALSE (sameImage (shown, referenceMeter (zuna::Meter::gainReduction, "GR", 0.5f, -1.0f)));
}

TEST_F (BallisticsTest, RangeBelowOneDbDividesByOne)
{
    setParamById (processor.apvts, ParamIds::range, 0.5f);
    publish (0.0f, 0.0f, 0.5f);
    content.tick();
    EXPECT_FLOAT_EQ (content.glyph.level, 0.5f);

    // Above one the level follows "range" and is limited to 1.
    setParamById (processor.apvts, ParamIds::range, 4.0f);
    publish (0.0f, 0.0f, 8.0f);
    content.tick();
    EXPECT_FLOAT_EQ (content.glyph.level, 1.0f);
    EXPECT_FLOAT_EQ (content.glyph.reductionDb, 8.0f);
}

TEST_F (BallisticsTest, ReductionRisesAtOnceReleasesByPointEightFiveAndTheReadoutMovesOnlyPastItsSteps)
{
    publish (0.0f, 0.0f, 6.0f);
    content.tick();
    ASSERT_FLOAT_EQ (content.glyph.reductionDb, 6.0f);

    RepaintCounter glyphRepaints (content.glyph);

    // 0.04 dB more moves the level by 0.0033: below both steps, so the readout keeps its values.
    publish (0.0f, 0.0f, 6.04f);
    content.tick();
    EXPECT_FLOAT_EQ (content.grDisplay, 6.04f);
    EXPECT_FLOAT_EQ (content.glyph.reductionDb, 6.0f);
    EXPECT_FLOAT_EQ (content.glyph.level, 0.5f);
    EXPECT_EQ (glyphRepaints.count, 0);

    publish (0.0f, 0.0f, 6.1f);
    content.tick();
    EXPECT_FLOAT_EQ (content.glyph.reductionDb, 6.1f);
    EXPECT_GT (glyphRepaints.count, 0);

    publish (0.0f, 0.0f, 0.0f);
    content.tick();
    EXPECT_FLOAT_EQ (content.grDisplay, 6.1f * 0.85f);
    content.tick();
    EXPECT_FLOAT_EQ (content.grDisplay, 6.1f * 0.85f * 0.85f);
}

TEST_F (BallisticsTest, EachTickTakesTheLargestReductionOnceIntoTheDisplayHistory)
{
    processor.engine.maxGainReductionDb.store (9.0f);
    content.tick();
    EXPECT_EQ (processor.engine.maxGainReductionDb.load(), 0.0f);
    const auto last = (content.screen.grHistoryWritePos + OrvelScreen::historySize - 1) % OrvelScreen::historySize;
    EXPECT_FLOAT_EQ (content.screen.grHistory[(size_t)last], 9.0f);

    content.tick();
    const auto next = (last + 1) % OrvelScreen::historySize;
    EXPECT_FLOAT_EQ (content.screen.grHistory[(size_t)next], 0.0f);
}
