// Blocks with and without a MIDI program change through the shipped VST2 binary, as a host
// drives it: 64 frames at 48 kHz (a budget of 1,333 us), every 50th block carrying a program
// change that the next block applies. Reports the median and 99th percentile of each kind of
// block, in microseconds; the target is both figures of the program-change blocks within three
// times those of plain blocks. Run by hand: build/bench/veltrane_program_change_bench.

#include "tools/common/PrivateHome.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int blockSize = 64;
constexpr int blocks = 6000;
constexpr int every = 50;

double percentile (std::vector<double> times, double fraction)
{
    std::sort (times.begin(), times.end());
    return times[(size_t) (fraction * (double) (times.size() - 1))];
}

void programChanges (benchmark::State& state)
{
    const veltrane::tools::PrivateHome home; // a first run: the factory presets are written
    auto* library = dlopen (VELTRANE_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
    const auto main =
        reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain"));
    auto* effect = main ([] (AEffect*, int opcode, int, VstIntPtr, void*, float) -> VstIntPtr {
        return opcode == 1 ? 2400 : 0;
    });
    const auto dispatch = [effect] (int opcode, int index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    };
    dispatch (effOpen, 0, 0, nullptr, 0);
    dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch (effSetBlockSize, 0, blockSize, nullptr, 0);
    dispatch (effMainsChanged, 0, 1, nullptr, 0);

    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] { left.data(), right.data() };
    VstMidiEvent programChange {};
    programChange.type = kVstMidiType;
    programChange.byteSize = sizeof (VstMidiEvent);
    struct
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } events {}; // VstEvents with room
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*> (&programChange);

    std::vector<double> plain, loading;

    for (auto _ : state)
    {
        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = (i + block) % 97 == 0 ? 0.5f : 0.0f;

            if (block % every == 0)
            {
                programChange.midiData[0] = (char) 0xc0;
                programChange.midiData[1] = (char) ((block / every) % 18);
                dispatch (effProcessEvents, 0, 0, &events, 0);
            }

            const auto start = std::chrono::steady_clock::now();
            effect->processReplacing (effect, channels, channels, blockSize);
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;

            // The block after the one carrying the change loads the preset.
            if (block > every)
                (block % every == 1 ? loading : plain).push_back (took.count());
        }
    }

    state.counters["plain_median_us"] = percentile (plain, 0.5);
    state.counters["plain_p99_us"] = percentile (plain, 0.99);
    state.counters["change_median_us"] = percentile (loading, 0.5);
    state.counters["change_p99_us"] = percentile (loading, 0.99);
    state.counters["change_max_us"] = percentile (loading, 1.0);
    state.counters["median_ratio"] = percentile (loading, 0.5) / percentile (plain, 0.5);
    state.counters["p99_ratio"] = percentile (loading, 0.99) / percentile (plain, 0.99);

    dispatch (effMainsChanged, 0, 0, nullptr, 0);
    dispatch (effClose, 0, 0, nullptr, 0);
    dlclose (library);
}
} // namespace

BENCHMARK (programChanges)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
