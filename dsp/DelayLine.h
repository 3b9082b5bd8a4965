#pragma once

#include "Simd.h"

#include <vector>

namespace veltrane
{

// One channel of one feedback delay: a circular buffer two seconds long, read (with
// straight-line interpolation) before it is written, so the loop hears the previous output.
// Resize and clear run on the message thread (prepareToPlay); everything else on the audio
// thread, allocation-free.
class DelayLine
{
public:
    static constexpr int initialLength = 88200; // two seconds at 44100 Hz

    explicit DelayLine (double initialSampleRate = 44100.0);

    // Allocates a zeroed buffer that keeps the two seconds at the new rate; does nothing when
    // the rate is unchanged.
    void resize (double newSampleRate);
    void clear() noexcept;

    // Delay in samples for a smoothed time in ms, clamped to [1, length]; NaN gives length.
    float baseDelayFor (float timeMs) const noexcept
    {
        auto d = (float) ((double) (float) sampleRate * (double) timeMs * 0.001);

        if (! (d <= (float) length))
            d = (float) length;
        else if (d <= 0.0f)
            d = 1.0f;

        return d;
    }

    // The steady delay (samples) and feedback factor, before modulation.
    void setBaseDelay (float samples) noexcept { baseDelaySamples = samples; }
    void setBaseFeedback (float factor) noexcept { baseFeedback = factor; }
    float getBaseDelaySamples() const noexcept { return baseDelaySamples; }
    float getBaseFeedback() const noexcept { return baseFeedback; }

    // The base delays of four samples swung by up to the distance to the nearer end of the
    // buffer; depth in [0, 1], source values m normally in [-1, 1].
    simd::Float4 modulatedDelay (simd::Float4 base, float depth, simd::Float4 m) const noexcept
    {
        const auto size = simd::splat ((float) length);
        const auto headroom = simd::select (base > size * 0.5f, size - base, base);
        return headroom * depth * m + base;
    }

    // The feedback factor's swing: it moves by this (its distance to the nearer of 0 and 1,
    // times depth) times the source value around its base. Not clamped: a source above 1 may
    // push the factor above 1.
    float feedbackSwing (float depth) const noexcept
    {
        const auto headroom = baseFeedback > 0.5f ? 1.0f - baseFeedback : baseFeedback;
        return headroom * depth;
    }

    // The loop gain at 100 % feedback: each repeat is feedback * maxLoopGain times the one
    // before, so that even full feedback fades away.
    static constexpr double maxLoopGain = 0.96;

    // n samples: input[j] in, output[j] out, with the delay delays[j] and the feedback factor
    // feedbacks[j]; a null delays or feedbacks uses the base delay or base feedback for every
    // sample. The delay is kept within [0, length] so that the line never reads outside its
    // buffer.
    void process (const float* input, const float* delays, const float* feedbacks, float* output,
                  int n) noexcept;

    // Both lines of a channel over the same n samples, exactly as first.process and then
    // second.process would run them sample by sample: the first line takes input; the second
    // takes input too, or, chained, the first's output of the same sample. The lines share
    // their write position (they are resized, cleared and run together), and run side by side.
    static void processPair (DelayLine& first, DelayLine& second, bool chained, const float* input,
                             const float* firstDelays, const float* firstFeedbacks,
                             float* firstOutput, const float* secondDelays,
                             const float* secondFeedbacks, float* secondOutput, int n) noexcept;

private:
    template <bool perSampleDelay, bool perSampleFeedback>
    void run (const float* input, const float* delays, const float* feedbacks, float* output,
              int n) noexcept;

    template <typename FirstRun, typename SecondRun, bool chained>
    static void runPair (DelayLine& first, DelayLine& second, const float* input,
                         const float* firstDelays, const float* firstFeedbacks, float* firstOutput,
                         const float* secondDelays, const float* secondFeedbacks,
                         float* secondOutput, int n) noexcept;

    int length = initialLength;
    double sampleRate;
    std::vector<float>
        buffer; // length + 1 entries: the last mirrors the first for the interpolation
    int writeIndex = 0;
    float baseDelaySamples;
    float baseFeedback = 0.0f;
};

} // namespace veltrane
