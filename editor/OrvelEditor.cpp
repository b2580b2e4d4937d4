// The plug-in's editor window on the kit's scaled editor base.
#include "editor/OrvelEditor.h"

#include "engine/OrvelProcessor.h"
#include "kit/Drawing.h"
#include "kit/Theme.h"

OrvelEditor::OrvelEditor (OrvelProcessor& owner) : zuna::ScaledEditor (owner)
{
    // Process-wide: every editor writes the same pair, and the kit's start values never come back.
    zuna::accents() = {juce::Colour (accentMain), juce::Colour (accentSecond)};
    // Once more, so the look-and-feel colours that follow the main accent take the new one.
    zuna::applyPalette (lookAndFeel);

    mainContent = std::make_unique<OrvelContent> (owner, [this] { themeChanged(); });
    setContent (*mainContent);
}

OrvelEditor::~OrvelEditor()
{
    stopTimer();
    flushWidthSave();

    if (content != nullptr)
    {
        removeChildComponent (content);
        content = nullptr;
    }

    mainContent.reset();
}

void OrvelEditor::timerTick()
{
    mainContent->tick();
}

void OrvelEditor::themeChanged()
{
    zuna::applyPalette (lookAndFeel);
    sendLookAndFeelChange();
    repaint();

    if (content != nullptr)
        zuna::repaintTree (*content);
}
