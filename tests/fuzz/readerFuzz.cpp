#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

// Any bytes the plug-in may be handed, read as it reads them: a host's state chunk, or
// through a file, a preset or the preferences. The build picks one with
// VELTRANE_FUZZ_STATE, VELTRANE_FUZZ_PRESET or VELTRANE_FUZZ_PREFS.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
#if defined(VELTRANE_FUZZ_STATE)
    if (size <= (std::size_t) INT_MAX)
        if (const auto state = veltrane::readStateChunk (data, (int) size))
            (void) veltrane::writeStateChunk (state->presetName, {}, state->midiControllers);
#else
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("veltrane-fuzz-" + juce::String (::getpid()));

    if (! file.replaceWithData (data, size))
        return 0;

#if defined(VELTRANE_FUZZ_PRESET)
    if (const auto preset = veltrane::readPresetFile (file))
        (void) preset->presetName.length();
#else
    if (const auto values = veltrane::readPreferences (file))
        (void) veltrane::createPreferencesText (*values);
#endif
#endif

    return 0;
}
