// The editor's content: construction, layout, painting, the per-tick meter ballistics and the handlers
// behind the header's preset box, arrows and menu button.
#include "editor/OrvelContent.h"

#include "editor/ParamAccess.h"
#include "engine/OrvelProcessor.h"
#include "engine/ParamIds.h"
#include "engine/ValueTexts.h"
#include "kit/Drawing.h"
#include "kit/LookAndFeel.h"
#include "kit/ScaledEditor.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

#include <cmath>

#ifndef ZUNA_MAKER_WEB_ADDRESS
#error "ZUNA_MAKER_WEB_ADDRESS must be set by the build"
#endif

// Assembles the interface in fixed design coordinates and keeps it in step with the processor.
// Controls receive the processor's parameter tree and an id, while levels travel one way: tick()
// reads what the engine published, applies decay and peak hold, and passes the results to the
// readout and meters. paint() draws only the background, cards and footer, at coordinates that
// have to match those in resized(). Preset handlers act on the processor's preset list and then
// copy its current name into the header. Menu results arrive later through completions that check
// whether this component still exists.
const char* const makerWebAddress = ZUNA_MAKER_WEB_ADDRESS;

namespace
{
// Both diameters equal the widths given to the knobs in resized(), 196 and 118, so change them
// together.
constexpr int largeKnobDiameter = 196;
constexpr int smallKnobDiameter = 118;

// Ticks the peak hold down; once the hold time is over it falls on every tick the peak stays below it.
void updatePeakHold (float peak, float& hold, int& ticksLeft)
{
    // An equal peak also restarts the hold, so a steady level keeps its marker in place.
    if (peak >= hold)
    {
        hold = peak;
        ticksLeft = OrvelContent::peakHoldTicks;
        return;
    }

    if (ticksLeft > 0)
        --ticksLeft;

    // The tick that brings the count to zero already lowers the marker. After a peak of 0.5, 44
    // quieter ticks leave it at 0.5 and the 45th gives 0.45.
    if (ticksLeft == 0)
        hold *= OrvelContent::peakHoldFall;
}

juce::String percentValueText (float value)
{
    // Rounds to a whole number first, so 49.6 reads "50 %".
    return juce::String (juce::roundToInt (value)) + " %";
}
} // namespace

OrvelContent::OrvelContent (OrvelProcessor& owner, std::function<void()> onThemeChanged)
    : processor (owner), header ("ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER"), screen (owner),
      smoothKnob (owner.apvts, ParamIds::amount, "SMOOTH", largeKnobDiameter, &OrvelContent::smoothValueText),
      frequencyKnob (owner.apvts, ParamIds::freq, "FREQUENCY", smallKnobDiameter, &OrvelContent::frequencyValueText),
      rangeKnob (owner.apvts, ParamIds::range, "RANGE", smallKnobDiameter, &OrvelContent::rangeValueText),
      speedKnob (owner.apvts, ParamIds::speed, "SPEED", smallKnobDiameter, &OrvelContent::speedValueText),
      mixKnob (owner.apvts, ParamIds::mix, "MIX", smallKnobDiameter, &OrvelContent::mixValueText),
      modeSwitch (owner.apvts, ParamIds::mode, {"WIDE", "SPLIT", "SOFT"}),
      listenToggle (owner.apvts, ParamIds::listen, "LISTEN S"),
      autoThrToggle (owner.apvts, ParamIds::autoThr, "AUTO THRESHOLD"),
      linkToggle (owner.apvts, ParamIds::link, "STEREO LINK"), inMeter (zuna::Meter::level, "IN"),
      grMeter (zuna::Meter::gainReduction, "GR"), outMeter (zuna::Meter::level, "OUT")
{
    // Back to front; no two of them overlap.
    for (auto* child : std::initializer_list<juce::Component*>{
             &header, &screen, &smoothKnob, &glyph, &frequencyKnob, &rangeKnob, &speedKnob, &mixKnob, &modeSwitch,
             &listenToggle, &autoThrToggle, &linkToggle, &inMeter, &grMeter, &outMeter})
        addAndMakeVisible (child);

    header.themeToggle.onChange = std::move (onThemeChanged);

    // The count first: a change made meanwhile shows at the next tick.
    shownNameChanges = processor.presets.currentName.getChangeCount();
    header.presetBox.setName (processor.presets.currentName);

    header.presetBox.onClick = [this] { openPresetMenu(); };
    header.prevButton.onClick = [this] { selectPreviousPreset(); };
    header.nextButton.onClick = [this] { selectNextPreset(); };
    header.menuButton.onClick = [this] { showEditorMenu(); };

    setSize (zuna::ScaledEditor::designWidth, zuna::ScaledEditor::designHeight);
}

OrvelContent::~OrvelContent()
{
    // Before the buttons they are shown at, and the editor's look-and-feel, go.
    menus.closeAll();
}

void OrvelContent::resized()
{
    header.setBounds (0, 0, getWidth(), 92);
    // Leaves 11 units on every side of the first card in paint(): the card starts at 20, 108 and
    // measures 720 x 340, the display starts at 31, 119 and ends at 729, 437.
    screen.setBounds (31, 119, 698, 318);
    glyph.setBounds (770, 118, 58, 100);
    smoothKnob.setBounds (830, 132, 196, 236);
    modeSwitch.setBounds (780, 388, 276, 42);

    zuna::Knob* smallKnobs[] = {&frequencyKnob, &rangeKnob, &speedKnob, &mixKnob};
    // Left edges fall at 46, 196, 346 and 496. The last knob ends at 614, clear of the divider
    // that paint() draws at 652.
    for (int i = 0; i < 4; ++i)
        smallKnobs[i]->setBounds (46 + 150 * i, 482, 118, 158);

    zuna::Toggle* toggles[] = {&listenToggle, &autoThrToggle, &linkToggle};
    for (int i = 0; i < 3; ++i)
        toggles[i]->setBounds (684, 492 + 38 * i, 190, 22);

    zuna::Meter* meters[] = {&inMeter, &grMeter, &outMeter};
    // The last meter spans 978 to 1018, which leaves room for the scale labels that paint() puts
    // at 1030.
    for (int i = 0; i < 3; ++i)
        meters[i]->setBounds (878 + 50 * i, 490, 40, 148);
}

void OrvelContent::paint (juce::Graphics& g)
{
    const auto& pal = zuna::palette();
    const auto& accent = zuna::accents();
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);

    g.setColour (pal.windowBackground);
    g.fillRect (all);

    const auto mainGlow = accent.main.withAlpha (zuna::lightTheme.load() ? 0.16f : 0.13f);
    // Radial: the second point lies on the outer circle, giving a radius of about 710. Fading to
    // the same colour at zero alpha leaves the rest of the window untouched, so filling the whole
    // area is fine.
    g.setGradientFill (
        juce::ColourGradient (mainGlow, 0.12f * w, 0.0f, mainGlow.withAlpha (0.0f), 0.12f * w + 700.0f, 120.0f, true));
    g.fillRect (all);

    const auto secondGlow = accent.second.withAlpha (0.16f);
    g.setGradientFill (juce::ColourGradient (secondGlow, 0.92f * w, h, secondGlow.withAlpha (0.0f), 0.92f * w + 800.0f,
                                             h - 120.0f, true));
    g.fillRect (all);

    zuna::drawCard (g, {20.0f, 108.0f, 720.0f, 340.0f}, 14.0f);
    zuna::drawCard (g, {756.0f, 108.0f, 324.0f, 340.0f}, 14.0f);
    zuna::drawCard (g, {20.0f, 464.0f, 1060.0f, 184.0f}, 14.0f);

    g.setColour (pal.outline);
    g.fillRect (652.0f, 484.0f, 1.0f, 148.0f);

    g.setColour (pal.textDim);
    g.setFont (zuna::makeFont (8.5f, 2));
    const char* scaleLabels[] = {"0", "-6", "-12", "-24"};
    for (int i = 0; i < 4; ++i)
        g.drawText (scaleLabels[i], juce::Rectangle<int> (1030, 484 + 34 * i, 40, 14), juce::Justification::centredLeft,
                    true);

    g.setColour (pal.outline);
    g.fillRect (0.0f, 664.0f, w, 1.0f);

    g.setColour (pal.textDim);
    const auto footerFont = zuna::makeFont (10.5f, 0);
    // Both footer texts share this box, one justified left and one right. The lower bound keeps
    // the width from going negative in a very narrow component.
    const juce::Rectangle<float> footer (26.0f, 664.0f, juce::jmax (w - 52.0f, 0.0f), 36.0f);
    zuna::drawTrackedText (g, "ZUNA-ORVEL   v1.0.0", footer, footerFont, 3.5f, juce::Justification::centredLeft);
    zuna::drawTrackedText (g, "SOFT ESSES. CLEAR WORDS.", footer, footerFont, 3.5f, juce::Justification::centredRight);
}

void OrvelContent::tick()
{
    auto& engine = processor.engine;

    screen.tick();

    grDisplay = juce::jmax (grDisplay * reductionRelease, engine.gainReductionDb.load());

    const auto range = getParamById (processor.apvts, ParamIds::range);
    const auto level = juce::jlimit (0.0f, 1.0f, grDisplay / juce::jmax (range, minReadoutRangeDb));
    if (std::abs (level - glyph.level) > readoutLevelStep ||
        std::abs (grDisplay - glyph.reductionDb) > readoutValueStepDb)
    {
        glyph.level = level;
        glyph.reductionDb = grDisplay;
        glyph.repaint();
    }

    const auto in = engine.inputPeak.load();
    const auto out = engine.outputPeak.load();
    inLevel = juce::jmax (inLevel * levelRelease, in);
    outLevel = juce::jmax (outLevel * levelRelease, out);
    updatePeakHold (in, inPeakHold, inHoldTicks);
    updatePeakHold (out, outPeakHold, outHoldTicks);

    inMeter.setLevels (zuna::gainToMeterProportion (inLevel, meterFloorDb),
                       zuna::gainToMeterProportion (inPeakHold, meterFloorDb));
    outMeter.setLevels (zuna::gainToMeterProportion (outLevel, meterFloorDb),
                        zuna::gainToMeterProportion (outPeakHold, meterFloorDb));

    // A fixed scale, whatever "range" is: the readout and the display's strip are the ones that follow it.
    grMeter.setLevels (grDisplay / reductionMeterScaleDb, -1.0f);

    // The current preset also changes outside the editor (a host's program change or state restore, on any
    // thread); the name is read again only when it was assigned since, and the box repaints only when it differs.
    const auto nameChanges = processor.presets.currentName.getChangeCount();
    if (nameChanges != shownNameChanges)
    {
        shownNameChanges = nameChanges;
        header.presetBox.setName (processor.presets.currentName);
    }
}

juce::String OrvelContent::smoothValueText (float value)
{
    return percentValueText (value);
}

juce::String OrvelContent::frequencyValueText (float value)
{
    return formatFrequency (value);
}

juce::String OrvelContent::rangeValueText (float value)
{
    // The parameter holds the depth as a positive number; the sign is turned so that it reads as a
    // reduction.
    return formatDecibels (-value);
}

juce::String OrvelContent::speedValueText (float value)
{
    // The limits belong to the faster word: 34 is already MEDIUM and 67 is already FAST.
    if (value < 34.0f)
        return "SLOW";
    if (value < 67.0f)
        return "MEDIUM";
    return "FAST";
}

juce::String OrvelContent::mixValueText (float value)
{
    return percentValueText (value);
}

std::function<void (int)> OrvelContent::makeEditorMenuCompletion()
{
    // The menu can outlive the editor (closed while the menu is open); a result must not reach a gone content.
    return [safe = juce::Component::SafePointer<OrvelContent> (this)] (int resultId)
    {
        if (auto* self = safe.getComponent())
            self->handleEditorMenuResult (resultId);
    };
}

std::function<void()> OrvelContent::makePresetChangedCompletion()
{
    // The preset menu and its save dialog keep this and may call it after the editor has closed.
    return [safe = juce::Component::SafePointer<OrvelContent> (this)]
    {
        if (auto* self = safe.getComponent())
            self->refreshPresetBox();
    };
}

void OrvelContent::openPresetMenu()
{
    // The save dialog may outlive this editor, so it gets a look-and-feel of its own.
    menus.open (header.presetBox,
                [this] {
                    processor.presets.showPresetMenu (&header.presetBox, makePresetChangedCompletion(),
                                                      &zuna::makeLookAndFeel);
                });
}

void OrvelContent::refreshPresetBox()
{
    header.presetBox.setName (processor.presets.currentName);
}

void OrvelContent::selectPreviousPreset()
{
    // The name is read back after the step, so the box shows the preset that the list settled on.
    processor.presets.stepPreset (-1);
    header.presetBox.setName (processor.presets.currentName);
}

void OrvelContent::selectNextPreset()
{
    processor.presets.stepPreset (+1);
    header.presetBox.setName (processor.presets.currentName);
}

juce::PopupMenu OrvelContent::buildEditorMenu()
{
    juce::PopupMenu menu;
    // The ids have to match the cases in handleEditorMenuResult().
    menu.addItem (resetSZoneItem, "Reset S-zone (7.1 kHz)", true, false);
    menu.addSeparator();
    menu.addItem (visitMakerItem, "Visit " + juce::URL (makerWebAddress).getDomain(), true, false);
    return menu;
}

void OrvelContent::showEditorMenu()
{
    menus.open (header.menuButton,
                [this]
                {
                    // Drawn by this editor's look-and-feel, which outlives the menu: the menus close with the content.
                    auto menu = buildEditorMenu();
                    menu.setLookAndFeel (&header.menuButton.getLookAndFeel());
                    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header.menuButton),
                                        juce::ModalCallbackFunction::create (makeEditorMenuCompletion()));
                });
}

void OrvelContent::handleEditorMenuResult (int resultId)
{
    switch (resultId)
    {
        case resetSZoneItem:
            // Without gestures, unlike a drag on the display or a preset; the preset name stays.
            setParamById (processor.apvts, ParamIds::freq, resetFrequencyHz);
            // With both values set, the band runs from about 5.2 to 9.7 kHz, 0.45 octave to each
            // side of 7.1 kHz.
            setParamById (processor.apvts, ParamIds::width, resetWidthOctaves);
            break;

        case visitMakerItem:
            juce::URL (makerWebAddress).launchInDefaultBrowser();
            break;

        // Closing the menu without a choice delivers 0, which ends here and changes nothing.
        default:
            break;
    }
}
