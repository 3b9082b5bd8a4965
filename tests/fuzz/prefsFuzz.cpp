#include "persistence/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <unistd.h>

// Any bytes in the preferences file, read as a new instance reads it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("veltrane-fuzz-" + juce::String (::getpid()) + ".prefs");

    if (! file.replaceWithData (data, size))
        return 0;

    if (const auto values = veltrane::readPreferences (file))
        (void) veltrane::createPreferencesText (*values);

    return 0;
}
