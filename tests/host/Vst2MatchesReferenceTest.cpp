// The shipped VST2 binary against the plain reference model, through dlopen and the VST 2.4 calls a
// host makes. It seeds its "Sample & Hold" tables randomly, so those scenarios are left to the
// engine's test.

#include "../dsp/ReferenceScenarios.h"

#include "RawVst2.h"

using namespace reference;

namespace
{
// Shared with the callback, which hands out its address, so it must outlive each run.
VstTimeInfo timeInfo {};
bool answersTime = false; // a host without a play head position

// Gives the time info only while answersTime holds; a 0 answer is a host without a play head
// position.
VstIntPtr hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == rawvst2::hostGetTime)
        return answersTime ? reinterpret_cast<VstIntPtr> (&timeInfo) : 0;
    return opcode == rawvst2::hostVersion ? 2400 : 0;
}

Audio vst2Run (const Scenario& s)
{
    // Both globals are reset for every scenario, so nothing carries over from the previous one.
    timeInfo = {};
    timeInfo.sampleRate = s.sampleRate;
    timeInfo.tempo = s.tempo.bpm;
    timeInfo.flags = s.tempo.hasTempo ? kVstTempoValid : 0;
    answersTime = s.tempo.hasPosition;

    rawvst2::Plugin vst2 (hostCallback, s.sampleRate, s.blockSize);
    VstSpeakerArrangement in {};
    in.type = s.channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    in.numChannels = s.channels;
    auto out = in;
    // The arrangement is changed while the effect is suspended, then it is resumed.
    vst2.dispatch (rawvst2::opMainsChanged, 0, 0);
    vst2.dispatch (rawvst2::opSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&in), &out);
    vst2.dispatch (rawvst2::opMainsChanged, 0, 1);
    auto* effect = vst2.effect;
    return run (s, [&] (const float* values, float* const* io, int n,
                        const std::vector<Midi>& events, bool resumed) {
        // A resumed block is preceded by a suspend and resume, as a host does after stopping.
        if (resumed)
        {
            vst2.dispatch (rawvst2::opMainsChanged, 0, 0);
            vst2.dispatch (rawvst2::opMainsChanged, 0, 1);
        }
        // All 33 parameters are set before every block, whether or not they changed.
        for (int i = 0; i < 33; ++i)
            effect->setParameter (effect, i, values[i]);
        std::vector<rawvst2::Midi> midi;
        for (const auto& e : events)
            midi.push_back ({ e.position, e.status, e.data1, e.data2 });
        // Sent before processing, so the events apply to this block, each at its position within
        // the block.
        vst2.sendMidi (midi);
        // Processes in place: the same buffers serve as input and output.
        effect->processReplacing (effect, const_cast<float**> (io), const_cast<float**> (io), n);
        // Once the first block is done, a firstBlockOnly scenario stops answering the time query.
        answersTime = answersTime && ! s.tempo.firstBlockOnly;
    });
}

// Drops every scenario in which either LFO uses wave 5; the header leaves Sample & Hold to the
// engine's test.
std::vector<Scenario> withoutSampleAndHold()
{
    auto kept = scenarios();
    kept.erase (std::remove_if (kept.begin(), kept.end(),
                                [] (const Scenario& s) {
                                    return s.knobs().lfo[0].wave == 5 || s.knobs().lfo[1].wave == 5;
                                }),
                kept.end());
    return kept;
}

class Vst2MatchesReference : public ::testing::TestWithParam<Scenario>
{
};
} // namespace

TEST_P (Vst2MatchesReference, SampleBySample)
{
    EXPECT_TRUE (matches (GetParam(), referenceRun (GetParam(), 1), vst2Run (GetParam())));
}

// Each scenario that remains becomes one test, named by nameOf.
INSTANTIATE_TEST_SUITE_P (EveryScenario, Vst2MatchesReference,
                          ::testing::ValuesIn (withoutSampleAndHold()), nameOf);
