#pragma once

#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

// LEARN, UNLEARN and CLEAR switches for MIDI learn. The panel only sets the
// processor's flags; CLEAR stays lit until the audio block has served the clear.
class MidiComponent : public ControlPanel
{
public:
    MidiComponent();

    void buttonClicked (juce::Button*) override;

private:
    void poll() override;

    juce::TextButton learnButton;
    juce::Label learnLabel;
    juce::TextButton unlearnButton;
    juce::Label unlearnLabel;
    juce::TextButton clearButton;
    juce::Label clearLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiComponent)
};

} // namespace veltrane
