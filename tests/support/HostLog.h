#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veltrane::tests
{
// What the processor tells its listeners while this lives, as a host's wrapper hears it.
struct HostLog final : juce::AudioProcessorListener
{
    explicit HostLog (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~HostLog() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override
    {
        calls.add ("set " + juce::String (i) + " " + juce::String (v, 4));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        calls.add ("begin " + juce::String (i));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        calls.add ("end " + juce::String (i));
    }
    juce::AudioProcessor& processor;
    juce::StringArray calls;
};
} // namespace veltrane::tests
