#include "VeltraneAudioProcessor.h"

namespace veltrane
{

void VeltraneAudioProcessor::revealPresetFolder()
{
    const juce::File folder (presetLibrary.presetFolder);

    if (presetLibrary.presetFolder.isEmpty() || ! folder.isDirectory())
        return;

#if JUCE_LINUX || JUCE_BSD
    // Without a desktop session there is no file manager to show.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
        && juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isEmpty())
        return;

    // The shell starts xdg-open in the background and returns at once, so the file
    // manager neither blocks this thread nor is left behind as a child to reap.
    juce::ChildProcess launcher;

    if (launcher.start (juce::StringArray { "/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &",
                                            "sh", folder.getFullPathName() },
                        0))
        launcher.waitForProcessToFinish (1000);
#else
    folder.startAsProcess();
#endif
}

} // namespace veltrane
