#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace veltrane::render
{

// veltrane-render's built-in signal: four seconds of short decaying noise bursts, one hit a
// second, so that each echo stands out clearly between the hits. The factory presets are
// level-matched on it.
inline juce::AudioBuffer<float> makeTestSignal (double sampleRate)
{
    const auto length = (int) (4.0 * sampleRate);
    juce::AudioBuffer<float> signal (2, length);
    signal.clear();
    juce::Random random (20261206);

    for (int hit = 0; hit < 4; ++hit)
    {
        const auto start = (int) (hit * sampleRate);
        const auto decaySamples = 0.004 * sampleRate;

        for (int j = 0; j < (int) (0.03 * sampleRate) && start + j < length; ++j)
        {
            const auto envelope = (float) std::exp (-j / decaySamples);
            signal.setSample (0, start + j, 0.8f * envelope * (random.nextFloat() * 2.0f - 1.0f));
            signal.setSample (1, start + j, 0.8f * envelope * (random.nextFloat() * 2.0f - 1.0f));
        }
    }

    return signal;
}

} // namespace veltrane::render
