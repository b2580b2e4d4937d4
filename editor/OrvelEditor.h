// The plug-in's editor window: sets the plug-in's accent colours in the kit, owns the content with every
// widget, reacts to the theme switch and hands each timer tick to the content.
#pragma once

#include "editor/OrvelContent.h"
#include "kit/ScaledEditor.h"

#include <memory>

class OrvelProcessor;

class OrvelEditor : public zuna::ScaledEditor
{
public:
    static constexpr juce::uint32 accentMain = 0xFFFF5FA2;
    static constexpr juce::uint32 accentSecond = 0xFFB46BFF;

    explicit OrvelEditor (OrvelProcessor& owner);
    ~OrvelEditor() override;

    void timerTick() override;

    // Called by the header's theme switch after it flipped the theme: re-colours this editor's
    // look-and-feel and repaints everything in this editor.
    void themeChanged();

    OrvelContent& getContent() noexcept
    {
        return *mainContent;
    }

private:
    std::unique_ptr<OrvelContent> mainContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelEditor)
};
