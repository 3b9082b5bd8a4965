// Once running, a block with no request pending allocates nothing and takes no lock. This binary
// counts the armed thread's calls of the C allocation functions and pthread's locks (where new,
// std::mutex and juce::CriticalSection end); sanitizer builds replace the same, so it stays out of
// them.

#include "plugin/VeltraneAudioProcessor.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <mutex>
#include <pthread.h>

namespace
{
thread_local bool armed = false;
thread_local int calls = 0; // allocations and locks while armed

// Counts a call of the armed thread and passes on what the real function returned.
template <typename Result>
Result counted (Result result) noexcept
{
    calls += armed ? 1 : 0;
    return result;
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
const auto realMutexLock = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
const auto realMutexTryLock = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
const auto realReadLock = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
const auto realWriteLock = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");

template <typename Fn>
int callsDuring (Fn&& fn)
{
    calls = 0;
    armed = true;
    fn();
    armed = false;
    return calls;
}
} // namespace

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void* malloc (size_t size) { return counted (__libc_malloc (size)); }
    void* calloc (size_t n, size_t size) { return counted (__libc_calloc (n, size)); }
    void* realloc (void* p, size_t size) { return counted (__libc_realloc (p, size)); }
    void* aligned_alloc (size_t align, size_t n) { return counted (__libc_memalign (align, n)); }
    void* memalign (size_t align, size_t n) { return counted (__libc_memalign (align, n)); }
    int posix_memalign (void** p, size_t align, size_t n)
    {
        return counted ((*p = __libc_memalign (align, n)) ? 0 : 12);
    }
    int pthread_mutex_lock (pthread_mutex_t* m) { return counted (realMutexLock (m)); }
    int pthread_mutex_trylock (pthread_mutex_t* m) { return counted (realMutexTryLock (m)); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l) { return counted (realReadLock (l)); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) { return counted (realWriteLock (l)); }
}

TEST (RealtimeSafety, BlocksAllocateNothingAndTakeNoLockInEveryMixModeAndShaper)
{
    using namespace veltrane;
    std::mutex mutex; // the counters see what they must
    EXPECT_GE (callsDuring ([&] {
                   delete new std::vector<float> (10);
                   std::lock_guard<std::mutex> lock (mutex);
               }),
               2);

    struct PlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo p;
            p.setBpm (128.0);
            return p;
        }
    } playHead;
    // Notes restart the LFOs; an unlearned controller and a note-off do nothing.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 17);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 90);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
    midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 80), 301);
    // Every kind of source, a synced "Sample & Hold" LFO, gliding times; below, every mix mode with
    // every shaper.
    // clang-format off
    const std::pair<int, float> settings[] {
        { Param::DryWet, 0.7f },             { Param::Delay1Time, 0.6f },                       { Param::Delay2Time, 0.1f },
        { Param::Delay1TimeMod, 0.5f },      { Param::Delay1TimeModSource, 1.0f / 6.0f },       { Param::Delay1FeedbackMod, 0.8f },
        { Param::Delay2TimeMod, 0.3f },      { Param::Delay2TimeModSource, 1.0f },              { Param::Delay2FeedbackMod, 1.0f },
        { Param::LFO2Wave, 1.0f },           { Param::Delay1FeedbackModSource, 5.0f / 6.0f },   { Param::Delay2FeedbackModSource, 4.0f / 6.0f },
        { Param::LFO2Sync, 1.0f },
    };
    // clang-format on

    for (int mode = 0; mode < 7 * 4; ++mode)
    {
        VeltraneAudioProcessor processor;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 512);
        processor.setParameter (Param::MixMode, (float) (mode % 7) / 6.0f);
        processor.setParameter (Param::Waveshaper, (float) (mode / 7) / 3.0f);
        for (auto [index, value] : settings)
            processor.setParameter (index, value);

        juce::AudioBuffer<float> buffer (2, 512);
        int seen = 0;
        for (int block = 0; block < 12; ++block) // the first two blocks may settle things
        {
            for (int i = 0; i < 1024; ++i)
                buffer.setSample (i / 512, i % 512,
                                  (i % 97) == 0 ? 0.8f : 0.01f * (float) (i % 13));
            seen +=
                callsDuring ([&] { processor.processBlock (buffer, midi); }) * (block < 2 ? 0 : 1);
        }
        EXPECT_EQ (seen, 0) << "mix mode " << mode % 7 << ", shaper " << mode / 7;
    }
}

// A block that applies a program change reads no file and allocates nothing; its only locks are
// the ones JUCE takes to tell the host about the 33 new values.
TEST (RealtimeSafety, ProgramChangesApplyPresetsReadAheadWithoutAllocatingOrLocking)
{
    using namespace veltrane;
    const tools::PrivateHome home; // a first run: the factory presets
    VeltraneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    ASSERT_GT (processor.getPresetNames().size(), 3);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer none;
    const auto notifying = callsDuring ([&] {
        for (int i = 0; i < Param::count; ++i)
            processor.setParameterNotifyingHost (i, processor.getParameter (i));
    });
    for (int program = 0; program < 4; ++program)
    {
        juce::MidiBuffer change;
        change.addEvent (juce::MidiMessage::programChange (1, program), 10);
        buffer.clear();
        EXPECT_EQ (callsDuring ([&] { processor.processBlock (buffer, change); }), 0) << program;
        EXPECT_EQ (callsDuring ([&] { processor.processBlock (buffer, none); }), notifying)
            << program; // the load
        EXPECT_EQ (processor.getPresetName(), processor.getPresetNames()[program]);
    }
}
