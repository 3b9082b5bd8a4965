#pragma once

#include "PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

// What sets the two envelope-follower panels apart.
struct EnvelopePanelDifferences
{
    const char* componentName;
    const char* groupCaption;
    int attack, release, sensitivity; // parameter indices
};

// Attack, release and sensitivity knobs of one envelope follower.
class EnvelopeComponent : public ControlPanel
{
protected:
    explicit EnvelopeComponent (const EnvelopePanelDifferences&);

private:
    juce::Slider attackSlider;
    juce::Label attackLabel;
    juce::Slider releaseSlider;
    juce::Label releaseLabel;
    juce::Slider sensitivitySlider;
    juce::Label sensitivityLabel;
    juce::Label groupLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeComponent)
};

class Envelope1Component final : public EnvelopeComponent
{
public:
    Envelope1Component();
};

class Envelope2Component final : public EnvelopeComponent
{
public:
    Envelope2Component();
};

} // namespace veltrane
