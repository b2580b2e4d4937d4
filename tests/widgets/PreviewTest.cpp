// Renders a header and a row of every control in both themes to widgets_preview.png (and at twice
// the size to widgets_preview_2x.png) in the working directory, for looking at; checks only that
// both themes were drawn.
#include "WidgetTestSupport.h"

#include "kit/Drawing.h"
#include "kit/Header.h"
#include "kit/Knob.h"
#include "kit/LookAndFeel.h"
#include "kit/Meter.h"
#include "kit/Segmented.h"
#include "kit/Theme.h"
#include "kit/Toggle.h"

using namespace widgettest;

namespace
{
// Logical size of one panel. The normal sheet stacks two of them, 1100 by 840, and the double-size
// sheet is 2200 by 1680.
constexpr int panelWidth = 1100;
constexpr int panelHeight = 420;

// All five knobs share "amount", and two of the three toggles share "listen", so one parameter
// change moves several controls at once. The knobs' fixed-text functions make different captions
// appear over the same underlying value.
class PreviewPanel : public juce::Component
{
public:
    explicit PreviewPanel (TestProcessor& processor)
        : smooth (processor.apvts, "amount", "SMOOTH", 196),
          small0 (processor.apvts, "amount", "FREQUENCY", 118, [] (float) { return juce::String ("7.10 kHz"); }),
          small1 (processor.apvts, "amount", "RANGE", 118,
                  [] (float)
                  {
                      // UTF-8 bytes of the minus sign U+2212. The literal is split because a hex
                      // escape takes in every hex digit that follows, so joining the halves would
                      // pull the 12 into the last byte.
                      return juce::String::fromUTF8 ("\xe2\x88\x92"
                                                     "12.0 dB");
                  }),
          small2 (processor.apvts, "amount", "SPEED", 118, [] (float) { return juce::String ("MEDIUM"); }),
          small3 (processor.apvts, "amount", "MIX", 118, {}, "0", "100"),
          listen (processor.apvts, "listen", "LISTEN S"), autoThr (processor.apvts, "unit", "AUTO THRESHOLD"),
          link (processor.apvts, "listen", "STEREO LINK"), modes (processor.apvts, "mode", {"WIDE", "SPLIT", "SOFT"}),
          in (zuna::Meter::level, "IN"), gr (zuna::Meter::gainReduction, "GR"), out (zuna::Meter::level, "OUT")
    {
        zuna::applyPalette (lookAndFeel);
        setLookAndFeel (&lookAndFeel);
        // The children are members, so adding them hands over no ownership. They must be visible,
        // because painting the panel skips hidden children.
        for (auto* c : std::initializer_list<juce::Component*>{&header, &smooth, &small0, &small1, &small2, &small3,
                                                               &listen, &autoThr, &link, &modes, &in, &gr, &out})
            addAndMakeVisible (c);

        header.presetBox.setName ("Bright Vocal With A Long Name");
        in.setLevels (0.72f, 0.86f);
        gr.setLevels (0.3f, -1.0f);
        out.setLevels (0.95f, 1.0f);
        // The size change from 0 by 0 calls resized() at once, so the layout is done before the
        // first render.
        setSize (panelWidth, panelHeight);
    }

    ~PreviewPanel() override
    {
        // The look-and-feel is a member and dies after this body, so the panel has to let go of it
        // first.
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (zuna::palette().windowBackground);
        zuna::drawCard (g, {20.0f, 108.0f, 1060.0f, 300.0f}, 14.0f);
    }

    void resized() override
    {
        header.setBounds (0, 0, getWidth(), 92);
        // Only positions are set for the knobs, so they keep the size they already have.
        small0.setTopLeftPosition (46, 120);
        small1.setTopLeftPosition (196, 120);
        small2.setTopLeftPosition (346, 120);
        small3.setTopLeftPosition (496, 120);
        smooth.setTopLeftPosition (640, 120);
        in.setBounds (870, 120, 40, 148);
        gr.setBounds (920, 120, 40, 148);
        out.setBounds (970, 120, 40, 148);
        listen.setBounds (46, 300, 190, 22);
        autoThr.setBounds (46, 338, 190, 22);
        link.setBounds (46, 376, 190, 22);
        modes.setBounds (300, 318, 276, 42);
    }

    // Declared before the controls so that it is destroyed after them.
    zuna::LookAndFeel lookAndFeel;
    zuna::Header header{"ZUNA-ORVEL", "SMOOTH VOCAL DE-ESSER"};
    zuna::Knob smooth, small0, small1, small2, small3;
    zuna::Toggle listen, autoThr, link;
    zuna::Segmented modes;
    zuna::Meter in, gr, out;
};

juce::Image renderPanel (PreviewPanel& panel, float scale)
{
    // The colours are read from the current theme, so the caller has to store the theme flag
    // before calling this.
    zuna::applyPalette (panel.lookAndFeel);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (panel.getWidth() * scale),
                       juce::roundToInt (panel.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Scaling the context redraws shapes and text at the larger size instead of stretching
    // finished pixels. At 2.0 the image is 2200 by 840.
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paintEntireComponent (g, true);
    return image;
}

bool writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
    // A file stream opened on an existing file writes after its old contents, so an earlier
    // picture is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

using PreviewTest = WidgetTest;
} // namespace

TEST_F (PreviewTest, RendersHeaderAndControlsInBothThemes)
{
    zuna::accents() = {juce::Colour (0xFFFF5FA2), juce::Colour (0xFFB46BFF)}; // the plug-in's accents
    TestProcessor processor;
    processor.setPlain ("amount", 72.0f);
    processor.setPlain ("listen", 1.0f);
    PreviewPanel panel (processor);

    juce::Image sheet (juce::Image::ARGB, panelWidth, panelHeight * 2, true, juce::SoftwareImageType());
    juce::Image closeUp (juce::Image::ARGB, panelWidth * 2, panelHeight * 4, true, juce::SoftwareImageType());
    juce::Colour backgrounds[2];

    // Pass 0 draws the dark theme in the upper half and pass 1 the light theme in the lower half.
    // The flag is stored before the palette is read, so each expected background belongs to the
    // panel drawn in that pass.
    for (int i = 0; i < 2; ++i)
    {
        zuna::lightTheme.store (i == 1);
        backgrounds[i] = zuna::palette().windowBackground;
        juce::Graphics g (sheet);
        g.drawImageAt (renderPanel (panel, 1.0f), 0, panelHeight * i);
        juce::Graphics c (closeUp);
        c.drawImageAt (renderPanel (panel, 2.0f), 0, panelHeight * 2 * i);
    }

    // Column 5 is left of the card, which starts at 20, and row 200 is below the 92-high header,
    // so only the window background is there. The second probe is the same spot one panel lower,
    // at row 620.
    EXPECT_EQ (sheet.getPixelAt (5, 200), backgrounds[0]);
    EXPECT_EQ (sheet.getPixelAt (5, panelHeight + 200), backgrounds[1]);
    EXPECT_TRUE (writePng (sheet, "widgets_preview.png"));
    EXPECT_TRUE (writePng (closeUp, "widgets_preview_2x.png"));
}
