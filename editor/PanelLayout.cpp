/*
 * Implements the shared panel base. Free helpers place children at fractions of the parent and
 * scale caption fonts, while ControlPanel records placements, caption fonts and bindings as
 * children are added. resized() replays the placements and rescales the fonts by the height ratio.
 * The slider and button listeners send bound values to the processor. The 50 ms timer first
 * installs double-click defaults, then calls poll(). Controls are matched to bindings by address,
 * so a control that is added but not bound reaches no parameter.
 */
#include "PanelLayout.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    // One thousandth of the 0-to-1 range: the snap unit of every continuous knob.
    constexpr double continuousStep = 0.001;
}

void placeRelative (juce::Component& child, const RelativeBounds& bounds, int parentWidth,
                    int parentHeight)
{
    // With bounds {0.1, 0.3, 0.05, 0.4} in a 400 × 50 parent the child gets x 40, y 15, width 20,
    // height 20.
    const auto w = (float) parentWidth;
    const auto h = (float) parentHeight;
    child.setBounds (juce::roundToInt (bounds.x * w), juce::roundToInt (bounds.y * h),
                     juce::roundToInt (bounds.width * w), juce::roundToInt (bounds.height * h));
}

juce::Font makeCaptionFont (float height)
{
    // getOperatingSystemType returns a bit field, so the Linux flag is tested with a mask rather
    // than equality.
    const auto onLinux =
        (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Linux) != 0;
    return juce::Font (onLinux ? juce::Font::getDefaultSansSerifFontName()
                               : juce::String ("Helvetica"),
                       height, juce::Font::plain);
}

float fontScaleFactor (float lastHeight, float newHeight) noexcept
{
    // From 50 to 100 gives 2; a height of 0 on either side gives 0, which scaleCaptionFonts treats
    // as a skip.
    return lastHeight > 0.0f && newHeight > 0.0f ? newHeight / lastHeight : 0.0f;
}

void scaleFont (juce::Font& font, float& fontHeight, float factor)
{
    font.setHeight (factor * fontHeight);
    // Reading the height back keeps the stored height equal to what the font holds, so later
    // factors compound from the real value.
    fontHeight = font.getHeight();
}

int choiceSteps (int parameter) noexcept
{
    const auto* choices = parameterTable[(size_t) parameter].choices;
    return choices != nullptr ? choices->size - 1 : 0;
}

ControlPanel::ControlPanel (const juce::String& name)
{
    setName (name);
    // Polling starts at construction, but timerCallback does nothing until setProcessor supplies a
    // processor.
    startTimer (50);
}

ControlPanel::~ControlPanel() { stopTimer(); }

void ControlPanel::addSlider (juce::Slider& slider, const juce::String& name,
                              const RelativeBounds& bounds)
{
    slider.setName (name);
    addAndMakeVisible (slider);
    place (slider, bounds);

    // Every value snaps to the step except the double-click value, which is kept
    // whole: a double click gives the host the parameter's exact default, such as
    // 0.243987 for 120 ms, which the step would round to 0.244.
    juce::NormalisableRange<double> range (
        0.0, 1.0, {}, {}, [&slider] (double start, double end, double value) {
            // 0.24372 gives floor(243.72 + 0.5) = 244, so 0.244; the double-click value passes
            // unchanged, and jlimit keeps the result within start and end.
            if (slider.isDoubleClickReturnEnabled() && value == slider.getDoubleClickReturnValue())
                return value;
            return juce::jlimit (
                start, end,
                start + continuousStep * std::floor ((value - start) / continuousStep + 0.5));
        });
    range.interval = continuousStep;
    slider.setNormalisableRange (range);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (Palette::accent));
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (Palette::accent));
    slider.addListener (this);
}

void ControlPanel::addToggle (juce::TextButton& button, const juce::String& name,
                              const RelativeBounds& bounds)
{
    button.setName (name);
    button.setTooltip ({});
    addAndMakeVisible (button);
    place (button, bounds);
    button.setButtonText ({});
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::accent));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::accent));
    button.addListener (this);
}

void ControlPanel::addCaption (juce::Label& label, const juce::String& name,
                               const juce::String& text, const RelativeBounds& bounds)
{
    label.setName (name);
    label.setText (text, juce::dontSendNotification);
    addAndMakeVisible (label);
    place (label, bounds);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (Palette::accent));
    label.setColour (juce::Label::outlineColourId, juce::Colour (Palette::accent));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void ControlPanel::bind (std::initializer_list<Binding> rows)
{
    bindings = std::vector<Binding> (rows);
    // A slider for a parameter with four choices gets steps 3, so its range becomes 0 to 3 in
    // whole steps, replacing addSlider's 0-to-1 range.
    for (const auto& binding : bindings)
        if (auto* slider = dynamic_cast<juce::Slider*> (&binding.control);
            slider != nullptr && choiceSteps (binding.parameter) > 0)
            slider->setRange (0.0, (double) choiceSteps (binding.parameter), 1.0);
}

void ControlPanel::addCaptionFont (float height, std::initializer_list<juce::Label*> labels)
{
    // The font is stored first and the labels get the stored copy, so later scaling through
    // captionFonts reapplies it to the same labels.
    captionFonts.push_back ({ makeCaptionFont (height), height, labels });
    for (auto* label : labels)
        label->setFont (captionFonts.back().font);
}

void ControlPanel::setDesignSize (int width, int height)
{
    // lastHeight is set before setSize, so the resized() it triggers finds factor 1 and leaves the
    // given caption heights unchanged.
    lastHeight = (float) height;
    setSize (width, height);
}

void ControlPanel::resized()
{
    for (const auto& placement : placements)
        placeRelative (placement.child, placement.bounds, getWidth(), getHeight());

    scaleCaptionFonts();
}

void ControlPanel::scaleCaptionFonts()
{
    const auto factor = fontScaleFactor (lastHeight, (float) getHeight());
    if (factor <= 0.0f)
        return;

    for (auto& caption : captionFonts)
    {
        scaleFont (caption.font, caption.height, factor);
        for (auto* label : caption.labels)
            label->setFont (caption.font);
    }
    lastHeight = (float) getHeight();
}

const ControlPanel::Binding* ControlPanel::findBinding (
    const juce::Component* control) const noexcept
{
    for (const auto& binding : bindings)
        if (&binding.control == control)
            return &binding;
    return nullptr;
}

void ControlPanel::sliderValueChanged (juce::Slider* slider)
{
    // The slider value is divided by the step count: position 2 of 3 steps sends 0.667; a
    // continuous knob divides by jmax(1, 0) = 1 and sends its value as it is.
    if (const auto* binding = findBinding (slider))
        processor->setParameterFromControl (
            binding->parameter,
            (float) (slider->getValue() / juce::jmax (1, choiceSteps (binding->parameter))), true);
}

void ControlPanel::buttonClicked (juce::Button* button)
{
    if (const auto* binding = findBinding (button))
        processor->setParameterFromControl (binding->parameter,
                                            button->getToggleState() ? 1.0f : 0.0f, true);
}

void ControlPanel::timerCallback()
{
    // Without a processor neither the defaults nor poll() run, so subclass polls may dereference
    // processor.
    if (processor == nullptr)
        return;

    // The default is normalised, so it is scaled by the steps like the shown value; a choice
    // default of 0.5 with 2 steps gives 1.
    if (defaultsPending)
    {
        for (const auto& binding : bindings)
            if (auto* slider = dynamic_cast<juce::Slider*> (&binding.control))
                slider->setDoubleClickReturnValue (
                    true, processor->getParameterRecord (binding.parameter).defaultValue
                              * (float) juce::jmax (1, choiceSteps (binding.parameter)));
        defaultsPending = false;
    }

    poll();
}

void ControlPanel::refreshControls()
{
    for (const auto& binding : bindings)
    {
        const auto value = processor->getParameter (binding.parameter);
        if (auto* slider = dynamic_cast<juce::Slider*> (&binding.control))
            slider->setValue (value * (float) juce::jmax (1, choiceSteps (binding.parameter)),
                              juce::dontSendNotification);
        else if (auto* button = dynamic_cast<juce::Button*> (&binding.control))
            button->setToggleState ((int) value != 0, juce::dontSendNotification);

        if (binding.valueText != nullptr)
            binding.valueText->setText (processor->getParameterText (binding.parameter),
                                        juce::dontSendNotification);
    }
}

} // namespace veltrane
