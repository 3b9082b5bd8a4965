#include "DelayComponent.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    constexpr DelayPanelDifferences delay1 { "Delay 1", Param::Delay1Time, 1 };
    constexpr DelayPanelDifferences delay2 { "Delay 2", Param::Delay2Time, 2 };

    // clang-format off
// Bars of the painted numerals, in drawing order: stem, four serifs, second stem.
constexpr RelativeBounds numeralOne[] { { 0.89f, 0.07f, 0.01f, 0.2f },
                                        { 0.86f, 0.07f, 0.02f, 0.04f }, { 0.86f, 0.23f, 0.02f, 0.04f },
                                        { 0.9f, 0.07f, 0.02f, 0.04f }, { 0.9f, 0.23f, 0.02f, 0.04f } };
constexpr RelativeBounds numeralTwo[] { { 0.89f, 0.07f, 0.01f, 0.2f },
                                        { 0.85f, 0.07f, 0.02f, 0.04f }, { 0.85f, 0.23f, 0.02f, 0.04f },
                                        { 0.9f, 0.07f, 0.02f, 0.04f }, { 0.9f, 0.23f, 0.02f, 0.04f },
                                        { 0.87f, 0.07f, 0.01f, 0.2f } };
    // clang-format on
} // namespace

DelayComponent::DelayComponent (const DelayPanelDifferences& d)
    : ControlPanel (d.componentName),
      differences (d)
{
    setUpSlider (*this, timeSlider, "Time Slider", *this);
    timeSlider.onMenuClick = [this] {
        auto menu = createNoteValueMenu();
        menu.setLookAndFeel (&getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&timeSlider));
    };
    setUpCaption (*this, timeLabel, "Time Label", "Time");
    setUpSlider (*this, feedbackSlider, "Feedback Slider", *this);
    setUpCaption (*this, feedbackLabel, "Feedback Label", "Feedback");
    setUpSlider (*this, timeModSlider, "TimeMod Slider", *this);
    setUpCaption (*this, timeModLabel, "TimeMod Label", "Mod");
    setUpSlider (*this, feedbackModSlider, "FeedbackMod Slider", *this);
    setUpCaption (*this, feedbackModLabel, "FeedbackMod Label", "Mod");
    setUpSlider (*this, timeModSrcSlider, "TimeModSrc Slider", *this);
    setUpCaption (*this, timeModSrcLabel, "TimeModSrc Label", {});
    setUpSlider (*this, feedbackModSrcSlider, "FeedbackModSrc Slider", *this);
    setUpCaption (*this, feedbackModSrcLabel, "FeedbackModSrc Label", {});
    setUpSlider (*this, gainSlider, "Gain Slider", *this, juce::Slider::LinearVertical);
    setUpCaption (*this, gainLabel, "Gain Label", "Gain");

    gainSlider.setColour (juce::Slider::trackColourId, juce::Colour (0x00FFFFFF));
    gainSlider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00000000));
    gainSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00808080));

    const auto first = d.firstParameter; // the other six follow in table order
    // clang-format off
    bind ({ { timeSlider,           first + 0 },
            { feedbackSlider,       first + 1 },
            { timeModSlider,        first + 2 },
            { timeModSrcSlider,     first + 3, &timeModSrcLabel },
            { feedbackModSlider,    first + 4 },
            { feedbackModSrcSlider, first + 5, &feedbackModSrcLabel },
            { gainSlider,           first + 6 } });
    // clang-format on

    addCaptionFont (15.0f, { &timeLabel, &feedbackLabel, &timeModLabel, &feedbackModLabel,
                             &timeModSrcLabel, &feedbackModSrcLabel, &gainLabel });
    setDesignSize (500, 250);
}

void DelayComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::accent));

    auto fillBars = [&] (const auto& bars) {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        for (const auto& bar : bars)
            g.fillRect (juce::roundToInt (bar.x * w), juce::roundToInt (bar.y * h),
                        juce::roundToInt (bar.width * w), juce::roundToInt (bar.height * h));
    };

    if (differences.numeral == 1)
        fillBars (numeralOne);
    else
        fillBars (numeralTwo);
}

void DelayComponent::resized()
{
    // clang-format off
    place (timeSlider,           { 0.05f, 0.048f, 0.25f, 0.248f });
    place (timeLabel,            { 0.05f, 0.312f, 0.25f, 0.06f });
    place (feedbackSlider,       { 0.05f, 0.6f, 0.25f, 0.248f });
    place (feedbackLabel,        { 0.05f, 0.86f, 0.25f, 0.06f });
    place (timeModSlider,        { 0.3f, 0.048f, 0.25f, 0.248f });
    place (timeModLabel,         { 0.3f, 0.312f, 0.25f, 0.06f });
    place (feedbackModSlider,    { 0.3f, 0.6f, 0.25f, 0.248f });
    place (feedbackModLabel,     { 0.3f, 0.86f, 0.25f, 0.06f });
    place (timeModSrcSlider,     { 0.55f, 0.048f, 0.25f, 0.248f });
    place (timeModSrcLabel,      { 0.55f, 0.312f, 0.25f, 0.06f });
    place (feedbackModSrcSlider, { 0.55f, 0.6f, 0.25f, 0.248f });
    place (feedbackModSrcLabel,  { 0.55f, 0.86f, 0.25f, 0.06f });
    place (gainSlider,           { 0.864f, 0.312f, 0.04f, 0.54f });
    place (gainLabel,            { 0.81f, 0.86f, 0.15f, 0.06f });
    // clang-format on

    scaleCaptionFonts();
}

juce::PopupMenu DelayComponent::createNoteValueMenu()
{
    const auto time = differences.firstParameter;
    return processor == nullptr
               ? juce::PopupMenu()
               : veltrane::createNoteValueMenu (
                   *processor, time,
                   time == Param::Delay1Time ? Param::Delay2Time : Param::Delay1Time, *this);
}

Delay1Component::Delay1Component()
    : DelayComponent (delay1)
{
}
Delay2Component::Delay2Component()
    : DelayComponent (delay2)
{
}

} // namespace veltrane
