#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veltrane::tests
{
// What the processor tells its listeners while this lives, as a host's wrapper hears it:
// "begin i", "set i v" (v to four decimals), "end i".
struct HostLog final : juce::AudioProcessorListener
{
    using Processor = juce::AudioProcessor*;
    explicit HostLog (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~HostLog() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (Processor, int i, float v) override { log ("set", i, v); }
    void audioProcessorChanged (Processor, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (Processor, int i) override { log ("begin", i); }
    void audioProcessorParameterChangeGestureEnd (Processor, int i) override { log ("end", i); }
    void log (const char* what, int i, std::optional<float> v = {})
    {
        calls.add (what + (" " + juce::String (i)) + (v ? " " + juce::String (*v, 4) : ""));
    }
    juce::AudioProcessor& processor;
    juce::StringArray calls;
};
} // namespace veltrane::tests
