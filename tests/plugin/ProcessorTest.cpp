// The sound is checked against the reference model through the shipped binary (tests/host), as are
// the channel layouts it takes; identifiers and defaults in the state chunk (tests/persistence).
// These are the processor's and parameters' own duties.

#include "plugin/VeltraneAudioProcessor.h"
#include "support/HostLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace veltrane;

TEST (ParameterTable, TextsFollowTheLawsAndOutOfRangeValuesAreIgnored)
{
    // This inverts the gain law. For example, -0.004 dB over -70 to +6 gives ((−0.004 + 70) /
    // 76)², which must read back as "0.00 dB".
    const auto gainAt = [] (double dB, double minimum, double range) {
        return (float) std::pow ((dB - minimum) / range, 2.0);
    };
    VeltraneAudioProcessor processor;
    // For example, index 0 at 0.5 is 1 + 1999 × 0.25 = 500.75 Ms, and index 6 at 0.5 is -70 + 76 ×
    // 0.7071 = -16.26 dB.
    for (auto [index, value, text] :
         { std::tuple (0, 0.5f, "500.75 Ms"),
           { 6, 0.5f, "-16.26 dB" },
           { 6, 0.0f, "-70.00 dB" },
           { 19, 1.0f, "6.00 dB" },
           { 26, 1.0f, "40.00 Hz" },
           { 20, 0.0f, "0.00 Ms" },
           { 14, 0.999f, "Stereo Parallel" },
           { 16, 1.0f, "Dirt" },
           { 25, 1.0f, "Sample & Hold" },
           { 32, 1.0f, "1/128D" },
           { 18, 0.99f, "Off" },
           // texts that round to zero, in every unit: no minus sign; v = ((dB - min) / range)^2
           { 6, gainAt (-0.004, -70, 76), "0.00 dB" },
           { 13, gainAt (-0.006, -70, 76), "-0.01 dB" },
           { 22, gainAt (-0.0049, -16, 22), "0.00 dB" },
           { 1, 0.00004f, "0.00 %" },
           { 30, 0.0007f, "0.00 Hz" } })
    {
        processor.setParameter (index, value); // laws: 1 + 1999 v^2 ms, -70 + 76 sqrt (v) dB
        EXPECT_EQ (processor.getParameterText (index), text)
            << processor.getParameterName (index) << " at " << value;
    }
    // 1.0000001 is the float just above 1, so even the smallest overshoot must be refused.
    for (auto bad : { 1.5f, -0.001f, NAN, INFINITY, 1.0000001f })
    {
        processor.setParameter (Param::Delay1Feedback, 0.5f);
        processor.setParameter (Param::Delay1Time, bad);
        // Delay1Time keeps its 0.5, and the last-parameter display still shows Delay1Time with
        // that kept value, even though Delay1Feedback was set just before.
        EXPECT_EQ (processor.getLastParameterName() + " " + processor.getLastParameterText(),
                   "Delay1Time 500.75 Ms")
            << bad;
    }
}

TEST (ParameterTable, ControlChangeIsOneGestureAndHostTextIsReadAsShown)
{
    VeltraneAudioProcessor processor;
    {
        tests::HostLog host (processor);
        // A change from a control is wrapped in begin and end gestures around its single set of
        // index 15.
        processor.setParameterFromControl (Param::DryWet, 0.25f, true);
        processor.setParameterNotifyingHost (Param::Delay1Time, 2.0f); // refused
        // The refused 2.0 still reaches the host, but as index 0's current value and not as 2.0.
        EXPECT_EQ (host.calls.joinIntoString ("|"),
                   "begin 15|set 15 0.2500|end 15|set 0 "
                       + juce::String (processor.getParameter (0), 4));
    }
    // getValueForText parses a text as shown, and is case-blind in its unit. For example, "-6 dB"
    // gives (64 / 76)² = 0.709141, and "-0.00 DB" gives (70 / 76)² = 0.848338.
    const struct
    {
        int index;
        const char* text;
        float value;
    } cases[] {
        { Param::MixMode, "Solo 1", 0.5f },
        { Param::LFO1SyncedRate, "1/4", 6.0f / 17.0f },
        { Param::LFO2Sync, "on", 1.0f },
        { Param::Delay1Time, "120.00 Ms", 0.243987f },
        { Param::DryWet, "250", 1.0f },
        { Param::Delay1Gain, "-6 dB", 0.709141f },
        { Param::Delay1Gain, "-0.00 DB", 0.848338f },
        { Param::Envelope1Attack, "+.5ms", 0.204124f },
        { Param::Delay1Feedback, "loud", 0.4f },
        { Param::Delay1Time, "100 Hz", 0.243987f }, // no value in the unit: the value stays
    };
    for (const auto& c : cases)
        EXPECT_NEAR (processor.getParameters()[c.index]->getValueForText (c.text), c.value, 1e-6f)
            << c.text;
}

TEST (ProcessorBlock, RandomizeDrawsFromTheDocumentedGeneratorUpToTheLastChoiceAndSparesItsList)
{
    VeltraneAudioProcessor processor;
    // These spared parameters are moved off their defaults, so that leaving them alone can be
    // seen.
    for (auto [index, value] : { std::pair (Param::DryWet, 0.3f),
                                 { Param::Waveshaper, 1.0f },
                                 { Param::LFO1Sync, 1.0f } })
        processor.setParameter (index, value);
    std::vector<float> before;
    for (int i = 0; i < Param::count; ++i)
        before.push_back (processor.getParameter (i));
    // The fourth draw from this seed has its top 32 bits set, a draw of exactly 1.0 for
    // Delay1TimeModSource.
    const juce::int64 seed = 161453191811632LL;
    processor.seedRandomiser (seed);
    processor.setParameter (Param::Randomize, 1.0f);
    // The randomise request takes effect only when block-start requests are served.
    processor.serveBlockStartRequests(); // as every block starts
    const juce::StringArray spared { "Delay1Gain",       "Delay2Gain", "DryWet",  "Waveshaper",
                                     "WaveshaperAmount", "LFO1Sync",   "LFO2Sync" };
    // This reproduces the generator: a 48-bit linear congruential step with multiplier 0x5deece66d
    // and increment 11, once per drawn parameter in index order. Each value is the top 32 of the
    // 48 bits times about 2^-32.
    auto state = (juce::uint64) seed;
    for (int i = 0; i < Param::count; ++i)
    {
        const auto name = processor.getParameterName (i);
        if (name != "Randomize" && ! spared.contains (name))
            state = (state * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        // Randomize itself returns to 0, and the spared parameters keep the values they had
        // before.
        const auto expected = name == "Randomize" ? 0.0f
                              : spared.contains (name)
                                  ? before[(size_t) i]
                                  : (float) (juce::uint32) (state >> 16) * 2.3283064e-10f;
        EXPECT_EQ (processor.getParameter (i), expected) << name;
    }
    // The draw of exactly 1.0 must land on the last choice and not run past it.
    EXPECT_EQ (processor.getParameterText (Param::Delay1TimeModSource), "LFO 2");
}

TEST (ProcessorBlock, BypassedBlockPassesTheInputAndServesRequests)
{
    VeltraneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    processor.getParameterRecord (Param::DryWet).midiController = 7;
    processor.setParameter (Param::Randomize, 1.0f);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (1, 63, 0.5f);
    juce::MidiBuffer midi;
    // Controller 7, bound to DryWet above, sends 0 at sample 10 of this bypassed block.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 10);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getSample (1, 63), 0.5f); // fully wet, unbypassed, this would be silence
    EXPECT_EQ (processor.getParameterText (Param::Randomize), "Off");
    // The Randomize request was still served, and the bound controller still set DryWet to 0.
    EXPECT_EQ (processor.getParameter (Param::DryWet), 0.0f);
}

// Half a second of reads while three threads keep setting a time and a choice.
TEST (ProcessorBlock, LastParameterNameAndTextAreOnePair)
{
    VeltraneAudioProcessor processor;
    std::atomic<bool> running { true };
    // Each writer alternates Delay1Time, the only parameter whose text ends in " Ms", with
    // MixMode, using values k / 6 for k from 0 to 6.
    auto write = [&] {
        for (int i = 0; running; ++i)
            processor.setParameter (i % 2 == 0 ? Param::Delay1Time : Param::MixMode,
                                    (float) (i % 7) / 6.0f);
    };
    std::thread writers[] = { std::thread (write), std::thread (write), std::thread (write) };
    int reads = 0, mismatches = 0;
    for (const auto end = juce::Time::getMillisecondCounter() + 500;
         juce::Time::getMillisecondCounter() < end; ++reads)
    {
        // The name and text come from one call, so they must belong to the same parameter.
        const auto last = processor.getLastParameter();
        mismatches +=
            last.name.isNotEmpty() && last.text.endsWith (" Ms") != (last.name == "Delay1Time") ? 1
                                                                                                : 0;
    }
    running = false;
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ (mismatches, 0) << "of " << reads << " reads";
}
