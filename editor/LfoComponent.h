#pragma once

#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

// What sets the two LFO panels apart.
struct LfoPanelDifferences
{
    const char* componentName;
    const char* groupCaption;
    int firstParameter; // LFO1Wave or LFO2Wave; rate, sync and synced rate follow
};

// Wave knob, Sync switch and one rate knob: the free rate ("Rate") while Sync is
// off, the tempo division while it is on.
class LfoComponent : public ControlPanel
{
public:
    void buttonClicked (juce::Button*) override;

protected:
    explicit LfoComponent (const LfoPanelDifferences&);

private:
    void poll() override;

    // Exactly one of the two rate knobs and its caption shows, after the switch.
    void applySyncDisplayRule();

    juce::Slider rateSlider;
    juce::Label rateLabel;
    juce::Slider syncedRateSlider;
    juce::Label syncedRateLabel;
    juce::Slider waveSlider;
    juce::Label waveLabel;
    juce::Label groupLabel;
    juce::TextButton syncButton;
    juce::Label syncLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoComponent)
};

class Lfo1Component final : public LfoComponent
{
public:
    Lfo1Component();
};

class Lfo2Component final : public LfoComponent
{
public:
    Lfo2Component();
};

} // namespace veltrane
