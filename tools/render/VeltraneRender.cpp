// veltrane-render: loads the shipped VST2 binary the way a host does and renders a
// WAV file (or a built-in signal of short percussive hits) through it.

#include "RenderOptions.h"
#include "TestSignal.h"
#include "persistence/PresetLibrary.h"
#include "plugin/PluginParameter.h"
#include "tools/common/PrivateHome.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace veltrane::render
{
namespace
{
    // Each step of the tool reports an error by throwing this; main catches it, prints the message
    // after "veltrane-render: " and exits with status 1.
    struct Failure
    {
        juce::String message;
    };

    // Reads the whole file into a float buffer with one channel per file channel and stores the
    // file's own rate in fileRate. writeWav also uses it to read its own output back.
    juce::AudioBuffer<float> readInput (const juce::File& file, double& fileRate)
    {
        if (! file.existsAsFile())
            throw Failure { "input file not found: " + file.getFullPathName() };

        juce::AudioFormatManager formats;
        // Any format JUCE registers here is accepted as input, not only WAV.
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            throw Failure { "cannot read audio from " + file.getFullPathName() };

        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw Failure { "input must be mono or stereo: " + file.getFullPathName() };

        // Keeps the sample count well inside int, the buffer's size type, so the cast on the next
        // line cannot overflow.
        if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
            throw Failure { "input is too long: " + file.getFullPathName() };

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads from the file's first sample into the buffer's start; the two trailing flags take
        // both left and right channels.
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        fileRate = reader->sampleRate;
        return buffer;
    }

    // A transport that plays from the start at a steady tempo in 4/4; the render moves
    // it on after every block.
    class SteadyPlayHead final : public juce::AudioPlayHead
    {
    public:
        // The tempo and rate are fixed for the play head's lifetime; only the position moves.
        SteadyPlayHead (double bpm, double rate)
            : tempoBpm (bpm),
              sampleRate (rate)
        {
        }

        // render calls this after each block with that block's length, so during processBlock the
        // position is the block's first sample.
        void advance (int samples) noexcept { position += samples; }

        juce::Optional<PositionInfo> getPosition() const override
        {
            // Seconds times beats per second: at 44100 Hz and 120 bpm, position 88200 is 2 s, so 4
            // beats.
            const auto beats = (double) position / sampleRate * tempoBpm / 60.0;
            PositionInfo info;
            info.setBpm (tempoBpm);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setIsPlaying (true);
            info.setTimeInSamples (position);
            info.setTimeInSeconds ((double) position / sampleRate);
            info.setPpqPosition (beats);
            // With four beats to the bar, 5.5 beats gives 4 * floor(1.375) = 4.0 as the bar's
            // start.
            info.setPpqPositionOfLastBarStart (4.0 * std::floor (beats / 4.0));
            // Counts completed bars, truncating: 5.5 beats gives 1.
            info.setBarCount ((juce::int64) (beats / 4.0));
            return info;
        }

    private:
        double tempoBpm, sampleRate;
        // Samples played since the start of the render.
        juce::int64 position = 0;
    };

    // A VST3 bundle (a folder ending in .vst3) or a VST2 binary.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& path,
                                                           double sampleRate, int blockSize)
    {
        // The format is chosen by extension alone: anything not ending in .vst3 is treated as
        // VST2.
        const auto isVst3 = path.hasFileExtension ("vst3");

        // A VST3 bundle is a folder, so only its existence is checked; a VST2 binary must be a
        // plain file.
        if (! (isVst3 ? path.exists() : path.existsAsFile()))
            throw Failure { "plug-in not found: " + path.getFullPathName() };

        juce::VSTPluginFormat vst2;
        juce::VST3PluginFormat vst3;
        auto& format = isVst3 ? static_cast<juce::AudioPluginFormat&> (vst3) : vst2;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format.findAllTypesForFile (descriptions, path.getFullPathName());

        if (descriptions.isEmpty())
            throw Failure { juce::String ("not a loadable ") + (isVst3 ? "VST3" : "VST2")
                            + " plug-in: " + path.getFullPathName() };

        juce::String error;
        // Only the first description found is opened.
        auto instance =
            format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            throw Failure { "cannot open the plug-in: " + error };

        return instance;
    }

    // A linear search that returns the first parameter whose name, cut to 64 characters, equals
    // the identifier exactly, or nullptr when none does.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin,
                                                  const juce::String& identifier)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == identifier)
                return parameter;

        return nullptr;
    }

    // Through the plug-in's own reader, applied as the plug-in applies a preset: a value
    // the file lacks or holds outside 0 to 1 leaves the parameter as it is.
    void applyPreset (juce::AudioPluginInstance& plugin, const juce::File& file)
    {
        if (! file.existsAsFile())
            throw Failure { "preset file not found: " + file.getFullPathName() };

        // An empty result means the plug-in's reader rejected the file.
        const auto preset = readPresetFile (file);

        if (! preset)
            throw Failure { "not a Veltrane preset: " + file.getFullPathName() };

        for (int i = 0; i < Param::count; ++i)
        {
            const auto& value = preset->values[(size_t) i];
            // Each table entry is matched by name against the hosted plug-in's parameters rather
            // than by index.
            auto* parameter = findParameter (plugin, parameterTable[(size_t) i].identifier);

            // Setting through the host path notifies the plug-in just as a host's own change
            // would.
            if (parameter != nullptr && value.has_value() && *value >= 0.0 && *value <= 1.0)
                parameter->setValueNotifyingHost ((float) *value);
        }
    }

    bool isVst2 (const juce::AudioPluginInstance& plugin)
    {
        // The format is told apart by the description's format name.
        return plugin.getPluginDescription().pluginFormatName
               == juce::VSTPluginFormat::getFormatName();
    }

    // Hands a state chunk to the plug-in as a host of its format does.
    void setChunk (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
    {
        if (isVst2 (plugin))
        {
            // The false flag hands the data over as a whole-bank chunk rather than as a single
            // program.
            juce::VSTPluginFormat::setChunkData (&plugin, chunk.getData(), (int) chunk.getSize(),
                                                 false);
            return;
        }

        // A VST3 host keeps the chunk as the state of the plug-in's component.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock wrapped;
        // Turns the XML into JUCE's binary form, which the VST3 instance's setStateInformation
        // parses back to find the component state.
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    }

    // Reads the current chunk through the VST2 call and returns its preset name, or an empty
    // string when the plug-in's reader cannot parse it. It is called only after isVst2 has been
    // checked.
    juce::String presetNameOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock chunk;
        juce::VSTPluginFormat::getChunkData (&plugin, chunk, false);
        const auto state = readStateChunk (chunk.getData(), (int) chunk.getSize());
        return state ? state->presetName : juce::String();
    }

    // A state chunk as a host stores it ("VC2!", read by the plug-in's own reader), or an
    // fxb bank or fxp program that wraps one. JUCE reads the bank and hands its chunk to
    // the plug-in, which ignores a chunk it cannot use, as it must in a host: a marker
    // name given to the plug-in before shows whether the chunk was taken.
    void applyState (juce::AudioPluginInstance& plugin, const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.existsAsFile() || ! file.loadFileAsData (data))
            throw Failure { "cannot read state file: " + file.getFullPathName() };

        // A file the plug-in's own reader accepts is a bare chunk and is passed on unchanged.
        if (readStateChunk (data.getData(), (int) data.getSize()))
        {
            setChunk (plugin, data);
            return;
        }

        // JUCE's reader trusts the program and parameter counts of the other kinds of fxb
        // and fxp; only those that wrap a chunk are handed to it, with zeros behind the data
        // for the fixed header it reads before checking the size.
        const auto magicAt = [&data] (size_t offset, const char* magic) {
            // Needs four whole bytes at the offset before comparing, so a short file just fails
            // the test.
            return data.getSize() >= offset + 4
                   && std::memcmp (data.begin() + offset, magic, 4) == 0;
        };
        // "CcnK" opens every fxb and fxp; "FBCh" or "FPCh" at byte 8 marks the two kinds that
        // carry an opaque chunk.
        const auto wrapsChunk = magicAt (0, "CcnK") && (magicAt (8, "FBCh") || magicAt (8, "FPCh"));

        // The VST3 path has no fxb or fxp reader, so these wrappers are accepted only for the VST2
        // plug-in.
        if (! wrapsChunk || ! isVst2 (plugin))
            throw Failure {
                "not a Veltrane state (a host's chunk, or an fxb or fxp for the VST2 plug-in): "
                + file.getFullPathName()
            };

        // The marker chunk holds the plug-in's current values, so writing it changes no parameter,
        // only the preset name. Every controller slot is filled with -1.
        ParameterValues values {};
        MidiControllers controllers {};
        controllers.fill (-1);

        for (int i = 0; i < Param::count; ++i)
            values[(size_t) i] = plugin.getParameters()[i]->getValue();

        const juce::String marker ("veltrane-render: no state taken");
        setChunk (plugin, writeStateChunk (marker, values, controllers));

        // The length passed to the loader stays the real file size; the 1024 added bytes are
        // zeroed because the second argument is true.
        const auto size = data.getSize();
        data.setSize (size + 1024, true);

        // If the loader fails, or the preset name is still the marker afterwards, the plug-in did
        // not take the wrapped chunk.
        if (! juce::VSTPluginFormat::loadFromFXBFile (&plugin, data.getData(), size)
            || presetNameOf (plugin) == marker)
            throw Failure { "no Veltrane state in " + file.getFullPathName() };
    }

    // Prints the description and then each parameter's index, name, normalised value and text. It
    // uses the plug-in as already set up by state, preset and settings.
    void printInfo (juce::AudioPluginInstance& plugin)
    {
        const auto description = plugin.getPluginDescription();
        std::cout << "name: " << plugin.getName() << "\n"
                  << "vendor: " << description.manufacturerName << "\n"
                  << "version: " << description.version << "\n"
                  << "unique id: " << juce::String::toHexString (description.uniqueId) << "\n"
                  << "file: " << description.fileOrIdentifier << "\n"
                  << "inputs: " << plugin.getTotalNumInputChannels()
                  << ", outputs: " << plugin.getTotalNumOutputChannels() << "\n"
                  << "parameters: " << plugin.getParameters().size() << "\n";

        for (auto* parameter : plugin.getParameters())
            std::cout << "  " << parameter->getParameterIndex() << " " << parameter->getName (64)
                      << " = " << parameter->getValue() << " ("
                      << parameter->getCurrentValueAsText() << ")\n";
    }

    // Processes audio in place, block by block. The working block has as many channels as the
    // larger of the audio and the plug-in's outputs, and only the audio's own channels are copied
    // back.
    void render (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                 SteadyPlayHead& playHead)
    {
        const auto channels = audio.getNumChannels();
        juce::AudioBuffer<float> block (juce::jmax (channels, plugin.getTotalNumOutputChannels()),
                                        blockSize);
        juce::MidiBuffer midi;

        // 44100 samples at a block size of 512 make 86 full blocks and a last block of 68 samples.
        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
            // Shrinks the block for the short last pass without reallocating, because the final
            // flag asks to avoid reallocation.
            block.setSize (block.getNumChannels(), length, false, false, true);
            // Zeroes every channel first, so channels beyond the input start silent on each block.
            block.clear();

            for (int c = 0; c < channels; ++c)
                block.copyFrom (c, 0, audio, c, start, length);

            plugin.processBlock (block, midi);
            playHead.advance (length);
            // Any MIDI the plug-in left in the buffer is discarded before the next block.
            midi.clear();

            for (int c = 0; c < channels; ++c)
                audio.copyFrom (c, start, block, c, 0, length);
        }
    }

    // Writes the WAV file whole or not at all and returns its samples as read back from it,
    // so that what the program reports is what the file holds.
    juce::AudioBuffer<float> writeWav (const juce::File& file,
                                       const juce::AudioBuffer<float>& audio, double sampleRate,
                                       int bitsPerSample)
    {
        // Written beside the target first, so a failed write never leaves a partial file
        // under the requested name.
        juce::TemporaryFile temporary (file);
        {
            // The inner scope destroys the writer, which owns and closes the stream, before the
            // read-back below, so the file is complete when it is read.
            std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());

            if (stream == nullptr)
                throw Failure { "cannot write " + file.getFullPathName() };

            juce::WavAudioFormat wav; // 32 bits are written as floating point
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream.get(), sampleRate,
                                     (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));

            if (writer == nullptr)
                throw Failure { "cannot write a WAV file at " + juce::String (sampleRate) + " Hz" };

            stream.release(); // the writer owns it now

            if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples())
                || ! writer->flush())
                throw Failure { "cannot write " + file.getFullPathName() };
        }

        double rate = 0.0;
        // The rate read back is ignored; only the channel and sample counts are checked.
        auto written = readInput (temporary.getFile(), rate);

        if (written.getNumChannels() != audio.getNumChannels()
            || written.getNumSamples() != audio.getNumSamples())
            throw Failure { "cannot write " + file.getFullPathName() };

        // Only after the read-back succeeds does the temporary replace the target.
        if (! temporary.overwriteTargetFileWithTemporary())
            throw Failure { "cannot write " + file.getFullPathName() };

        // At 16 or 24 bits these samples are quantised and limited to full scale, unlike the
        // rendered buffer.
        return written;
    }

    juce::String decibels (float gain)
    {
        // Silence maps to the -200 dB floor instead of minus infinity, then withTwoDecimals
        // formats it.
        return withTwoDecimals (juce::Decibels::gainToDecibels (gain, -200.0f));
    }

    // Fills the area and draws one centre line across it. Each channel then gets an equal-height
    // lane, drawn as one vertical min-to-max line per pixel column.
    void drawWaveform (juce::Graphics& g, const juce::AudioBuffer<float>& audio,
                       juce::Rectangle<int> area, juce::Colour colour, const juce::String& title)
    {
        g.setColour (juce::Colour (0xff2b2b2b));
        g.fillRect (area);
        g.setColour (juce::Colour (0xff555555));
        g.drawHorizontalLine (area.getCentreY(), (float) area.getX(), (float) area.getRight());

        const auto channels = audio.getNumChannels();
        const auto laneHeight = area.getHeight() / juce::jmax (1, channels);

        for (int c = 0; c < channels; ++c)
        {
            const auto lane =
                area.withHeight (laneHeight).withY (area.getY() + c * laneHeight).reduced (0, 4);
            const auto* samples = audio.getReadPointer (c);
            // Integer samples per column: 264600 samples over 1180 pixels gives 224, so the last
            // 280 samples fall beyond the last column. With fewer samples than pixels it is 1, and
            // the loop below stops at the last sample.
            const auto perPixel = juce::jmax (1, audio.getNumSamples() / area.getWidth());
            g.setColour (colour);

            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto first = x * perPixel;

                if (first >= audio.getNumSamples())
                    break;

                const auto range = juce::FloatVectorOperations::findMinAndMax (
                    samples + first, juce::jmin (perPixel, audio.getNumSamples() - first));
                const auto centre = (float) lane.getCentreY();
                const auto half = (float) lane.getHeight() * 0.5f;
                // Screen y grows downward, so the maximum is drawn higher. Both ends are clamped
                // to ±1, and the extra pixel keeps a flat stretch visible.
                g.drawVerticalLine (
                    area.getX() + x, centre - juce::jlimit (-1.0f, 1.0f, range.getEnd()) * half,
                    centre - juce::jlimit (-1.0f, 1.0f, range.getStart()) * half + 1.0f);
            }
        }

        g.setColour (juce::Colours::white);
        g.setFont (14.0f);
        g.drawText (title, area.reduced (6, 4), juce::Justification::topLeft);
    }

    void writePlot (const juce::File& file, const juce::AudioBuffer<float>& input,
                    const juce::AudioBuffer<float>& output, double sampleRate)
    {
        // A 1200 by 500 picture with two 1180 by 235 panels: the padded input above and the
        // written output below.
        juce::Image image (juce::Image::RGB, 1200, 500, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff222222));
            // The duration shown is the output's length, tail included, which the padded input
            // shares.
            const auto seconds = juce::String (output.getNumSamples() / sampleRate, 2) + " s";
            drawWaveform (g, input, { 10, 10, 1180, 235 }, juce::Colour (0xff9ab8d8),
                          "input (" + seconds + ")");
            drawWaveform (g, output, { 10, 255, 1180, 235 }, juce::Colour (0xfff76029),
                          "Veltrane output");
        }

        // Written the same way as the WAV: into a temporary beside the target, then moved over it
        // only once the PNG is complete.
        juce::TemporaryFile temporary (file);
        {
            juce::FileOutputStream stream (temporary.getFile());
            juce::PNGImageFormat png;

            if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
                throw Failure { "cannot write " + file.getFullPathName() };
        }

        if (! temporary.overwriteTargetFileWithTemporary())
            throw Failure { "cannot write " + file.getFullPathName() };
    }

    int run (const RenderOptions& options)
    {
        double inputRate = options.sampleRate;
        // The built-in signal is made at the requested rate; a file keeps its own rate, and
        // options.sampleRate then goes unused.
        auto input = options.inputFile == juce::File() ? makeTestSignal (options.sampleRate)
                                                       : readInput (options.inputFile, inputRate);
        const auto sampleRate = options.inputFile == juce::File() ? options.sampleRate : inputRate;

        // The plug-in is opened at the rate the audio actually has.
        auto plugin = loadPlugin (options.pluginPath, sampleRate, options.blockSize);

        // The order matters: state first, then the preset, then single settings, so each later
        // step overrides the earlier ones for the parameters it sets.
        if (options.stateFile != juce::File())
            applyState (*plugin, options.stateFile);

        if (options.presetFile != juce::File())
            applyPreset (*plugin, options.presetFile);

        for (const auto& setting : options.parameters)
        {
            auto* parameter = findParameter (*plugin, setting.identifier);

            if (parameter == nullptr)
                throw Failure { "unknown parameter: " + setting.identifier };

            parameter->setValueNotifyingHost (setting.value);
        }

        // Info is printed after every setting is applied, so the values shown are the ones a
        // render would use; nothing is rendered.
        if (options.infoOnly)
        {
            printInfo (*plugin);
            return 0;
        }

        const auto channels = input.getNumChannels();

        // A mono input asks for mono in and out; a stereo input keeps the plug-in's default
        // layout.
        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());

            if (! plugin->setBusesLayout (mono))
                throw Failure { "the plug-in refused a mono layout" };
        }

        plugin->prepareToPlay (sampleRate, options.blockSize);

        // The input plus a silent tail for echoes to ring out: 4 s of test signal at 44100 Hz plus
        // 2 s gives 264600 samples.
        juce::AudioBuffer<float> audio (channels, input.getNumSamples()
                                                      + (int) (options.tailSeconds * sampleRate));
        audio.clear();

        for (int c = 0; c < channels; ++c)
            audio.copyFrom (c, 0, input, c, 0, input.getNumSamples());

        // Keeps the zero-padded input for the plot, so both panels span the same length.
        auto inputPadded = audio;
        SteadyPlayHead playHead (options.tempoBpm, sampleRate);
        // The play head is attached only while rendering, and detached before it goes out of
        // scope.
        plugin->setPlayHead (&playHead);
        render (*plugin, audio, options.blockSize, playHead);
        plugin->setPlayHead (nullptr);
        plugin->releaseResources();

        // Non-finite output stops the run before any file is written.
        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < audio.getNumSamples(); ++j)
                if (! std::isfinite (audio.getSample (c, j)))
                    throw Failure { "the plug-in produced non-finite samples" };

        const auto written =
            writeWav (options.outputFile, audio, sampleRate, options.bitsPerSample);

        if (options.plotFile != juce::File())
            writePlot (options.plotFile, inputPadded, written, sampleRate);

        // An integer file holds samples up to full scale; every sample beyond is clipped.
        int clipped = 0;
        double sumOfSquares = 0.0;
        float peak = 0.0f, renderedPeak = 0.0f;

        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < audio.getNumSamples(); ++j)
            {
                // Peak and RMS are measured on the samples read back from the file, so they report
                // what the file holds.
                const auto s = written.getSample (c, j);
                peak = juce::jmax (peak, std::abs (s));
                sumOfSquares += (double) s * s;
                renderedPeak = juce::jmax (renderedPeak, std::abs (audio.getSample (c, j)));
                // Counts samples past full scale in the float render, and only for integer files;
                // a 32-bit float file keeps them.
                clipped +=
                    options.bitsPerSample < 32 && std::abs (audio.getSample (c, j)) > 1.0f ? 1 : 0;
            }

        if (clipped > 0)
            std::cerr << "veltrane-render: " << clipped << " samples clipped at full scale in the "
                      << options.bitsPerSample << "-bit file (the render peaks at "
                      << decibels (renderedPeak) << " dBFS; --bits 32 keeps every sample)"
                      << std::endl;

        // The mean is taken over every sample of every channel; jmax keeps the divisor at least 1.
        const auto rms =
            std::sqrt (sumOfSquares / juce::jmax (1, channels * audio.getNumSamples()));
        std::cout << options.outputFile.getFileName() << ": "
                  << juce::String (audio.getNumSamples() / sampleRate, 3) << " s, " << channels
                  << " ch, " << sampleRate << " Hz, " << options.bitsPerSample
                  << (options.bitsPerSample == 32 ? "-bit float" : "-bit") << ", peak "
                  << decibels (peak) << " dBFS, rms " << decibels ((float) rms) << " dBFS"
                  << std::endl;
        return 0;
    }
} // namespace
} // namespace veltrane::render

int main (int argc, char* argv[])
{
    using namespace veltrane::render;
    // Constructed before JUCE is initialised and held until main returns.
    const veltrane::tools::PrivateHome privateHome;
    // Starts JUCE's GUI and message support, which plug-in hosting and the picture drawing rely
    // on.
    const juce::ScopedJuceInitialiser_GUI juce;

    // JUCE's hosting logs each plug-in load; the tool's own output is its one line.
    struct SilentLogger final : juce::Logger
    {
        // Drops every message, so the tool's own summary line is all that appears.
        void logMessage (const juce::String&) override {}
    } silentLogger;
    // The logger is reset to nullptr on both exits from the try below, before silentLogger goes
    // out of scope.
    juce::Logger::setCurrentLogger (&silentLogger);

    juce::StringArray args;
    // Skips the program name and reads each argument as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    juce::String error;
    const auto options = parseArguments (args, error);

    if (! options)
    {
        std::cerr << "veltrane-render: " << error << std::endl;
        // Status 2 is a command-line error, 1 a failed run, 0 success.
        return 2;
    }

    if (options->helpOnly)
    {
        std::cout << usage();
        return 0;
    }

    try
    {
        // Every failure inside run arrives here as a Failure.
        const auto result = run (*options);
        juce::Logger::setCurrentLogger (nullptr);
        return result;
    }
    catch (const Failure& failure)
    {
        std::cerr << "veltrane-render: " << failure.message << std::endl;
        juce::Logger::setCurrentLogger (nullptr);
        return 1;
    }
}
