#include "plugin/VeltraneAudioProcessor.h"
#include "tools/common/PrivateHome.h"
#include "tools/render/TestSignal.h"

#include <gtest/gtest.h>

using namespace veltrane;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
// A new instance's delays have glided from 120 and 220 ms by then.
constexpr int settled = 2 * (int) rate;
constexpr float impulse = 0.01f; // low enough for every shaper to be straight
constexpr float loopCap = 0.96f; // each repeat is feedback * 0.96 times the one before

// A preset's line of the README: the first echo on each side (ms), how far an LFO swings it
// (± ms) and the longest LFO cycle (s, 0 without), each side's feedback (%, -1 where echoes
// of several paths mix), and what else the line promises ("gate", "ducking" or nothing).
struct Line
{
    const char* name;
    float ms[2], swingMs[2], cycleSeconds, feedback[2];
    std::string_view promise;
};

// clang-format off
const Line lines[] {
    { "Slap Back",              { 95, 95 },     { 0, 0 },     0,    { 10, 10 }, "" },
    { "Split Echo",             { 250, 375 },   { 0, 0 },     0,    { 45, 45 }, "" },
    { "Cross Echo",             { 450, 300 },   { 0, 0 },     0,    { 50, 50 }, "" },
    { "Tape Wobble",            { 330, 330 },   { 3, 3 },     1.25, { 45, 45 }, "" },
    { "Ducked Feedback",        { 400, 400 },   { 0, 0 },     0,    { 50, 50 }, "ducking" },
    { "Dub Echo",               { 375, 375 },   { 1.5, 1.5 }, 3.33, { 70, 70 }, "" },
    { "Chorus",                 { 12, 15 },     { 2, 2 },     1.67, { 0, 0 },   "" },
    { "Flanger",                { 3, 3 },       { 2.4, 2.4 }, 5,    { 60, 60 }, "" },
    { "Wide Doubler",           { 18, 27 },     { 0, 1.5 },   2.5,  { 0, 0 },   "" },
    { "Dotted Eighth 120",      { 375, 375 },   { 0, 0 },     0,    { 40, 40 }, "" },
    { "Eighth Triplet 120",     { 167, 167 },   { 0, 0 },     0,    { 45, 45 }, "" },
    { "Dotted And Triplet 120", { 375, 333 },   { 0, 0 },     0,    { 40, 40 }, "" },
    { "Synced Sweep",           { 500, 750 },   { 5, 7.5 },   4,    { 40, 35 }, "" },
    { "Tempo Gate",             { 250, 250 },   { 0, 0 },     2,    { 80, 80 }, "gate" },
    { "Cascade",                { 500, 500 },   { 0, 0 },     0,    { -1, -1 }, "" },
    { "Crunch Echo",            { 220, 220 },   { 0, 0 },     0,    { 45, 45 }, "" },
    { "Long Ambient",           { 1000, 1500 }, { 3, 1.5 },   5,    { 65, 65 }, "" },
    { "Dense Wash",             { 113, 113 },   { 3.4, 3.4 }, 7.7,  { -1, -1 }, "" },
};
// clang-format on

// A new instance plays the preset as a first run wrote it into the preset folder, in
// blocks of 512 samples and without a play head (so at 120 bpm).
juce::AudioBuffer<float> play (const juce::String& name, juce::AudioBuffer<float> audio)
{
    VeltraneAudioProcessor processor;
    processor.loadPreset (
        juce::File ("~/.Tarnwell_Audio/Presets/Veltrane/" + name + ".vtp").getFullPathName());
    EXPECT_EQ (processor.getPresetName(), name);
    processor.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                        std::min (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
    return audio;
}

// Both sides' answer to an impulse at sample at. With a note (a square wave of that level
// around the first echo) what the note alone gives is taken away: the engine is linear in
// its input for a given course of its modulations, which the impulse barely moves.
juce::AudioBuffer<float> echoesOf (const Line& line, int at, float noteLevel = 0.0f)
{
    juce::AudioBuffer<float> note (
        2, at + (int) ((2.2 * std::max (line.ms[0], line.ms[1]) + 100.0) * rate / 1000.0));
    note.clear();
    for (auto j = at + (int) ((line.ms[0] - 50.0) * rate / 1000.0);
         noteLevel > 0.0f && j < at + (line.ms[0] + 50.0) * rate / 1000.0; ++j)
        note.setSample (0, j, (j / 50) % 2 == 0 ? noteLevel : -noteLevel);
    note.copyFrom (1, 0, note, 0, 0, note.getNumSamples());
    auto withImpulse = note;
    withImpulse.setSample (0, at, impulse);
    withImpulse.setSample (1, at, impulse);
    auto echoes = play (line.name, withImpulse);
    const auto alone = noteLevel > 0.0f ? play (line.name, note) : note;
    for (int c = 0; c < 2; ++c)
        echoes.addFrom (c, 0, alone, c, 0, note.getNumSamples(), -1.0f);
    return echoes;
}

// The first echo's arrival after the impulse (ms; the centre of its samples, exact under
// straight-line interpolation) and the size (sum of samples) of its repeat over its own.
struct Echo
{
    double ms, ratio;
};

Echo firstEcho (const juce::AudioBuffer<float>& echoes, int channel, int at, double windowMs)
{
    const auto* y = echoes.getReadPointer (channel);
    const auto end = echoes.getNumSamples();
    auto j =
        (int) (std::find_if (y + at + 1, y + end, [] (float v) { return std::abs (v) >= 1.0e-7f; })
               - y);
    double size = 0.0, moment = 0.0;
    for (; j < end && std::abs (y[j]) >= 1.0e-7f; ++j)
    {
        size += y[j];
        moment += (double) y[j] * (j - at);
    }
    const auto delay = moment / size;
    const auto halfWindow = std::min (0.5 * delay, windowMs * rate / 1000.0);
    const auto repeat =
        std::accumulate (y + (int) std::ceil (at + 2.0 * delay - halfWindow),
                         y + std::min (end, (int) (at + 2.0 * delay + halfWindow) + 1), 0.0);
    return { delay * 1000.0 / rate, repeat / size };
}

// The first instance in a new home writes the factory presets.
struct FactoryPreset : ::testing::TestWithParam<Line>
{
    const tools::PrivateHome home;
};

// RMS and peak (dB) of every shipped preset on the render tool's built-in signal with its two
// seconds of tail, as veltrane-render measures them.
const std::map<juce::String, std::pair<double, double>>& levels()
{
    static const auto all = [] {
        const tools::PrivateHome home;
        auto input = render::makeTestSignal (rate);
        input.setSize (2, input.getNumSamples() + 2 * (int) rate, true, true);
        std::map<juce::String, std::pair<double, double>> result;
        for (const auto& name : VeltraneAudioProcessor().getPresetNames())
        {
            const auto output = play (name, input);
            const auto n = output.getNumSamples();
            const auto meanSquare = 0.5
                                    * (std::pow (output.getRMSLevel (0, 0, n), 2.0)
                                       + std::pow (output.getRMSLevel (1, 0, n), 2.0));
            result[name] = { 10.0 * std::log10 (meanSquare),
                             20.0 * std::log10 (output.getMagnitude (0, n)) };
        }
        return result;
    }();
    return all;
}
} // namespace

TEST_P (FactoryPreset, IsLevelMatchedAndEchoesWhenAndAsOftenAsItsReadmeLineSays)
{
    const auto& line = GetParam();
    ASSERT_EQ (levels().size(), std::size (lines)); // every shipped preset has its line above
    std::vector<double> rms;
    for (const auto& [name, level] : levels())
        rms.push_back (level.first);
    std::sort (rms.begin(), rms.end());
    const auto [rmsDb, peakDb] = levels().at (line.name);
    EXPECT_NEAR (rmsDb, 0.5 * (rms[(rms.size() - 1) / 2] + rms[rms.size() / 2]),
                 1.5); // the median: any two lie within 3 dB
    EXPECT_LE (peakDb, -1.0);
    const size_t probes = line.cycleSeconds > 0.0f ? 8 : 1; // spread over the slowest LFO's cycle
    for (int c = 0; c < 2; ++c)
    {
        const auto repeat = loopCap * line.feedback[c] / 100.0f;
        std::vector<double> ms, ratios;
        for (size_t p = 0; p < probes; ++p)
        {
            const auto at = settled + (int) ((p + 0.5) * line.cycleSeconds * rate / probes);
            const auto echo = firstEcho (echoesOf (line, at), c, at, 1.0 + 2.0 * line.swingMs[c]);
            EXPECT_NEAR (echo.ms, line.ms[c], line.swingMs[c] + 1.0) << c << " " << p;
            ms.push_back (echo.ms);
            ratios.push_back (echo.ratio);
        }
        const auto [earliest, latest] = std::minmax_element (ms.begin(), ms.end());
        EXPECT_TRUE (line.swingMs[c] > 0.0f ? *latest - *earliest >= line.swingMs[c]
                                            : *latest - *earliest < 0.01)
            << c << " " << *latest - *earliest;
        // The LFOs move in steps, which now and then catch an echo in mid-read: the median repeat.
        // A gate repeats at full feedback for half its cycle and not at all for the other half.
        std::sort (ratios.begin(), ratios.end());
        EXPECT_TRUE (line.feedback[c] < 0.0f || std::abs (ratios[probes / 2] - repeat) < 0.005)
            << c << " " << ratios[probes / 2];
        EXPECT_TRUE (line.promise != "gate" || std::abs (ratios[probes / 2 - 1]) < 0.005)
            << c << " " << ratios[probes / 2 - 1];
        // A note under the first echo takes feedback away in step with its level.
        if (line.promise == "ducking")
        {
            for (auto [noteLevel, share] : { std::pair (0.5f, 0.5f), { 1.0f, 0.0f } })
                EXPECT_NEAR (firstEcho (echoesOf (line, settled, noteLevel), c, settled, 1.0).ratio,
                             share * repeat, 0.005)
                    << noteLevel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    EveryFactoryPreset, FactoryPreset, ::testing::ValuesIn (lines), [] (const auto& test) {
        return juce::String (test.param.name).removeCharacters (" ").toStdString();
    });
