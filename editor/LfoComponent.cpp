/*
 * Builds both LFO panels from one class. The free Rate knob and the Synced Rate knob share one
 * place and one caption place, and the Sync button's toggle state decides which of them shows.
 * That rule runs at construction, on each button click before the base handler, and after each
 * poll's refresh. Lfo1Component and Lfo2Component differ only in the constant they pass.
 */
#include "LfoComponent.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    constexpr LfoPanelDifferences lfo1 { "Lfo1 Component", "LFO 1", Param::LFO1Wave };
    constexpr LfoPanelDifferences lfo2 { "Lfo2 Component", "LFO 2", Param::LFO2Wave };
} // namespace

LfoComponent::LfoComponent (const LfoPanelDifferences& d)
    : ControlPanel (d.componentName)
{
    // clang-format off
    addControl (rateSlider,       rateLabel,       "Rate",        "Rate", { 0.65f, 0.2f, 0.3f, 0.6f }, { 0.65f, 0.78f, 0.3f, 0.12f });
    // Uses the same bounds as Rate, which works because applySyncDisplayRule keeps exactly one of
    // the pair visible.
    addControl (syncedRateSlider, syncedRateLabel, "Synced Rate", {},     { 0.65f, 0.2f, 0.3f, 0.6f }, { 0.65f, 0.78f, 0.3f, 0.12f });
    addControl (waveSlider,       waveLabel,       "Wave",        {},     { 0.05f, 0.2f, 0.3f, 0.6f }, { 0.05f, 0.78f, 0.3f, 0.12f });
    addCaption (groupLabel,                        "Group Name",  d.groupCaption,                     { 0.65f, 0.07f, 0.3f, 0.12f });
    addControl (syncButton,       syncLabel,       "Sync",        "Sync", { 0.45f, 0.4f, 0.1f, 0.2f }, { 0.35f, 0.78f, 0.3f, 0.12f });
    // clang-format on

    groupLabel.setJustificationType (juce::Justification::centredRight);
    groupLabel.removeColour (juce::Label::outlineColourId);
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
    // The off-state text colour has zero alpha, so the button's label shows only in the accent
    // colour while Sync is on.
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0x00000000));

    const auto first = d.firstParameter; // wave, rate, sync and synced rate in table order
    // clang-format off
    bind ({ { waveSlider,       first + 0, &waveLabel },
            { rateSlider,       first + 1 },
            { syncButton,       first + 2 },
            { syncedRateSlider, first + 3, &syncedRateLabel } });
    // clang-format on

    addCaptionFont (42.0f, { &rateLabel, &syncedRateLabel, &waveLabel, &groupLabel, &syncLabel });
    setDesignSize (800, 400);
    // Applied once here, so the visible rate knob matches the button's initial state.
    applySyncDisplayRule();
}

void LfoComponent::applySyncDisplayRule()
{
    const auto on = syncButton.getToggleState();
    rateSlider.setVisible (! on);
    rateLabel.setVisible (! on);
    syncedRateSlider.setVisible (on);
    syncedRateLabel.setVisible (on);
}

void LfoComponent::buttonClicked (juce::Button* button)
{
    // Visibility follows the toggle state as it stands when the click arrives, and only then does
    // the base class handle the click.
    applySyncDisplayRule();
    ControlPanel::buttonClicked (button);
}

void LfoComponent::poll()
{
    // The refresh comes first, so the rule reads the button as just refreshed and a Sync change
    // made elsewhere shows within the same poll.
    refreshControls();
    applySyncDisplayRule();
}

Lfo1Component::Lfo1Component()
    : LfoComponent (lfo1)
{
}
Lfo2Component::Lfo2Component()
    : LfoComponent (lfo2)
{
}

} // namespace veltrane
