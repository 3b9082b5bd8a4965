/*
 * Builds both envelope-follower panels from one class. The constructor lays out three knobs with
 * captions plus a group caption, then binds the knobs to the three parameter indices in its
 * EnvelopePanelDifferences. Envelope1Component and Envelope2Component differ only in the constant
 * they pass.
 */
#include "EnvelopeComponent.h"

#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    // The three indices are listed one by one rather than as offsets from a first parameter.
    constexpr EnvelopePanelDifferences envelope1 { "Envelope1 Component", "ENV 1",
                                                   Param::Envelope1Attack, Param::Envelope1Release,
                                                   Param::Envelope1Sensitivity };
    constexpr EnvelopePanelDifferences envelope2 { "Envelope2 Component", "ENV 2",
                                                   Param::Envelope2Attack, Param::Envelope2Release,
                                                   Param::Envelope2Sensitivity };
} // namespace

EnvelopeComponent::EnvelopeComponent (const EnvelopePanelDifferences& d)
    : ControlPanel (d.componentName)
{
    // clang-format off
    addControl (attackSlider,      attackLabel,      "Attack",      "Attack",      { 0.05f, 0.2f, 0.3f, 0.6f }, { 0.05f, 0.78f, 0.3f, 0.12f });
    addControl (releaseSlider,     releaseLabel,     "Release",     "Release",     { 0.35f, 0.2f, 0.3f, 0.6f }, { 0.35f, 0.78f, 0.3f, 0.12f });
    addControl (sensitivitySlider, sensitivityLabel, "Sensitivity", "Sensitivity", { 0.65f, 0.2f, 0.3f, 0.6f }, { 0.65f, 0.78f, 0.3f, 0.12f });
    // clang-format on
    addCaption (groupLabel, "Group Name", d.groupCaption, { 0.65f, 0.07f, 0.3f, 0.12f });

    // The caption sits at the top of the Sensitivity column (x 0.65, width 0.3), aligned right and
    // without an outline colour.
    groupLabel.setJustificationType (juce::Justification::centredRight);
    groupLabel.removeColour (juce::Label::outlineColourId);

    // clang-format off
    bind ({ { attackSlider,      d.attack },
            { releaseSlider,     d.release },
            { sensitivitySlider, d.sensitivity } });
    // clang-format on

    addCaptionFont (42.0f, { &attackLabel, &releaseLabel, &sensitivityLabel, &groupLabel });
    // The caption font size of 42 above belongs to this 800 by 400 design size.
    setDesignSize (800, 400);
}

Envelope1Component::Envelope1Component()
    : EnvelopeComponent (envelope1)
{
}
Envelope2Component::Envelope2Component()
    : EnvelopeComponent (envelope2)
{
}

} // namespace veltrane
