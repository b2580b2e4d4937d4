// The header's preset box: shows "PRESET" and the current preset's name and reports every release.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zuna
{

class PresetBox : public juce::Component
{
public:
    PresetBox();
    ~PresetBox() override;

    // Shows newName, repainting only when it differs. The component's own name stays empty.
    void setName (const juce::String& newName) override;

    void paint (juce::Graphics& g) override;
    // Acts on every release, wherever it ends.
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    std::function<void()> onClick;

private:
    juce::String presetName{"Default"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};

} // namespace zuna
