#include "DelayLine.h"

#include "StaticDispatch.h"

#include <algorithm>

namespace veltrane
{

DelayLine::DelayLine (double initialSampleRate)
    : sampleRate (initialSampleRate),
      buffer ((size_t) initialLength + 1, 0.0f),
      baseDelaySamples ((float) (initialSampleRate * 0.1))
{
}

void DelayLine::resize (double newSampleRate)
{
    if (newSampleRate == sampleRate)
        return;

    length = (int) (newSampleRate / sampleRate * (double) length);
    buffer.assign ((size_t) length + 1, 0.0f);
    buffer.shrink_to_fit();
    writeIndex = 0;
    sampleRate = newSampleRate;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

namespace
{
    using namespace simd;

    const Int4 lanes { 0, 1, 2, 3 };

    // The delays kept within [0, length]: a delay pushed past either end, by a source above 1
    // or NaN, reads the oldest entry instead of memory outside the buffer.
    inline Float4 clampDelays (Float4 d, Float4 size) noexcept
    {
        d = select (d > splat (0.0f), d, splat (0.0f));
        return select (d < size, d, size);
    }

    // One sample exactly as described, for a clamped delay: one wrap of the read position,
    // straight-line interpolation.
    inline float interpolateOne (const float* data, int w, float delay, float size) noexcept
    {
        auto position = (float) w - delay;

        if (position < 0.0f)
            position += size;

        if (position >= size) // a tiny negative position plus the length can round up to it
            position -= size;

        const auto index = (int) position;
        const auto fraction = position - (float) index;
        const auto current = data[index];
        return current + (data[index + 1] - current) * fraction;
    }

    // interpolateOne for four consecutive samples, lane by lane the same operations; the delays
    // are clamped and above 4 samples. A steady delay reads neighbouring slots, loaded at once.
    inline Float4 interpolateFour (const float* data, Float4 writePositions, Float4 delays,
                                   Float4 size) noexcept
    {
        auto p = writePositions - delays;
        p += select (p < splat (0.0f), size, splat (0.0f));
        p -= select (p >= size, size, splat (0.0f));
        const auto index = truncate (p);
        const auto fraction = p - toFloat (index);
        Float4 current, next;

        if (allTrue (index == index[0] + lanes))
        {
            current = load (data + index[0]);
            next = load (data + index[0] + 1);
        }
        else
        {
            current = Float4 { data[index[0]], data[index[1]], data[index[2]], data[index[3]] };
            next = Float4 { data[index[0] + 1], data[index[1] + 1], data[index[2] + 1],
                            data[index[3] + 1] };
        }

        return current + (next - current) * fraction;
    }

    // feedback * maxLoopGain * out + input in double precision, stored as float, four samples
    // at once. An overflowing loop (feedback pushed above 1) must not leave inf or NaN
    // circulating for ever: such a slot is dropped to silence instead.
    inline Float4 writtenFour (Float4 out, Float4 input, Double2 gainLow, Double2 gainHigh) noexcept
    {
        return finiteOr (toFloat (gainLow * lowToDouble (out) + lowToDouble (input),
                                  gainHigh * highToDouble (out) + highToDouble (input)),
                         splat (0.0f));
    }

    // A line's part of one run: its buffer, and its delays and loop gains, each steady (one
    // value for the whole run) or per sample. Its two kernels are the steps of every run: four
    // consecutive samples (readFour, then writeFour) and one sample (one).
    template <bool perSampleDelay, bool perSampleFeedback>
    struct LineRun
    {
        float* data;
        int length;
        Float4 size;
        const float* delays;
        const float* feedbacks;
        Float4 steadyDelay;
        Double2 steadyGain;
        bool steadyAllowsGroups;

        LineRun (float* buffer, int bufferLength, const float* d, const float* f)
            : data (buffer),
              length (bufferLength),
              size (splat ((float) bufferLength)),
              delays (d),
              feedbacks (f),
              steadyDelay (clampDelays (splat (d[0]), size)),
              steadyGain (splat ((double) f[0] * DelayLine::maxLoopGain)),
              steadyAllowsGroups (allTrue (steadyDelay > splat (4.0f)))
        {
        }

        Float4 delayFour (int j) const noexcept
        {
            return perSampleDelay ? clampDelays (load (delays + j), size) : steadyDelay;
        }
        bool allowsGroup (Float4 d) const noexcept
        {
            return perSampleDelay ? allTrue (d > splat (4.0f)) : steadyAllowsGroups;
        }

        // What samples j to j + 3 read (to be written at writePositions), with d = delayFour (j).
        Float4 readFour (Float4 writePositions, Float4 d) const noexcept
        {
            return interpolateFour (data, writePositions, d, size);
        }

        // Writes samples j to j + 3 at w to w + 3, from what they read and their input.
        void writeFour (int j, int w, Float4 out, Float4 input) const noexcept
        {
            auto gainLow = steadyGain, gainHigh = steadyGain;

            if constexpr (perSampleFeedback)
            {
                const auto f = load (feedbacks + j);
                gainLow = lowToDouble (f) * DelayLine::maxLoopGain;
                gainHigh = highToDouble (f) * DelayLine::maxLoopGain;
            }

            store (data + w, writtenFour (out, input, gainLow, gainHigh));
        }

        // Sample j, written at w, through the same instructions.
        float one (int j, int w, float input) const noexcept
        {
            const auto d = perSampleDelay ? clampDelays (splat (delays[j]), size) : steadyDelay;
            const auto gain = perSampleFeedback
                                  ? splat ((double) feedbacks[j] * DelayLine::maxLoopGain)
                                  : steadyGain;
            const auto out = interpolateOne (data, w, d[0], size[0]);
            data[w] = writtenFour (splat (out), splat (input), gain, gain)[0];
            return out;
        }

        // Once slot 0 is written: the slot past the end repeats it for the interpolation.
        void mirror() const noexcept { data[length] = data[0]; }
    };

    // The loop of every run over n samples from the write position w of a buffer of length
    // samples; returns the write position after them. Runs of four samples at once where that
    // is exact: all reads of a group happen before its writes, which matches the one-by-one
    // order as long as no lane reads a slot that an earlier lane writes (every delay above 4
    // samples) and the writes stay short of the buffer's end; one sample at a time where not.
    // group (j, w, writePositions) runs samples j to j + 3, or returns false when a delay is too
    // short for that; one (j, w) runs sample j; mirror() follows every write of slot 0, before
    // anything reads the slot past the end.
    template <typename Group, typename One, typename Mirror>
    int runSamples (int length, int w, int n, Group&& group, One&& one, Mirror&& mirror) noexcept
    {
        for (int j = 0; j < n;)
        {
            const auto groups = std::min (n - j, length - w) / 4;
            auto writePositions = toFloat (w + lanes);
            int g = 0;

            for (; g < groups; ++g, j += 4, w += 4, writePositions += 4.0f)
            {
                if (! group (j, w, writePositions))
                    break;

                if (w == 0)
                    mirror();
            }

            if (w == length)
                w = 0;

            if (g == groups && groups > 0)
                continue;

            one (j, w);

            if (w == 0)
                mirror();

            w = w + 1 == length ? 0 : w + 1;
            ++j;
        }

        return w;
    }
} // namespace

void DelayLine::process (const float* input, const float* delays, const float* feedbacks,
                         float* output, int n) noexcept
{
    if (n <= 0)
        return;

    withFlag (delays != nullptr, [&] (auto perSampleDelay) {
        withFlag (feedbacks != nullptr, [&] (auto perSampleFeedback) {
            run<perSampleDelay, perSampleFeedback> (
                input, perSampleDelay ? delays : &baseDelaySamples,
                perSampleFeedback ? feedbacks : &baseFeedback, output, n);
        });
    });
}

template <bool perSampleDelay, bool perSampleFeedback>
void DelayLine::run (const float* input, const float* delays, const float* feedbacks, float* output,
                     int n) noexcept
{
    const LineRun<perSampleDelay, perSampleFeedback> line (buffer.data(), length, delays,
                                                           feedbacks);

    writeIndex = runSamples (
        length, writeIndex, n,
        [&] (int j, int w, Float4 writePositions) {
            const auto d = line.delayFour (j);

            if (! line.allowsGroup (d))
                return false;

            const auto out = line.readFour (writePositions, d);
            line.writeFour (j, w, out, load (input + j));
            store (output + j, out);
            return true;
        },
        [&] (int j, int w) { output[j] = line.one (j, w, input[j]); }, [&] { line.mirror(); });
}

void DelayLine::processPair (DelayLine& first, DelayLine& second, bool chained, const float* input,
                             const float* firstDelays, const float* firstFeedbacks,
                             float* firstOutput, const float* secondDelays,
                             const float* secondFeedbacks, float* secondOutput, int n) noexcept
{
    if (n <= 0)
        return;

    const auto steadyDelayWithFeedbacks =
        (firstDelays == nullptr && firstFeedbacks != nullptr)
        || (secondDelays == nullptr && secondFeedbacks != nullptr);

    if (first.length != second.length || first.writeIndex != second.writeIndex
        || steadyDelayWithFeedbacks)
    {
        first.process (input, firstDelays, firstFeedbacks, firstOutput, n);
        second.process (chained ? firstOutput : input, secondDelays, secondFeedbacks, secondOutput,
                        n);
        return;
    }

    // Per line, a steady delay and feedback, per-sample delays, or both per sample.
    withFlag (firstDelays != nullptr, [&] (auto firstDelaysPerSample) {
        withFlag (firstFeedbacks != nullptr, [&] (auto firstFeedbacksPerSample) {
            withFlag (secondDelays != nullptr, [&] (auto secondDelaysPerSample) {
                withFlag (secondFeedbacks != nullptr, [&] (auto secondFeedbacksPerSample) {
                    withFlag (chained, [&] (auto chain) {
                        if constexpr ((firstDelaysPerSample || ! firstFeedbacksPerSample)
                                      && (secondDelaysPerSample || ! secondFeedbacksPerSample))
                            runPair<LineRun<firstDelaysPerSample, firstFeedbacksPerSample>,
                                    LineRun<secondDelaysPerSample, secondFeedbacksPerSample>,
                                    chain> (
                                first, second, input,
                                firstDelaysPerSample ? firstDelays : &first.baseDelaySamples,
                                firstFeedbacksPerSample ? firstFeedbacks : &first.baseFeedback,
                                firstOutput,
                                secondDelaysPerSample ? secondDelays : &second.baseDelaySamples,
                                secondFeedbacksPerSample ? secondFeedbacks : &second.baseFeedback,
                                secondOutput, n);
                    });
                });
            });
        });
    });
}

// Two lines with one write position: the first runs, then the second, sample by sample (or
// group by group, where both lines allow it), sharing the write position's bookkeeping.
template <typename FirstRun, typename SecondRun, bool chained>
void DelayLine::runPair (DelayLine& first, DelayLine& second, const float* input,
                         const float* firstDelays, const float* firstFeedbacks, float* firstOutput,
                         const float* secondDelays, const float* secondFeedbacks,
                         float* secondOutput, int n) noexcept
{
    const FirstRun lineA (first.buffer.data(), first.length, firstDelays, firstFeedbacks);
    const SecondRun lineB (second.buffer.data(), first.length, secondDelays, secondFeedbacks);

    first.writeIndex = second.writeIndex = runSamples (
        first.length, first.writeIndex, n,
        [&] (int j, int w, Float4 writePositions) {
            const auto dA = lineA.delayFour (j);
            const auto dB = lineB.delayFour (j);

            if (! (lineA.allowsGroup (dA) && lineB.allowsGroup (dB)))
                return false;

            const auto in = load (input + j);
            const auto outA = lineA.readFour (writePositions, dA);
            const auto outB = lineB.readFour (writePositions, dB);
            lineA.writeFour (j, w, outA, in);
            lineB.writeFour (j, w, outB, chained ? outA : in);
            store (firstOutput + j, outA);
            store (secondOutput + j, outB);
            return true;
        },
        [&] (int j, int w) {
            const auto outA = lineA.one (j, w, input[j]);
            firstOutput[j] = outA;
            secondOutput[j] = lineB.one (j, w, chained ? outA : input[j]);
        },
        [&] {
            lineA.mirror();
            lineB.mirror();
        });
}

} // namespace veltrane
