#pragma once

#include "Simd.h"

#include <cmath>

namespace veltrane
{

// A one-pole peak follower with separate attack and release times. Its output, the envelope,
// is never negative; it exceeds 1 when the (already scaled) input exceeds full scale.
// The engine runs its four followers side by side, one to a lane, from local copies of their
// state: magnitude, then follow, every sample, then setEnvelope. Audio thread only.
class EnvelopeFollower
{
public:
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    // Once per block. Times in ms; 0 gives a coefficient of 0, i.e. instant following.
    void setTimes (float attackMs, float releaseMs) noexcept
    {
        const auto rate = (double) (float) sampleRate;
        const auto attackSamples = (float) ((double) attackMs * 0.001 * rate);
        const auto releaseSamples = (float) ((double) releaseMs * 0.001 * rate);
        attackCoefficient = std::exp (-1.0f / attackSamples);
        releaseCoefficient = std::exp (-1.0f / releaseSamples);
        attackGain = 1.0f - attackCoefficient;
        releaseGain = 1.0f - releaseCoefficient;
    }

    void reset() noexcept { envelope = 0.0f; }

    // |input|, with inf and NaN counted as silence so that they cannot stick in the state.
    static simd::Float4 magnitude (simd::Float4 input) noexcept
    {
        return simd::finiteOr (simd::abs (input), simd::splat (0.0f));
    }

    // One step: both candidates are formed before the comparison picks one, which keeps the
    // comparison off the sample-to-sample dependency chain; equality counts as falling.
    static simd::Float4 follow (simd::Float4 a, simd::Float4 previous, simd::Float4 attackGain,
                                simd::Float4 attackCoefficient, simd::Float4 releaseGain,
                                simd::Float4 releaseCoefficient) noexcept
    {
        const auto rising = attackGain * a + attackCoefficient * previous;
        const auto falling = releaseGain * a + releaseCoefficient * previous;
        return simd::select (a > previous, rising, falling);
    }

    void setEnvelope (float newEnvelope) noexcept { envelope = newEnvelope; }

    float getAttackGain() const noexcept { return attackGain; }
    float getReleaseGain() const noexcept { return releaseGain; }
    float getEnvelope() const noexcept { return envelope; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

private:
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float attackGain = 1.0f;  // 1 - attackCoefficient
    float releaseGain = 1.0f; // 1 - releaseCoefficient
    float envelope = 0.0f;
    double sampleRate = 44100.0;
};

} // namespace veltrane
