/*
 * Tests the processor's state chunk: the exact bytes a fresh instance writes, and a lossless round
 * trip of values, bindings and name, even under a comma-decimal locale. It also checks that
 * malformed blocks change nothing and notify no one, and what a bare root element does. chunkOf
 * and load wrap getStateInformation and setStateInformation, so each check compares bytes in with
 * bytes out. A private home keeps bindings left by other tests out of the results.
 */
#include "plugin/VeltraneAudioProcessor.h"
#include "support/HostLog.h"
#include "support/StateChunkBytes.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale>

using namespace veltrane;

namespace
{
juce::MemoryBlock chunkOf (VeltraneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
void load (VeltraneAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

// The identifiers and default values as hosts' saved projects and preset files hold them.
// clang-format off
const char* const defaults[][2] {
    { "Delay1Time", "0.243987232" },           { "Delay1Feedback", "0.400000006" },     { "Delay1TimeMod", "0" },
    { "Delay1TimeModSource", "0" },            { "Delay1FeedbackMod", "0" },            { "Delay1FeedbackModSource", "0" },
    { "Delay1Gain", "0.848337948" },           { "Delay2Time", "0.243987232" },         { "Delay2Feedback", "0.400000006" },
    { "Delay2TimeMod", "0" },                  { "Delay2TimeModSource", "0" },          { "Delay2FeedbackMod", "0" },
    { "Delay2FeedbackModSource", "0" },        { "Delay2Gain", "0.848337948" },         { "MixMode", "0" },
    { "DryWet", "1" },                         { "Waveshaper", "0" },                   { "WaveshaperAmount", "0" },
    { "Randomize", "0" },                      { "Envelope1Sensitivity", "0.528925657" }, { "Envelope1Attack", "0.288675129" },
    { "Envelope1Release", "0.408248305" },     { "Envelope2Sensitivity", "0.528925657" }, { "Envelope2Attack", "0.288675129" },
    { "Envelope2Release", "0.408248305" },     { "LFO1Wave", "0" },                     { "LFO1Rate", "0.158113882" },
    { "LFO1Sync", "0" },                       { "LFO1SyncedRate", "0.352941185" },      { "LFO2Wave", "0" },
    { "LFO2Rate", "0.158113882" },             { "LFO2Sync", "0" },                     { "LFO2SyncedRate", "0.352941185" },
};
// clang-format on

TEST (StateChunk, FreshProcessorWritesTheDocumentedBytes)
{
    const tools::PrivateHome home; // no bindings left by other tests
    VeltraneAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    juce::String expected ("<VELTRANE_STATE PresetName=\"Init\"");
    for (const auto& [identifier, value] : defaults)
        expected << " " << identifier << "=\"" << value << "\" " << identifier << "CC=\"-1\"";
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The layout is 4 magic bytes, a little-endian length at offset 4, the XML, then one zero
    // byte; so 4 + 4 + length + 1 gives the size.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 9, chunk.getSize());
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    // The XML is everything from offset 8 up to, but not including, the final zero.
    EXPECT_EQ (juce::String::fromUTF8 (bytes + 8, (int) chunk.getSize() - 9), expected + "/>");
}

TEST (StateChunk, RoundTripRestoresEveryValueBindingAndNameExactly)
{
    const tools::PrivateHome home;
    // The values include the smallest normal float, the largest float below 1 and the next float
    // above 0.5, so any rounding in the text would show.
    const float values[] { 0.0f, 1.0f,        1.17549435e-38f, 2.5e-9f,      0.1f,
                           0.4f, 0.99999994f, 0.50000006f,     0.333333343f, 0.123456791f };
    VeltraneAudioProcessor source, restored;
    for (int i = 0; i < Param::count; ++i)
    {
        // The ten values repeat by index modulo ten.
        source.setParameter (i, values[(size_t) i % std::size (values)]);
        // Index 5 stays unbound; for example, index 20 gets 140 % 128 = 12.
        source.getParameterRecord (i).midiController = i == 5 ? -1 : (i * 7) % 128;
    }
    // Control characters XML cannot hold are dropped as the name comes in.
    source.setPresetName ("Tom & Jerry's \x01\"best\"\x1f <echo>\t\n");
    const auto chunk = chunkOf (source);
    load (restored, chunk);
    // Writing the restored state again must give the identical bytes.
    EXPECT_EQ (chunkOf (restored), chunk);
    for (int i = 0; i < Param::count; ++i)
        EXPECT_EQ (std::pair (restored.getParameter (i),
                              restored.getParameterRecord (i).midiController.load()),
                   std::pair (source.getParameter (i), i == 5 ? -1 : (i * 7) % 128))
            << i;
    // Only \x01 and \x1f are gone; the ampersand, quotes, angle brackets, tab and newline all
    // survive the escaping.
    EXPECT_EQ (restored.getPresetName(), "Tom & Jerry's \"best\" <echo>\t\n");
    // A decimal comma in the user's locale changes nothing either way.
    struct Comma final : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The global locale's decimal point becomes a comma until it is put back after the chunk is
    // written.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new Comma));
    VeltraneAudioProcessor underComma;
    load (underComma, chunk);
    const auto written = chunkOf (underComma);
    std::locale::global (previous);
    EXPECT_EQ (written, chunk);
}

TEST (StateChunk, MalformedBlocksChangeNothingAndTellTheHostNothing)
{
    const std::string valid (
        "<VELTRANE_STATE PresetName=\"Other\" Delay1Time=\"0.5\" Delay1TimeCC=\"3\"/>");
    auto wrongMagic = tests::stateChunk (valid), eightBytes = tests::stateChunk (valid);
    // Byte 3 is the last byte of the magic.
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    // The size is cut back to the header alone, with no XML and no final zero.
    eightBytes.setSize (8);
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "wrong magic", wrongMagic },
        { "length 0", tests::stateChunk (valid, 0) },
        { "negative length", tests::stateChunk (valid, -16) },
        { "not XML", tests::stateChunk ("this is not XML") },
        { "other root tag",
          tests::stateChunk ("<VELTRANE_PRESET PresetName=\"Other\" Delay1Time=\"0.5\"/>") },
        { "over 1 MiB", tests::stateChunk ("<VELTRANE_STATE PresetName=\""
                                           + std::string (1 << 20, 'x') + "\"/>") },
        { "nested 100000 deep",
          tests::stateChunk ("<VELTRANE_STATE>"
                             + juce::String::repeatedString ("<a>", 100000).toStdString()) },
    };
    for (const auto& [what, block] : cases)
    {
        VeltraneAudioProcessor processor;
        // A binding set beforehand would show in the compared chunk if a refused block cleared
        // bindings.
        processor.getParameterRecord (4).midiController = 9;
        const auto before = chunkOf (processor);
        const tests::HostLog host (processor);
        load (processor, block);
        EXPECT_EQ (chunkOf (processor), before) << what;
        // HostLog records every call that reaches the host; any call at all would mean the host
        // was told of a change.
        EXPECT_EQ (host.calls.size(), 0) << what;
    }
}

// Values the state does not name stay, bindings it does not name clear, the name is one space, and
// the host hears of all 33. (How odd attributes and numbers read: the documents of XmlReaderTest.)
TEST (StateChunk, AStateWithoutAttributesKeepsValuesAndClearsBindings)
{
    VeltraneAudioProcessor processor;
    processor.setParameter (Param::Delay1Feedback, 0.75f);
    processor.getParameterRecord (3).midiController = 12;
    // The log is attached after the setup, so only the load's notifications are counted.
    const tests::HostLog host (processor);
    load (processor, tests::stateChunk ("<VELTRANE_STATE/>"));
    // Delay1Feedback keeps 0.75, the binding on index 3 falls back to -1 and the name becomes one
    // space.
    EXPECT_EQ (std::tuple (processor.getParameter (Param::Delay1Feedback),
                           processor.getParameterRecord (3).midiController.load(),
                           processor.getPresetName(), host.calls.size()),
               std::tuple (0.75f, -1, juce::String (" "), (int) Param::count));
}
