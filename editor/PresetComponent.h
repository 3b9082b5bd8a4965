#pragma once

#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

// Preset box (pick a preset or type a new name), "Save" and "Show". Keeps no preset
// data: the list and the current name belong to the processor, polled;
// loads are requested through the processor's flags and served by its next block.
// A save that fails says why under the box until the user's next action here; the
// message is hidden while empty, so the panel looks as before until then.
class PresetComponent : public ControlPanel,
                        public juce::ComboBox::Listener
{
public:
    PresetComponent();

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

private:
    void poll() override;

    // True while the box's text editor is open, and after the user has confirmed a name
    // or picked an item until JUCE delivers the box's change message (the box then shows
    // something other than shownName).
    bool userIsEnteringName() const;
    void showMessage (const juce::String& text);

    bool refreshRequested = true; // the first tick fills the list
    juce::String shownName;       // the processor's name as the box last showed it
    juce::ComboBox presetBox { "Preset Box" };
    juce::TextButton saveButton { "Save Button" };
    juce::TextButton revealButton { "Reveal Button" };
    juce::Label messageLabel { "Message Label" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};

} // namespace veltrane
