// The shipped VST2 binary through dlopen and the bare VST 2.4 calling convention, as any host
// drives it. The VST 2.4 numbers are written out rather than taken from the header folder the
// plug-in is built with, which only lends the structures' layout.
#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace rawvst2
{
// clang-format off
enum Opcode : VstInt32
{
    opOpen = 0, opClose = 1, opGetParamLabel = 6, opGetParamDisplay = 7, opGetParamName = 8,
    opSetSampleRate = 10, opSetBlockSize = 11, opMainsChanged = 12, opSetChunk = 24,
    opProcessEvents = 25, opString2Parameter = 27, opGetInputProperties = 33,
    opGetOutputProperties = 34, opGetPlugCategory = 35, opSetSpeakerArrangement = 42,
    opSetBypass = 44, opGetEffectName = 45, opGetVendorString = 47, opGetProductString = 48,
    opCanDo = 51, opGetTailSize = 52, opGetVstVersion = 58, opGetNumMidiInputs = 78,
    opGetNumMidiOutputs = 79
};
enum HostOpcode : VstInt32 { hostVersion = 1, hostGetTime = 7 };
// clang-format on

struct Midi
{
    int delta, status, data1, data2;
};

// One instance of the binary, opened and resumed at the given rate and block size.
class Plugin
{
public:
    Plugin (AEffectDispatcherProc host, double sampleRate, int blockSize)
    {
        library = dlopen (VELTRANE_VST2_BINARY, RTLD_NOW | RTLD_LOCAL);
        using Main = AEffect* (*) (AEffectDispatcherProc);
        const auto main = library != nullptr
                              ? reinterpret_cast<Main> (dlsym (library, "VSTPluginMain"))
                              : nullptr;
        effect = main != nullptr ? main (host) : nullptr;
        if (effect == nullptr)
            return;
        dispatch (opOpen);
        dispatch (opSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        dispatch (opSetBlockSize, 0, blockSize);
        dispatch (opMainsChanged, 0, 1);
    }

    ~Plugin()
    {
        if (effect != nullptr)
        {
            dispatch (opMainsChanged, 0, 0);
            dispatch (opClose);
        }
        if (library != nullptr)
            dlclose (library);
    }

    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    // Short MIDI messages for the next block, in a list with room for all of them (a host's
    // VstEvents holds as many pointers as it needs).
    void sendMidi (const std::vector<Midi>& messages)
    {
        std::vector<VstMidiEvent> events (messages.size());
        std::vector<char> list (sizeof (VstEvents) + messages.size() * sizeof (VstEvent*));
        auto* header = reinterpret_cast<VstEvents*> (list.data());
        for (const auto& m : messages)
        {
            auto& event = events[(size_t) header->numEvents];
            event.type = kVstMidiType;
            event.byteSize = sizeof event;
            event.deltaFrames = m.delta;
            event.midiData[0] = (char) m.status;
            event.midiData[1] = (char) m.data1;
            event.midiData[2] = (char) m.data2;
            header->events[header->numEvents++] = reinterpret_cast<VstEvent*> (&event);
        }
        dispatch (opProcessEvents, 0, 0, header);
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
};
} // namespace rawvst2
