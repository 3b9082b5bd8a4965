// The shipped VST2 binary as any host drives it: identity, queries, pins, texts, bypass, and
// hostile documents in every role.

#include "RawVst2.h"

#include "support/StateChunkBytes.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace rawvst2;

namespace
{
// Flag bits the pin queries are checked against.
enum
{
    pinIsActive = 1,
    pinIsStereo = 2,
    pinUseSpeaker = 4
};
// Filled in by the plug-in when it answers a pin query.
struct PinProperties
{
    char label[64];
    VstInt32 flags, arrangementType;
    char shortLabel[8], future[48];
};
// Eight speaker entries of 112 bytes each, more than the tests here ever set.
struct SpeakerArrangement
{
    VstInt32 type, numChannels;
    char speakers[8][112];
};

// Answers the version query with 2400 and every other request, the time query included, with 0, so
// the plug-in sees no play head.
VstIntPtr versionOnly (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == hostVersion ? 2400 : 0;
}

class RawVst2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        open();
        ASSERT_NE (effect, nullptr) << dlerror();
    }
    // 64-sample blocks at 48 kHz; lastOfRamp relies on a block of exactly 64.
    void open()
    {
        plugin = std::make_unique<Plugin> (versionOnly, 48000.0, 64);
        effect = plugin->effect;
    }
    // Destroying the Plugin suspends and closes the effect and unloads the library; effect must
    // not be used again until open runs.
    void close() { plugin.reset(); }
    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0)
    {
        return plugin->dispatch (opcode, index, value, ptr, opt);
    }
    std::string text (VstInt32 opcode, VstInt32 index = 0) { return plugin->text (opcode, index); }
    // A query not answered with 1 yields flags of -1, so a refused pin cannot be mistaken for one
    // with no flags set.
    PinProperties pin (VstInt32 opcode, int index)
    {
        PinProperties properties {};
        properties.flags = dispatch (opcode, index, 0, &properties) == 1 ? properties.flags : -1;
        return properties;
    }
    // One block of the ramp 0.01, 0.02 ... 0.64 in both channels: the last left output.
    float lastOfRamp()
    {
        float ramp[64], left[64], right[64];
        for (int i = 0; i < 64; ++i)
            ramp[i] = 0.01f * (float) (i + 1);
        float* ins[] { ramp, ramp };
        float* outs[] { left, right };
        effect->processReplacing (effect, ins, outs, 64);
        // With the 120 ms delay fully wet, no echo is due within 64 samples, so this is 0 unless
        // the input passes straight through, which gives 0.64.
        return left[63];
    }
    std::unique_ptr<Plugin> plugin;
    AEffect* effect = nullptr;
};

// Returns the text repeated the given number of times; zero or fewer times yields an empty string.
std::string repeated (const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}
} // namespace

TEST_F (RawVst2, AnswersAHostsQueriesPinsAndArrangementsAsDocumented)
{
    EXPECT_EQ (effect->magic, CCONST ('V', 's', 't', 'P'));
    EXPECT_EQ (effect->uniqueID, CCONST ('T', 'a', 'V', 'e'));
    EXPECT_EQ (effect->version, 121);
    EXPECT_EQ (effect->numParams, 33);
    // Two inputs and two outputs give 2 * 10 + 2 = 22.
    EXPECT_EQ (effect->numInputs * 10 + effect->numOutputs, 22);
    EXPECT_EQ (effect->initialDelay, 0);
    // Has an editor (1), replaces (16), program chunks (32); no synth (256), no "no sound in stop"
    // (512).
    EXPECT_EQ (effect->flags & (1 | 16 | 32 | 256 | 512), 1 | 16 | 32);
    EXPECT_EQ (text (opGetEffectName) + "|" + text (opGetProductString) + "|"
                   + text (opGetVendorString),
               "Veltrane|Veltrane|Tarnwell_Audio");
    // Two delays of 120 ms looping at 0.4 * 0.96 until an echo is 60 dB down.
    const auto tail = 2 * 0.12 * (1 + std::log (0.001) / std::log (0.384)) * 48000;
    // log (0.001) / log (0.384) is about 7.217, so the tail is 2 * 0.12 * 8.217 * 48000, about
    // 94,660 samples, and must match it to within one sample.
    EXPECT_NEAR ((double) dispatch (opGetTailSize), tail, 1.0);
    for (auto [opcode, answer] : { std::pair (opGetPlugCategory, 1),
                                   { opGetVstVersion, 2400 },
                                   { opGetNumMidiInputs, 16 },
                                   { opGetNumMidiOutputs, 0 } })
        EXPECT_EQ (dispatch (opcode), answer) << opcode;
    // The table expects 1 for what is supported, -1 for what is refused and 0 for the rest,
    // including an empty query.
    for (auto [query, answer] : { std::pair ("receiveVstEvents", 1),
                                  { "receiveVstMidiEvent", 1 },
                                  { "receiveVstTimeInfo", 1 },
                                  { "bypass", 1 },
                                  { "sendVstEvents", -1 },
                                  { "sendVstMidiEvent", -1 },
                                  { "openCloseAnyThread", -1 },
                                  { "offline", 0 },
                                  { "", 0 } })
        EXPECT_EQ (dispatch (opCanDo, 0, 0, const_cast<char*> (query)), answer) << query;
    // Pins: one active stereo pair of speaker pins each way; any arrangement of one or two channels
    // taken alike.
    for (auto [opcode, bus] :
         { std::pair (opGetInputProperties, "Input L"), { opGetOutputProperties, "Output L" } })
    {
        // The first pin of each pair carries the stereo flag and the second does not.
        EXPECT_EQ (pin (opcode, 0).flags, pinIsActive | pinUseSpeaker | pinIsStereo);
        EXPECT_EQ (pin (opcode, 1).flags, pinIsActive | pinUseSpeaker);
        // There is no third channel, so index 2 is refused.
        EXPECT_EQ (pin (opcode, 2).flags, -1);
        EXPECT_EQ (std::string (pin (opcode, 0).label), bus); // JUCE's labels: bus and channel
    }
    // Mono 0, stereo 1, stereo surround 2 (two channels, not called stereo), user defined -2.
    for (auto [inType, inChannels, outType, outChannels, accepted] : { std::tuple (0, 1, 0, 1, 1),
                                                                       { 1, 2, 1, 2, 1 },
                                                                       { 1, 2, 0, 1, 0 },
                                                                       { 2, 2, 2, 2, 1 },
                                                                       { -2, 3, -2, 3, 0 },
                                                                       { -2, 1, -2, 1, 1 } })
    {
        // The input arrangement's address goes in the value argument and the output's in the
        // pointer argument.
        SpeakerArrangement in { inType, inChannels, {} }, out { outType, outChannels, {} };
        // Stereo in with mono out is refused, as is three user-defined channels; one user-defined
        // channel is taken.
        EXPECT_EQ (dispatch (opSetSpeakerArrangement, 0, (VstIntPtr) &in, &out), accepted)
            << inType << " " << inChannels << " " << outChannels;
    }
}

TEST_F (RawVst2, ParametersShowTheirTextsAndTextWithoutANumberChangesNothing)
{
    EXPECT_EQ (text (opGetParamName, 0) + " " + text (opGetParamDisplay, 0) + "|"
                   + text (opGetParamLabel, 0),
               "Delay1Time 120.00 Ms|");
    EXPECT_EQ (text (opGetParamName, 32) + " " + text (opGetParamDisplay, 32),
               "LFO2SyncedRate 1/4");
    effect->setParameter (effect, 14, 1.0f);
    EXPECT_EQ (text (opGetParamDisplay, 14), "Reverse Stereo Parallel");
    // After the texts below that hold no number, this value must still read back exactly.
    effect->setParameter (effect, 1, 0.5f); // Delay1Feedback, 50 %
    for (auto* typed : { "garbage", "", "%", "-" })
    {
        dispatch (opString2Parameter, 1, 0, const_cast<char*> (typed));
        EXPECT_EQ (effect->getParameter (effect, 1), 0.5f) << '"' << typed << '"';
    }
    // The leading space and the percent sign are accepted, and 25 % gives exactly 0.25.
    dispatch (opString2Parameter, 1, 0, const_cast<char*> (" 25 %"));
    EXPECT_EQ (effect->getParameter (effect, 1), 0.25f);
}

// Fully wet with a 120 ms delay: silent at first; soft bypass passes the input until undone.
TEST_F (RawVst2, SoftBypassPassesTheInputUntilUndone)
{
    EXPECT_EQ (lastOfRamp(), 0.0f);
    EXPECT_EQ (dispatch (opSetBypass, 0, 1), 1);
    // Compared exactly, so bypass must pass the input sample unchanged.
    EXPECT_EQ (lastOfRamp(), 0.64f);
    // The call answers 1 when bypass is undone as well as when it is set.
    EXPECT_EQ (dispatch (opSetBypass, 0, 0), 1);
    EXPECT_EQ (lastOfRamp(), 0.0f);
}

// Documents on which the XML reader of earlier versions never returned, and their kin, as a
// state chunk, as a preset reached by a program change and as the preferences file read when
// an instance opens: each is read or refused at once (a hang fails by ctest's timeout).
TEST_F (RawVst2, HostileDocumentsAreReadOrRefusedAtOnceInEveryRole)
{
    // Each body is wrapped in a root carrying Delay1Time="0.9"; read is true where that value must
    // reach the plug-in.
    const struct
    {
        const char* what;
        std::string body;
        bool read;
    } documents[] {
        { "instruction without target", "<a><?></a>?>x", false },
        { "the same one level deeper", "<a><b><?></b></a>?>x", false },
        { "after a comment", "<a><!-- c --><?></a>?>x", false },
        { "before a CDATA section", "<a><?></a>?><![CDATA[x]]>", false },
        { "instruction then text", "<a><?p?> <!-- c --><?q?>text</a>", true },
        { "100,000 instructions", repeated ("<?p?>", 100000), true },
        { "nested beyond the cap", repeated ("<a>", 40), false },
    };
    // Closes the fixture's instance so that each document is met by an instance opened only after
    // its files exist.
    close();
    for (const auto& document : documents)
    {
        const auto as = [&] (const std::string& tag) {
            return "<" + tag + " Delay1Time=\"0.9\">" + document.body + "</" + tag + ">";
        };
        const veltrane::tools::PrivateHome home;
        const auto folder = home.path() + "/.Tarnwell_Audio";
        std::filesystem::create_directories (folder + "/Presets/Veltrane");
        // The preferences are read when an instance opens, so they must be written before open()
        // below.
        std::ofstream (folder + "/Veltrane.prefs") << as ("PROPERTIES");
        // The only preset written, and the one program change 0 below is meant to reach.
        std::ofstream (folder + "/Presets/Veltrane/Hostile.vtp") << as ("VELTRANE_PRESET");
        open();
        ASSERT_NE (effect, nullptr);
        // A refused document must leave parameter 0 at whatever it read right after opening.
        const float unchanged = effect->getParameter (effect, 0),
                    expected = document.read ? 0.9f : unchanged;
        const auto state = as ("VELTRANE_STATE");
        auto chunk = veltrane::tests::stateChunk (state);
        dispatch (opSetChunk, 0, (VstIntPtr) chunk.getSize(), chunk.getData());
        EXPECT_EQ (effect->getParameter (effect, 0), expected) << document.what << " as a state";
        // Resets parameter 0 so the preset check cannot pass on the value the state chunk set.
        effect->setParameter (effect, 0, unchanged);
        // Program change to program 0 on the first channel, at the block's first sample.
        plugin->sendMidi ({ { 0, 0xc0, 0, 0 } });
        // The preset loads at the start of the block after the program change, so two blocks are
        // run.
        lastOfRamp();
        lastOfRamp();
        EXPECT_EQ (effect->getParameter (effect, 0), expected) << document.what << " as a preset";
        // Closed while this document's home still exists, before the next iteration opens a new
        // instance.
        close();
    }
}
