#include "MidiComponent.h"

#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

MidiComponent::MidiComponent()
    : ControlPanel ({})
{
    setUpToggle (*this, learnButton, "Learn button", *this);
    setUpCaption (*this, learnLabel, "Learn label", "LEARN");
    setUpToggle (*this, unlearnButton, "Unlearn Button", *this);
    setUpCaption (*this, unlearnLabel, "Unlearn Label", "UNLEARN");
    setUpToggle (*this, clearButton, "Clear Button", *this);
    setUpCaption (*this, clearLabel, "Clear Label", "CLEAR");

    for (auto* label : { &learnLabel, &unlearnLabel, &clearLabel })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::outlineColourId, juce::Colour (0x00FF7F50));
    }

    addCaptionFont (15.0f, { &learnLabel, &unlearnLabel, &clearLabel });
    setDesignSize (400, 50);
}

void MidiComponent::resized()
{
    // clang-format off
    place (learnButton,   { 0.1f, 0.3f, 0.05f, 0.4f });
    place (learnLabel,    { 0.15f, 0.1f, 0.15f, 0.8f });
    place (unlearnButton, { 0.4f, 0.3f, 0.05f, 0.4f });
    place (unlearnLabel,  { 0.45f, 0.1f, 0.15f, 0.8f });
    place (clearButton,   { 0.7f, 0.3f, 0.05f, 0.4f });
    place (clearLabel,    { 0.75f, 0.1f, 0.15f, 0.8f });
    // clang-format on

    scaleCaptionFonts();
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
    clearButton.setToggleState (processor->midiClearPending.load(), juce::dontSendNotification);
}

} // namespace veltrane
