/*
 * Converts one parameter's normalised value to its physical value and display text and back, using
 * the bounds, law and choices copied from a table row. setNormalised keeps the three atomic copies
 * in step.
 */
#include "PluginParameter.h"

#include <charconv>
#include <cmath>
#include <string>

namespace veltrane
{

juce::String withTwoDecimals (double value)
{
    const auto text = juce::String (value, 2);
    // juce::String (-0.001, 2) gives "-0.00", and dropping the sign gives "0.00". "-0.50" keeps
    // its sign because 5 is not among "0.".
    return text.startsWithChar ('-') && text.substring (1).containsOnly ("0.") ? text.substring (1)
                                                                               : text;
}

void PluginParameter::initialise (const ParameterRow& row)
{
    minimum = row.minimum;
    maximum = row.maximum;
    isDiscrete = row.choices != nullptr;
    choices = row.choices;
    name = row.identifier;
    label = row.label;
    isSkewed = row.law != Law::straight;
    rootSkew = row.law == Law::root;

    // A default outside the bounds leaves defaultValue at 0, the minimum.
    if (minimum <= row.defaultPhysical && row.defaultPhysical <= maximum)
        defaultValue = physicalToNormalised (row.defaultPhysical);

    value.exchange (defaultValue);
    currentValue.store (value.load());
    physicalValue.store (normalisedToPhysical (currentValue.load()));
}

bool PluginParameter::setNormalised (float newValue) noexcept
{
    // The test is negated so that NaN, which fails both comparisons, is rejected too.
    if (! (newValue >= 0.0f && newValue <= 1.0f))
        return false;

    value.exchange (newValue);
    const auto taken = value.load();
    currentValue.store (taken, std::memory_order_relaxed);
    physicalValue.store (normalisedToPhysical (taken), std::memory_order_relaxed);
    return true;
}

float PluginParameter::normalisedToPhysical (float v) const noexcept
{
    const auto range = maximum - minimum;

    if (! isSkewed)
        return minimum + range * v;

    // Square law: Delay1Time at 0.5 gives 1 + 1999 × 0.25 = 500.75 ms. Root law: a gain at 0.5
    // gives -70 + 76 × 0.707 ≈ -16.3 dB.
    return rootSkew ? minimum + range * std::sqrt (v) : minimum + range * v * v;
}

float PluginParameter::physicalToNormalised (float physical) const noexcept
{
    const auto n = (physical - minimum) / (maximum - minimum);

    if (! isSkewed)
        return n;

    // Each branch inverts its law: 120 ms gives sqrt(119 / 1999) ≈ 0.244, and 0 dB gives (70 /
    // 76)² ≈ 0.848.
    return rootSkew ? n * n : std::sqrt (n);
}

juce::String PluginParameter::textForValue (float normalised) const
{
    const auto physical = normalisedToPhysical (normalised);

    if (! isDiscrete)
        return withTwoDecimals ((double) physical) + " " + label;

    // Truncation picks the entry: with a range of 0 to 6, a value of 0.5 gives 3.0, so index 3.
    const auto index = (int) physical;

    if (choices == nullptr || index < 0 || index >= choices->size)
        return {};

    return choices->entries[index];
}

std::optional<float> PluginParameter::physicalForText (const juce::String& text) const
{
    const auto trimmed = text.trim();

    if (isDiscrete)
    {
        for (int i = 0; i < numChoices(); ++i)
            if (trimmed.equalsIgnoreCase (choices->entries[i]))
                return (float) i;

        return std::nullopt;
    }

    // from_chars reads the number the same in every locale and takes no plus sign.
    const auto utf8 = trimmed.toStdString();
    const auto* first = utf8.data();
    const auto* last = first + utf8.size();

    // A leading plus is stepped over unless a minus follows, so "+25" reads as 25 while "+-3"
    // still fails.
    if (utf8.size() > 1 && utf8[0] == '+' && utf8[1] != '-')
        ++first;

    float number = 0.0f;
    const auto [end, error] = std::from_chars (first, last, number);

    if (error != std::errc() || ! std::isfinite (number))
        return std::nullopt;

    // Whatever follows the number must be empty or the label, ignoring case, for example "-6 dB"
    // for a gain.
    const auto unit = juce::String (juce::CharPointer_UTF8 (end)).trim();

    if (unit.isNotEmpty() && ! unit.equalsIgnoreCase (label))
        return std::nullopt;

    return number;
}

std::optional<float> PluginParameter::valueForText (const juce::String& text) const
{
    const auto physical = physicalForText (text);

    if (! physical.has_value())
        return std::nullopt;

    // Clamping to the range first keeps the square law's sqrt off negative input. For example,
    // "3000" for Delay1Time becomes 2000, which normalises to 1.
    return juce::jlimit (0.0f, 1.0f,
                         physicalToNormalised (juce::jlimit (minimum, maximum, *physical)));
}

} // namespace veltrane
