#pragma once

#include "NoteValueMenu.h"
#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

class VeltraneAudioProcessor;

// What sets the two delay panels apart.
struct DelayPanelDifferences
{
    const char* componentName;
    int firstParameter; // Delay1Time or Delay2Time; the other six follow in table order
    int numeral;        // 1 or 2, painted as I or II in orange bars
};

// The seven controls of one delay line: time, feedback, the depths and sources of
// the time and feedback modulation (knobs), and the output gain (fader).
class DelayComponent : public ControlPanel
{
public:
    void paint (juce::Graphics&) override;

    // What a right-click on the Time knob opens: note values at the host's tempo.
    juce::PopupMenu createNoteValueMenu();

protected:
    explicit DelayComponent (const DelayPanelDifferences&);

private:
    const DelayPanelDifferences differences;

    MenuKnob timeSlider;
    juce::Label timeLabel;
    juce::Slider feedbackSlider;
    juce::Label feedbackLabel;
    juce::Slider timeModSlider;
    juce::Label timeModLabel;
    juce::Slider feedbackModSlider;
    juce::Label feedbackModLabel;
    juce::Slider timeModSrcSlider;
    juce::Label timeModSrcLabel;
    juce::Slider feedbackModSrcSlider;
    juce::Label feedbackModSrcLabel;
    juce::Slider gainSlider;
    juce::Label gainLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayComponent)
};

class Delay1Component final : public DelayComponent
{
public:
    Delay1Component();
};

class Delay2Component final : public DelayComponent
{
public:
    Delay2Component();
};

} // namespace veltrane
