#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

namespace veltrane
{

class VeltraneAudioProcessor;

// Shared conventions of the editor's control panels: widget set-up, proportional
// placement and caption fonts that follow the panel height.

// A child's bounds as fractions of its parent's width (x, width) and height (y, height).
struct RelativeBounds
{
    float x, y, width, height;
};

// Each product is formed in single precision and rounded to the nearest pixel.
void placeRelative (juce::Component& child, const RelativeBounds& bounds, int parentWidth,
                    int parentHeight);

// "Helvetica", or the default sans-serif typeface on Linux, plain.
juce::Font makeCaptionFont (float height);

// Font scaling with the panel height: the factor newHeight / lastHeight, or 0 when
// either height is 0 (a panel laid out at zero size keeps its fonts and its
// lastHeight, so the next real layout scales from the last real height).
float fontScaleFactor (float lastHeight, float newHeight) noexcept;

// Scales font by factor and reads the height JUCE accepted back into fontHeight.
void scaleFont (juce::Font& font, float& fontHeight, float factor);

// The steps of a parameter's control: its choice count less one, or 0 for a
// continuous parameter.
int choiceSteps (int parameter) noexcept;

// What every control panel shares: the processor it is attached to, a poll every
// 50 ms on the message thread, children kept at fractions of the panel's size,
// caption fonts that follow the panel height and the bindings of its controls to
// parameters. A bound slider sends value / steps to setParameterFromControl and shows
// steps x the parameter at each poll, with the parameter's default on a double click
// (set at the first poll with a processor); a bound switch sends 1 or 0 and shows on
// where the engine reads it on (whole part not 0); a bound caption shows the
// parameter's text.
class ControlPanel : public juce::Component,
                     public juce::Timer,
                     public juce::Slider::Listener,
                     public juce::Button::Listener
{
public:
    ~ControlPanel() override;

    void setProcessor (VeltraneAudioProcessor* newProcessor) noexcept { processor = newProcessor; }

    // Places every child added here, then scales the caption fonts.
    void resized() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

protected:
    // A control (slider or switch) and its parameter; valueText, when given, shows the
    // parameter's text.
    struct Binding
    {
        juce::Component& control;
        int parameter;
        juce::Label* valueText = nullptr;
    };

    explicit ControlPanel (const juce::String& name);

    // Each add sets a child up, shows it and keeps it at bounds (see place).
    // A knob without a text box in the accent colour, listened to by the panel, running
    // 0 to 1 in steps of 0.001 (its double-click value exactly).
    void addSlider (juce::Slider&, const juce::String& name, const RelativeBounds&);
    // An orange switch without text that toggles on click, listened to by the panel.
    void addToggle (juce::TextButton&, const juce::String& name, const RelativeBounds&);
    // A centred orange caption with an orange frame, not editable.
    void addCaption (juce::Label&, const juce::String& name, const juce::String& text,
                     const RelativeBounds&);

    // A control and its caption, named "<name> Slider" or "<name> Button" and
    // "<name> Label".
    void addControl (juce::Slider& slider, juce::Label& caption, const juce::String& name,
                     const juce::String& text, const RelativeBounds& sliderBounds,
                     const RelativeBounds& captionBounds)
    {
        addSlider (slider, name + " Slider", sliderBounds);
        addCaption (caption, name + " Label", text, captionBounds);
    }
    void addControl (juce::TextButton& button, juce::Label& caption, const juce::String& name,
                     const juce::String& text, const RelativeBounds& buttonBounds,
                     const RelativeBounds& captionBounds)
    {
        addToggle (button, name + " Button", buttonBounds);
        addCaption (caption, name + " Label", text, captionBounds);
    }

    // From now on resized() keeps child at these fractions of the panel's size (see
    // placeRelative).
    void place (juce::Component& child, const RelativeBounds& bounds)
    {
        placements.push_back ({ child, bounds });
    }

    // Once, after the controls are set up: choice sliders get whole steps.
    void bind (std::initializer_list<Binding>);

    // A caption font of the given height at the design height, for these labels.
    void addCaptionFont (float height, std::initializer_list<juce::Label*>);

    // Sets the design size; the caption heights given are the heights at this size.
    void setDesignSize (int width, int height);

    // What a poll does after the double-click defaults: by default refreshControls().
    virtual void poll() { refreshControls(); }

    // Shows every bound parameter in its control, without notification.
    void refreshControls();

    VeltraneAudioProcessor* processor = nullptr;

private:
    struct CaptionFont
    {
        juce::Font font;
        float height;
        std::vector<juce::Label*> labels;
    };

    struct Placement
    {
        juce::Component& child;
        RelativeBounds bounds;
    };

    // Every caption font follows the panel height, except through a zero size (see
    // fontScaleFactor).
    void scaleCaptionFonts();
    const Binding* findBinding (const juce::Component*) const noexcept;

    std::vector<Placement> placements;
    std::vector<Binding> bindings;
    std::vector<CaptionFont> captionFonts;
    float lastHeight = 0.0f;
    bool defaultsPending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPanel)
};

} // namespace veltrane
