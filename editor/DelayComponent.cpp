/*
 * Builds both delay panels from one class. The constructor lays out seven controls, turns the gain
 * knob into a fader and binds each control to one of seven consecutive parameters that start at
 * the panel's time parameter. paint draws the panel's numeral from bars whose sizes are fractions
 * of the panel. A menu click on the Time knob builds a note-value menu from this delay's time
 * parameter and the other delay's time parameter. Delay1Component and Delay2Component differ only
 * in the DelayPanelDifferences constant they pass.
 */
#include "DelayComponent.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    // The component keeps its own copy of one of these. componentName points to a string literal,
    // so the copy stays valid for as long as the component lives.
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
    // clang-format off
    addControl (timeSlider,           timeLabel,           "Time",           "Time",     { 0.05f, 0.048f, 0.25f, 0.248f },  { 0.05f, 0.312f, 0.25f, 0.06f });
    addControl (feedbackSlider,       feedbackLabel,       "Feedback",       "Feedback", { 0.05f, 0.6f, 0.25f, 0.248f },    { 0.05f, 0.86f, 0.25f, 0.06f });
    addControl (timeModSlider,        timeModLabel,        "TimeMod",        "Mod",      { 0.3f, 0.048f, 0.25f, 0.248f },   { 0.3f, 0.312f, 0.25f, 0.06f });
    addControl (feedbackModSlider,    feedbackModLabel,    "FeedbackMod",    "Mod",      { 0.3f, 0.6f, 0.25f, 0.248f },     { 0.3f, 0.86f, 0.25f, 0.06f });
    addControl (timeModSrcSlider,     timeModSrcLabel,     "TimeModSrc",     {},         { 0.55f, 0.048f, 0.25f, 0.248f },  { 0.55f, 0.312f, 0.25f, 0.06f });
    addControl (feedbackModSrcSlider, feedbackModSrcLabel, "FeedbackModSrc", {},         { 0.55f, 0.6f, 0.25f, 0.248f },    { 0.55f, 0.86f, 0.25f, 0.06f });
    // The fader spans 0.864 to 0.904, about 0.884 at its centre. Its wider caption, from 0.81 to
    // 0.96, is centred under it at 0.885.
    addControl (gainSlider,           gainLabel,           "Gain",           "Gain",     { 0.864f, 0.312f, 0.04f, 0.54f },  { 0.81f, 0.86f, 0.15f, 0.06f });
    // clang-format on

    timeSlider.onMenuClick = [this] {
        // The menu is built anew on each click, so it reflects the processor as it stands at that
        // moment. It is empty while no processor is known.
        auto menu = createNoteValueMenu();
        // Without this, the popup would not take the look and feel of the panel it was opened
        // from.
        menu.setLookAndFeel (&getLookAndFeel());
        // The menu opens asynchronously and is anchored to the Time knob rather than to the mouse
        // position.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&timeSlider));
    };

    // The gain is a fader.
    gainSlider.setSliderStyle (juce::Slider::LinearVertical);
    // The top byte of each of these three colours is alpha, and it is zero in all of them. The
    // track, the outline and the text box outline are therefore drawn fully transparent.
    gainSlider.setColour (juce::Slider::trackColourId, juce::Colour (0x00FFFFFF));
    gainSlider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00000000));
    gainSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00808080));

    // The offsets follow the parameter table, not the layout. For example, with Delay1Time,
    // TimeModSrc is Delay1Time + 3 and FeedbackMod is Delay1Time + 4.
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

    // Each fraction is scaled by the panel's current size and rounded to whole pixels. At 500 by
    // 250, the stem of numeral one lands at x 445, 5 pixels wide and 50 pixels high.
    auto fillBars = [&] (const auto& bars) {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        for (const auto& bar : bars)
            g.fillRect (juce::roundToInt (bar.x * w), juce::roundToInt (bar.y * h),
                        juce::roundToInt (bar.width * w), juce::roundToInt (bar.height * h));
    };

    // Any value other than 1 draws the two-stem numeral.
    if (differences.numeral == 1)
        fillBars (numeralOne);
    else
        fillBars (numeralTwo);
}

juce::PopupMenu DelayComponent::createNoteValueMenu()
{
    const auto time = differences.firstParameter;
    // The second index is the other delay's time parameter, chosen by comparing against
    // Delay1Time.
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
