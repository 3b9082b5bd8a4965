// Reading a hostile 1 MiB document, as a state chunk, as a preset and whole as the
// preferences reader keeps it: processing instructions, comments, character references
// and elements nested to the depth cap, repeated to the size cap. Time must grow with the
// length alone (well under 50 ms here). Run by hand: build/bench/veltrane_xml_bench.

#include "persistence/PresetLibrary.h"
#include "persistence/StateChunk.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace veltrane;

namespace
{
std::string hostileDocument (const std::string& tag)
{
    std::string text = "<" + tag + " PresetName=\"";
    for (int i = 0; i < 2000; ++i)
        text += "&#233;&#x1F600;";
    text += "\" Delay1Time=\"0.5\">";
    const auto closing = "</" + tag + ">";

    std::string open, close;
    for (int depth = 2; depth <= maxElementDepth; ++depth)
    {
        open += "<a b=\"&#65;&amp;\"><?p x?><!-- c -->";
        close = "&#66;<![CDATA[x]]></a>" + close;
    }

    while (text.size() + open.size() + close.size() + closing.size() < (size_t) maxDocumentBytes)
        text += open + "&#67;&lt;text<?q?>" + close;

    return text + closing;
}

// The text framed as the plug-in's state chunk: "VC2!", its length, the text, a zero.
std::string chunkOf (const std::string& text)
{
    std::string chunk = "VC2!" + std::string (4, '\0') + text + '\0';
    const auto length = (juce::uint32) text.size();
    std::memcpy (chunk.data() + 4, &length, 4);
    return chunk;
}

void stateChunk (benchmark::State& state)
{
    const auto chunk = chunkOf (hostileDocument ("VELTRANE_STATE"));

    for (auto _ : state)
        benchmark::DoNotOptimize (readStateChunk (chunk.data(), (int) chunk.size()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) chunk.size());
    state.counters["accepted"] = readStateChunk (chunk.data(), (int) chunk.size()).has_value();
}

// Nothing but processing instructions in the state element: a minute or more for the
// reader before expat, growing with the square of the length.
void instructions (benchmark::State& state)
{
    std::string text = "<VELTRANE_STATE Delay1Time=\"0.5\">";
    while (text.size() < (size_t) maxDocumentBytes - 22)
        text += "<?p?>";
    const auto chunk = chunkOf (text + "</VELTRANE_STATE>");

    for (auto _ : state)
        benchmark::DoNotOptimize (readStateChunk (chunk.data(), (int) chunk.size()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) chunk.size());
}

void preset (benchmark::State& state)
{
    const auto text = hostileDocument ("VELTRANE_PRESET");

    for (auto _ : state)
        benchmark::DoNotOptimize (readPresetBytes (text.data(), text.size()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
}

void wholeTree (benchmark::State& state)
{
    const auto text = hostileDocument ("PROPERTIES");

    for (auto _ : state)
        benchmark::DoNotOptimize (readXml (text.data(), text.size()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
}
} // namespace

BENCHMARK (stateChunk)->Unit (benchmark::kMillisecond);
BENCHMARK (instructions)->Unit (benchmark::kMillisecond);
BENCHMARK (preset)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeTree)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
