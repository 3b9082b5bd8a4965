/*
 * Exposes one parameter to the host by index, reading every property from the processor's record
 * and sending writes back to the processor.
 */
#include "HostParameter.h"

#include "VeltraneAudioProcessor.h"

namespace veltrane
{

// The table identifier becomes the parameter ID, with version hint 1.
HostParameter::HostParameter (VeltraneAudioProcessor& owner, int tableIndex)
    : juce::AudioProcessorParameterWithID (
        juce::ParameterID (parameterTable[(size_t) tableIndex].identifier, 1),
        parameterTable[(size_t) tableIndex].identifier),
      processor (owner),
      index (tableIndex)
{
}

float HostParameter::getValue() const
{
    return processor.getParameterRecord (index).currentValue.load (std::memory_order_relaxed);
}

void HostParameter::setValue (float newValue) { processor.setParameter (index, newValue); }

float HostParameter::getDefaultValue() const
{
    return processor.getParameterRecord (index).defaultValue;
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    return processor.getParameterRecord (index).name.substring (0, maximumStringLength);
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return processor.getParameterRecord (index)
        .textForValue (normalisedValue)
        .substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Text that names no value leaves the value alone rather than jumping it to the minimum.
    const auto& record = processor.getParameterRecord (index);
    // currentValue is already normalised, so the fallback returns exactly what getValue would.
    return record.valueForText (text).value_or (record.currentValue.load());
}

bool HostParameter::isDiscrete() const { return processor.getParameterRecord (index).isDiscrete; }

bool HostParameter::isBoolean() const
{
    // This is pointer identity: only rows whose list is Choices::offOn count as switches, here
    // Randomize and both LFO sync switches.
    return processor.getParameterRecord (index).choices == &Choices::offOn;
}

int HostParameter::getNumSteps() const
{
    const auto& record = processor.getParameterRecord (index);
    // A choice parameter reports one step per entry, for example 7 for MixMode. Continuous ones
    // keep the base class count.
    return record.isDiscrete ? record.numChoices() : AudioProcessorParameter::getNumSteps();
}

juce::StringArray HostParameter::getAllValueStrings() const
{
    const auto& record = processor.getParameterRecord (index);
    juce::StringArray texts;

    // Continuous parameters have no choices, so numChoices is 0 and the list stays empty.
    for (int i = 0; i < record.numChoices(); ++i)
        texts.add (record.choices->entries[i]);

    return texts;
}

} // namespace veltrane
