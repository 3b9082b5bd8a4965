/*
 * Builds the middle column and keeps it in step with the processor. The constructor lays out,
 * colours and binds five controls and two display bars. poll copies the processor's last parameter
 * name and value text into the bars, applies the Boost rule and refreshes the controls. Whether
 * Boost is visible depends only on the waveshaper knob's current value.
 */
#include "GlobalPanel.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    // Shaper index 2 is hardClipper and index 3 is dirt, the two shapers whose output depends on
    // the amount.
    constexpr double firstBoostedType = 2.0; // "Hard Clipper"; "Dirt" follows
}

GlobalPanel::GlobalPanel()
    : ControlPanel ("Global Panel")
{
    // The two display bars touch: 0.05 + 0.0593 = 0.1093.
    // clang-format off
    addCaption (lastNameLabel,                     "Last Parameter Name",  "Last tweaked parameter", { 0.1f, 0.05f, 0.8f, 0.0593f });
    addCaption (lastValueLabel,                    "Last Parameter Value", "Value",                  { 0.1f, 0.1093f, 0.8f, 0.0593f });
    addControl (mixModeSlider,    mixModeLabel,    "Mix Mode",   "\n",        { 0.1f, 0.3f, 0.4f, 0.1f },    { 0.1f, 0.4f, 0.4f, 0.0407f });
    addControl (dryWetSlider,     dryWetLabel,     "Dry Wet",    "Dry / Wet", { 0.5f, 0.3f, 0.4f, 0.1f },    { 0.5f, 0.4f, 0.4f, 0.0407f });
    addControl (randomButton,     randomLabel,     "Random",     "Random",    { 0.4f, 0.5f, 0.2f, 0.0796f }, { 0.3708f, 0.6f, 0.2583f, 0.0407f });
    addControl (waveshaperSlider, waveshaperLabel, "Waveshaper", "\n",        { 0.1f, 0.7f, 0.4f, 0.1f },    { 0.1f, 0.8f, 0.4f, 0.0407f });
    addControl (boostSlider,      boostLabel,      "Boost",      "Boost",     { 0.5f, 0.7f, 0.4f, 0.1f },    { 0.5f, 0.8f, 0.4f, 0.0407f });
    // clang-format on

    for (auto* bar : { &lastNameLabel, &lastValueLabel })
    {
        // The display bars swap the usual colours: accent background with ground-coloured text.
        bar->setColour (juce::Label::backgroundColourId, juce::Colour (Palette::accent));
        bar->setColour (juce::Label::textColourId, juce::Colour (Palette::ground));
        bar->removeColour (juce::Label::outlineColourId);
    }

    for (auto* caption :
         { &mixModeLabel, &dryWetLabel, &randomLabel, &waveshaperLabel, &boostLabel })
        caption->setColour (juce::Label::backgroundColourId, juce::Colour (0x00FF7F50));

    // clang-format off
    bind ({ { mixModeSlider,    Param::MixMode, &mixModeLabel },
            { dryWetSlider,     Param::DryWet },
            { randomButton,     Param::Randomize },
            { waveshaperSlider, Param::Waveshaper, &waveshaperLabel },
            { boostSlider,      Param::WaveshaperAmount } });
    // clang-format on

    addCaptionFont (12.4f,
                    { &mixModeLabel, &dryWetLabel, &randomLabel, &waveshaperLabel, &boostLabel });
    addCaptionFont (15.0f, { &lastNameLabel, &lastValueLabel });
    setDesignSize (240, 540);
    // Applied once here, so Boost matches the knob's initial value before the first poll.
    applyBoostRule();
}

void GlobalPanel::applyBoostRule()
{
    // For example, a value of 1 (Soft Clipper) hides Boost and its caption, while 3 (Dirt) shows
    // them.
    const auto boosted = waveshaperSlider.getValue() >= firstBoostedType;
    boostSlider.setVisible (boosted);
    boostLabel.setVisible (boosted);
}

void GlobalPanel::poll()
{
    // The name and the text are set without notification, so writing them triggers no listeners.
    const auto last = processor->getLastParameter();
    lastNameLabel.setText (last.name, juce::dontSendNotification);
    lastValueLabel.setText (last.text, juce::dontSendNotification);

    // Before the waveshaper knob is refreshed, so Boost follows a change from
    // elsewhere one poll after the knob.
    applyBoostRule();
    refreshControls();
}

} // namespace veltrane
