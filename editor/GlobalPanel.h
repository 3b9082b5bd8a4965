#pragma once

#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

// The middle column: the last-parameter display (name and value text of whatever
// was set last, from any source), mix mode, dry/wet, Randomize, waveshaper and its
// amount ("Boost", shown only for the types that use it).
class GlobalPanel : public ControlPanel
{
public:
    GlobalPanel();

private:
    void poll() override;

    // Boost shows for "Hard Clipper" and "Dirt" only.
    void applyBoostRule();

    juce::Label lastNameLabel;
    juce::Label lastValueLabel;
    juce::Slider mixModeSlider;
    juce::Label mixModeLabel;
    juce::Slider dryWetSlider;
    juce::Label dryWetLabel;
    juce::TextButton randomButton;
    juce::Label randomLabel;
    juce::Slider waveshaperSlider;
    juce::Label waveshaperLabel;
    juce::Slider boostSlider;
    juce::Label boostLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPanel)
};

} // namespace veltrane
