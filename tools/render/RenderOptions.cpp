/*
 * Turns veltrane-render's command line into a RenderOptions value, or into an error message when
 * any argument is bad. parseArguments walks the arguments in order over defaults, resolving each
 * file against the working directory. An argument holding '=' and not starting with '-' goes to
 * parseSetting, which finds its identifier in parameterTable and converts the value through a
 * PluginParameter built from that row. parseNumber serves both, so option values and normalised
 * settings accept the same numeric spelling.
 */
#include "RenderOptions.h"

#include "plugin/PluginParameter.h"

namespace veltrane::render
{

juce::String usage()
{
    return "usage: veltrane-render [--info] [--input in.wav] [--output out.wav] [--bits 32|24|16]\n"
           "                       [--plot picture.png] [--rate Hz] [--block samples] [--tail "
           "seconds]\n"
           "                       [--bpm tempo] [--preset file.vtp] [--state file]\n"
           "                       [--plugin Veltrane.so|Veltrane.vst3] [Identifier=value ...]\n"
           "Writes 32-bit float WAV unless --bits asks for 24 or 16-bit integers; then it\n"
           "counts the samples clipped at full scale on stderr. --state takes a state chunk\n"
           "as a host stores it (starting \"VC2!\") or an fxb bank or fxp program holding one.\n"
           "A value is normalised (0 to 1, as a host automates it) or the text a host shows:\n"
           "MixMode=\"Stereo Parallel\" Delay1Time=\"100 Ms\" Delay1Gain=\"-6 dB\".\n"
           "--info lists the values after --state, --preset and the settings.\n"
           "The plug-in plays along a transport running from the start in 4/4 at --bpm\n"
           "beats per minute (120 by default), which tempo-synced LFOs follow.\n";
}

// Looks for the plug-in installed beside the tool: for an executable in PREFIX/bin this is
// PREFIX/lib/vst/Veltrane.so. When that file is absent, it falls back to the path compiled in as
// VELTRANE_DEFAULT_VST2_BINARY.
juce::File defaultPluginPath()
{
    const auto installed = juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                               .getParentDirectory()
                               .getSiblingFile ("lib/vst/Veltrane.so");
    return installed.existsAsFile() ? installed : juce::File (VELTRANE_DEFAULT_VST2_BINARY);
}

namespace
{
    // Accepts only plain numbers such as "0.25", "-6" or "1e3". Any other character, as in "100
    // Ms", makes it return false, so parseSetting treats the value as a parameter's text. Results
    // that overflow to infinity, such as "1e400", are refused.
    bool parseNumber (const juce::String& text, double& result)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
            return false;

        result = trimmed.getDoubleValue();
        return std::isfinite (result);
    }
} // namespace

std::optional<ParameterSetting> parseSetting (const juce::String& argument, juce::String& error)
{
    const auto identifier = argument.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = argument.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto row =
        std::find_if (parameterTable.begin(), parameterTable.end(),
                      [&] (const ParameterRow& r) { return identifier == r.identifier; });

    if (row == parameterTable.end())
    {
        error = "unknown parameter: " + identifier;
        return std::nullopt;
    }

    PluginParameter parameter;
    parameter.initialise (*row);
    double number = 0.0;

    // A bare number is always read as normalised, so "Delay1Gain=-6" is refused while
    // "Delay1Gain=-6 dB" goes on to be parsed as text.
    if (parseNumber (text, number))
    {
        if (number >= 0.0 && number <= 1.0)
            return ParameterSetting { identifier, (float) number };

        error = "bad parameter value (a normalised value from 0 to 1, or a text such as \""
                + parameter.textForValue (parameter.defaultValue) + "\"): " + argument;
        return std::nullopt;
    }

    const auto physical = parameter.physicalForText (text);

    if (! physical)
    {
        error = "bad parameter value (" + identifier + " shows texts such as \""
                + parameter.textForValue (parameter.defaultValue) + "\"): " + argument;
        return std::nullopt;
    }

    // Text can parse to a physical value beyond the parameter's range. textForValue of 0 and 1
    // names the two ends in the parameter's own units.
    if (*physical < parameter.minimum || *physical > parameter.maximum)
    {
        error = "bad parameter value (" + identifier + " runs from " + parameter.textForValue (0.0f)
                + " to " + parameter.textForValue (1.0f) + "): " + argument;
        return std::nullopt;
    }

    return ParameterSetting { identifier, *parameter.valueForText (text) };
}

// Starts from the default plug-in path and an output of veltrane-render.wav in the working
// directory. Options given later overwrite these, and a repeated option keeps its last value.
std::optional<RenderOptions> parseArguments (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    options.pluginPath = defaultPluginPath();
    options.outputFile =
        juce::File::getCurrentWorkingDirectory().getChildFile ("veltrane-render.wav");

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Consumes the following argument by advancing i, so the loop does not visit it again. At
        // the end of the list it sets error and leaves i alone.
        auto nextValue = [&] (juce::String& value) {
            if (i + 1 >= args.size())
            {
                error = "missing value after " + arg;
                return false;
            }
            value = args[++i];
            return true;
        };

        auto fileValue = [&] (juce::File& file) {
            juce::String value;
            if (! nextValue (value))
                return false;
            file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            return true;
        };

        // The range is inclusive at both ends: --rate 8000 and --rate 384000 both pass.
        auto numberValue = [&] (double& number, double minimum, double maximum) {
            juce::String value;
            if (! nextValue (value))
                return false;
            if (! parseNumber (value, number) || number < minimum || number > maximum)
            {
                error = "bad value for " + arg + ": " + value;
                return false;
            }
            return true;
        };

        bool ok = true;
        double number = 0.0;

        // clang-format off
        if (arg == "--info")                      options.infoOnly = true;
        else if (arg == "--input")                ok = fileValue (options.inputFile);
        else if (arg == "--output")               ok = fileValue (options.outputFile);
        else if (arg == "--plot")                 ok = fileValue (options.plotFile);
        else if (arg == "--preset")               ok = fileValue (options.presetFile);
        else if (arg == "--state")                ok = fileValue (options.stateFile);
        else if (arg == "--plugin")               ok = fileValue (options.pluginPath);
        else if (arg == "--rate")                 { ok = numberValue (number, 8000.0, 384000.0); options.sampleRate = number; }
        else if (arg == "--block")                { ok = numberValue (number, 1.0, 65536.0); options.blockSize = (int) number; }
        else if (arg == "--tail")                 { ok = numberValue (number, 0.0, 600.0); options.tailSeconds = number; }
        else if (arg == "--bpm")                  { ok = numberValue (number, 1.0, 999.0); options.tempoBpm = number; }
        else if (arg == "--bits")
        {
            // The range 16 to 32 lets through values such as 20 or 24.5, so the exact check below
            // narrows it to the three widths. args[i] is the value there, since numberValue has
            // advanced i.
            ok = numberValue (number, 16.0, 32.0);
            options.bitsPerSample = (int) number;

            if (ok && number != 16.0 && number != 24.0 && number != 32.0)
            {
                error = "bad value for --bits (16, 24 or 32): " + args[i];
                ok = false;
            }
        }
        else if (arg == "--help" || arg == "-h")  options.helpOnly = true;
        // clang-format on
        else if (arg.containsChar ('=') && ! arg.startsWith ("-"))
        {
            // parseSetting has already written the message, so a failed setting returns at once.
            // Settings are added in command-line order.
            const auto setting = parseSetting (arg, error);

            if (! setting)
                return std::nullopt;

            options.parameters.add (*setting);
        }
        else
        {
            error = "unknown argument: " + arg;
            return std::nullopt;
        }

        // Flags such as --help only set their field and leave ok true, so the loop goes on, and a
        // later bad argument still fails the whole parse.
        if (! ok)
            return std::nullopt;
    }

    return options;
}

} // namespace veltrane::render
