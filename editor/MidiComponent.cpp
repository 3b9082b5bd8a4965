/*
 * Lays out three switches with captions for MIDI learn and turns each click into a processor flag;
 * the inherited 50 ms poll reflects only the clear flag back onto its switch.
 */
#include "MidiComponent.h"

#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

// No bind call follows, so clicks and polls go through this class's overrides, not the base
// class's parameter handling.
MidiComponent::MidiComponent()
    : ControlPanel ({})
{
    // One call a child: the learn pair's names are in lower case.
    // clang-format off
    addToggle  (learnButton,   "Learn button",              { 0.1f, 0.3f, 0.05f, 0.4f });
    addCaption (learnLabel,    "Learn label",    "LEARN",   { 0.15f, 0.1f, 0.15f, 0.8f });
    addToggle  (unlearnButton, "Unlearn Button",            { 0.4f, 0.3f, 0.05f, 0.4f });
    addCaption (unlearnLabel,  "Unlearn Label",  "UNLEARN", { 0.45f, 0.1f, 0.15f, 0.8f });
    addToggle  (clearButton,   "Clear Button",              { 0.7f, 0.3f, 0.05f, 0.4f });
    addCaption (clearLabel,    "Clear Label",    "CLEAR",   { 0.75f, 0.1f, 0.15f, 0.8f });
    // clang-format on

    for (auto* label : { &learnLabel, &unlearnLabel, &clearLabel })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::outlineColourId, juce::Colour (0x00FF7F50));
    }

    // 15 px holds at the 50 px design height set next; a panel drawn 100 px high scales these
    // captions to 30.
    addCaptionFont (15.0f, { &learnLabel, &unlearnLabel, &clearLabel });
    setDesignSize (400, 50);
}

void MidiComponent::buttonClicked (juce::Button* button)
{
    if (button == &learnButton)
        processor->midiLearnActive.store (learnButton.getToggleState());
    else if (button == &unlearnButton)
        processor->midiUnlearnActive.store (unlearnButton.getToggleState());
    else if (button == &clearButton)
        processor->midiClearPending.store (true);
}

void MidiComponent::poll()
{
    // Rewritten every tick, so clicking a lit CLEAR switch turns it off only until this poll while
    // the flag is still set.
    clearButton.setToggleState (processor->midiClearPending.load(), juce::dontSendNotification);
}

} // namespace veltrane
