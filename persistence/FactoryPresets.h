#pragma once

#include <juce_core/juce_core.h>

namespace veltrane
{

// Writes the presets built into the plug-in into folder, each under its own file
// name, leaving any file already there alone; false when a write failed. The preset
// library fills a new folder with them before it moves it into place, so a preset
// that the user deletes or changes afterwards is never brought back.
bool writeFactoryPresets (const juce::File& folder);

} // namespace veltrane
