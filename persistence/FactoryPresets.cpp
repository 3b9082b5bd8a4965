/*
 * Copies each preset resource compiled into the binary into the folder as a preset file. The data
 * is parsed with readPresetBytes and written back with writePresetFile under the resource's stored
 * file name.
 */
#include "FactoryPresets.h"

#include "PresetLibrary.h"

#include <FactoryPresetData.h>

namespace veltrane
{

bool writeFactoryPresets (const juce::File& folder)
{
    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data =
            FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
        const auto contents = readPresetBytes (data, (size_t) size);
        const auto target = folder.getChildFile (FactoryPresetData::originalFilenames[i]);

        // Resources that cannot be read, and names that already exist, are skipped without
        // counting as a failure.
        if (! contents || target.exists())
            continue;

        ParameterValues values {};
        bool complete = true;

        // A preset lacking any parameter value is not written, and that does not count as a
        // failure either.
        for (size_t p = 0; p < values.size(); ++p)
        {
            complete = complete && contents->values[p].has_value();
            values[p] = (float) contents->values[p].value_or (0.0);
        }

        // Returns at the first failed write, so later presets stay unwritten.
        if (complete && ! writePresetFile (target, contents->presetName, values))
            return false;
    }

    return true;
}

} // namespace veltrane
