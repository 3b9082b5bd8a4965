/*
 * Defines the display texts for the choice parameters, the 33-row table giving each parameter's
 * bounds, default and law, and the dB-to-amplitude conversion. Each discrete row points at one of
 * the Choices lists here. Its maximum is one less than the list's entry count, because the entry
 * shown is the truncated physical value and an index past the end has no text.
 */
#include "ParameterTable.h"

#include <cmath>

namespace veltrane
{

namespace
{
    // clang-format off
    const char* const modulationSourceTexts[] { "None", "Envelope 1", "Rev Envelope 1", "Envelope 2",
                                                "Rev Envelope 2", "LFO 1", "LFO 2" };
    // Seven entries for MixMode's range of 0 to 6.
    const char* const mixModeTexts[] { "Parallel", "Chain", "Reverse Chain", "Solo 1", "Solo 2",
                                       "Stereo Parallel", "Reverse Stereo Parallel" };
    // Four entries for Waveshaper's range of 0 to 3.
    const char* const waveshaperTexts[] { "Dry", "Soft Clipper", "Hard Clipper", "Dirt" };
    // Six entries, matching the LFO wave range of 0 to 5.
    const char* const waveTexts[] { "Sine", "Square", "Saw Up", "Saw Down", "Triangle", "Sample & Hold" };
    // Index 0 is Off and index 1 is On.
    const char* const offOnTexts[] { "Off", "On" };
    // Eighteen texts, so a row maximum of 17 reaches the last one.
    const char* const syncDivisionTexts[] { "8 Bars", "4 Bars", "2 Bars", "1 Bar", "1/2", "1/2D", "1/4", "1/4D",
                                            "1/8", "1/8D", "1/16", "1/16D", "1/32", "1/32D", "1/64", "1/64D",
                                            "1/128", "1/128D" };
    // clang-format on

    template <std::size_t N>
    constexpr ChoiceList listOf (const char* const (&texts)[N])
    {
        // The count comes from the array's own length, so adding a text grows the list with no
        // separate number to keep in step.
        return { texts, (int) N };
    }
} // namespace

namespace Choices
{
    // clang-format off
    const ChoiceList modulationSources = listOf (modulationSourceTexts);
    // Rows keep pointers to these objects, so all four modulation-source rows share this one list.
    const ChoiceList mixModes          = listOf (mixModeTexts);
    const ChoiceList waveshaperTypes   = listOf (waveshaperTexts);
    // Shared by LFO1Wave and LFO2Wave.
    const ChoiceList waves             = listOf (waveTexts);
    // HostParameter reports any row pointing at this object as boolean.
    const ChoiceList offOn             = listOf (offOnTexts);
    // Shared by both synced-rate rows, whose default of 6 shows as "1/4".
    const ChoiceList syncDivisions     = listOf (syncDivisionTexts);
    // clang-format on
} // namespace Choices

using L = Law;

// clang-format off
const std::array<ParameterRow, Param::count> parameterTable {{
    // identifier                 label  min    max     default law          choices
    { "Delay1Time",               "Ms",  1.0f,  2000.0f, 120.0f, L::square,   nullptr },
    { "Delay1Feedback",           "%",   0.0f,  100.0f,  40.0f,  L::straight, nullptr },
    { "Delay1TimeMod",            "%",   0.0f,  100.0f,  0.0f,   L::straight, nullptr },
    { "Delay1TimeModSource",      "",    0.0f,  6.0f,    0.0f,   L::straight, &Choices::modulationSources },
    { "Delay1FeedbackMod",        "%",   0.0f,  100.0f,  0.0f,   L::straight, nullptr },
    { "Delay1FeedbackModSource",  "",    0.0f,  6.0f,    0.0f,   L::straight, &Choices::modulationSources },
    { "Delay1Gain",               "dB", -70.0f, 6.0f,    0.0f,   L::root,     nullptr },
    { "Delay2Time",               "Ms",  1.0f,  2000.0f, 120.0f, L::square,   nullptr },
    { "Delay2Feedback",           "%",   0.0f,  100.0f,  40.0f,  L::straight, nullptr },
    { "Delay2TimeMod",            "%",   0.0f,  100.0f,  0.0f,   L::straight, nullptr },
    { "Delay2TimeModSource",      "",    0.0f,  6.0f,    0.0f,   L::straight, &Choices::modulationSources },
    { "Delay2FeedbackMod",        "%",   0.0f,  100.0f,  0.0f,   L::straight, nullptr },
    { "Delay2FeedbackModSource",  "",    0.0f,  6.0f,    0.0f,   L::straight, &Choices::modulationSources },
    { "Delay2Gain",               "dB", -70.0f, 6.0f,    0.0f,   L::root,     nullptr },
    { "MixMode",                  "",    0.0f,  6.0f,    0.0f,   L::straight, &Choices::mixModes },
    { "DryWet",                   "%",   0.0f,  100.0f,  100.0f, L::straight, nullptr },
    { "Waveshaper",               "",    0.0f,  3.0f,    0.0f,   L::straight, &Choices::waveshaperTypes },
    { "WaveshaperAmount",         "%",   0.0f,  100.0f,  0.0f,   L::straight, nullptr },
    { "Randomize",                "",    0.0f,  1.0f,    0.0f,   L::straight, &Choices::offOn },
    { "Envelope1Sensitivity",     "dB", -16.0f, 6.0f,    0.0f,   L::root,     nullptr },
    { "Envelope1Attack",          "Ms",  0.0f,  12.0f,   1.0f,   L::square,   nullptr },
    { "Envelope1Release",         "Ms",  0.0f,  12.0f,   2.0f,   L::square,   nullptr },
    { "Envelope2Sensitivity",     "dB", -16.0f, 6.0f,    0.0f,   L::root,     nullptr },
    { "Envelope2Attack",          "Ms",  0.0f,  12.0f,   1.0f,   L::square,   nullptr },
    { "Envelope2Release",         "Ms",  0.0f,  12.0f,   2.0f,   L::square,   nullptr },
    { "LFO1Wave",                 "",    0.0f,  5.0f,    0.0f,   L::straight, &Choices::waves },
    { "LFO1Rate",                 "Hz",  0.0f,  40.0f,   1.0f,   L::square,   nullptr },
    { "LFO1Sync",                 "",    0.0f,  1.0f,    0.0f,   L::straight, &Choices::offOn },
    { "LFO1SyncedRate",           "",    0.0f,  17.0f,   6.0f,   L::straight, &Choices::syncDivisions },
    { "LFO2Wave",                 "",    0.0f,  5.0f,    0.0f,   L::straight, &Choices::waves },
    { "LFO2Rate",                 "Hz",  0.0f,  40.0f,   1.0f,   L::square,   nullptr },
    { "LFO2Sync",                 "",    0.0f,  1.0f,    0.0f,   L::straight, &Choices::offOn },
    { "LFO2SyncedRate",           "",    0.0f,  17.0f,   6.0f,   L::straight, &Choices::syncDivisions },
}};
// clang-format on

float decibelsToAmplitude (float decibels) noexcept
{
    // Anything at or below -100 dB maps to exactly 0, and anything above maps to 10^(dB/20). For
    // example, -6 dB gives about 0.501, and the lowest gain in the table, -70 dB, gives about
    // 0.00032.
    return decibels <= -100.0f ? 0.0f : std::pow (10.0f, decibels * 0.05f);
}

} // namespace veltrane
