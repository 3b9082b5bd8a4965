#include "PresetLibrary.h"

#include "FactoryPresets.h"
#include "NumberText.h"
#include "SafeFile.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace veltrane
{

namespace
{
    constexpr char presetTag[] = "VELTRANE_PRESET";
    constexpr char presetNameAttribute[] = "PresetName";

    juce::StringArray presetAttributeNames()
    {
        juce::StringArray names;

        for (const auto& row : parameterTable)
            names.add (row.identifier);

        names.add (presetNameAttribute);
        return names;
    }

    bool isWindows (int platform) noexcept { return platform == 0; }

    // Earlier versions saved through "<name>_temp<hex>.vtp" beside the preset, the hex
    // being a random 32-bit number, and a crash could leave one behind. A name counts
    // as such a leftover only with all eight digits, in lower case, while the preset
    // it was replacing is listed too; any other name, however alike, stays listed.
    bool isLeftoverOfSave (const juce::String& name, const juce::StringArray& listed)
    {
        const auto stem = name.dropLastCharacters (13);

        return name.length() > 13 && name.substring (stem.length(), stem.length() + 5) == "_temp"
               && name.getLastCharacters (8).containsOnly ("0123456789abcdef")
               && listed.contains (stem);
    }
} // namespace

juce::Result writePresetFile (const juce::File& target, const juce::String& presetName,
                              const ParameterValues& values)
{
    juce::XmlElement element (presetTag);
    element.setAttribute (presetNameAttribute, presetName);

    for (int i = 0; i < Param::count; ++i)
        element.setAttribute (parameterTable[(size_t) i].identifier,
                              formatValue ((double) values[(size_t) i]));

    juce::XmlElement::TextFormat format;
    format.dtd = " ";
    format.customEncoding = "UTF-8";
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return replaceFileContents (target, text.getData(), text.getDataSize());
}

namespace
{
    std::optional<PresetContents> readPresetDocument (const std::optional<XmlNode>& element)
    {
        if (! element.has_value() || ! element->tag.equalsIgnoreCase (presetTag))
            return {};

        static const auto names = presetAttributeNames();
        const auto found = element->findAttributes (names);
        PresetContents contents;

        for (size_t i = 0; i < (size_t) Param::count; ++i)
            if (const auto* value = found[i])
                contents.values[i] = readLeadingDouble (*value);

        contents.presetName = limitPresetName (found.back() != nullptr ? *found.back() : " ");
        return contents;
    }
} // namespace

// Only the preset element itself is kept: anything inside it is ignored.
std::optional<PresetContents> readPresetBytes (const void* data, size_t numBytes)
{
    return readPresetDocument (readXml (data, numBytes, 1));
}

std::optional<PresetContents> readPresetFile (const juce::File& file)
{
    return readPresetDocument (readXmlFile (file, 1));
}

void PresetLibrary::chooseRoot (juce::SystemStats::OperatingSystemType system)
{
    using OS = juce::SystemStats;

    if ((system & OS::MacOSX) != 0 && system >= (OS::MacOSX | 5))
    {
        platform = 1;
        presetRoot =
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()
            + "/Library/Audio/Presets/Tarnwell_Audio";
    }
    else if ((system & OS::Windows) != 0)
    {
        platform = 0;
        presetRoot = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                         .getFullPathName()
                     + "\\Tarnwell_Audio\\Presets";
    }
    else if (system == OS::Linux)
    {
        platform = 2;
        presetRoot =
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()
            + "/.Tarnwell_Audio/Presets";
    }
    else
    {
        platform = noPlatform;
        presetRoot.clear();
    }
}

void PresetLibrary::initialise (const juce::String& productName, const juce::String& fileExtension)
{
    extension = fileExtension;
    presetNames.clear();

    // Without a root there is no folder: "/" + product would name one at the top of
    // the file system.
    if (presetRoot.isEmpty())
    {
        presetFolder.clear();
        return;
    }

    presetFolder = presetRoot + "/" + productName + "/";

    if (isWindows (platform))
        presetFolder = presetFolder.replaceCharacter ('/', '\\');

    const juce::File folder (presetFolder);
    removeStaleTemporaries (folder);
    removeStaleTemporaries (folder.getParentDirectory());

    // No folder yet is a first run: the folder appears holding every factory preset,
    // or not at all and the next run tries again. Once it exists it is the user's.
    if (! folder.isDirectory() && folder.getParentDirectory().createDirectory().wasOk())
    {
        const auto filling = createTemporaryFolderBeside (folder);

        if (filling != juce::File()
            && ! (writeFactoryPresets (filling) && moveFolderIntoPlace (filling, folder)))
            filling.deleteRecursively();
    }

    rescan();
}

void PresetLibrary::rescan()
{
    presetNames.clear();
    presetFiles.clear();

    if (presetFolder.isEmpty())
        return;

    // JUCE matches the wildcard ignoring case even where file names have case; such
    // a file ("b.VTP") could never be opened by the path built from its name, so
    // there only the exact extension counts.
    const auto exactCase = juce::File::areFileNamesCaseSensitive();

    for (const auto& entry : juce::RangedDirectoryIterator (
             juce::File (presetFolder), false, "*." + extension, juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (! exactCase || file.getFileName().endsWith ("." + extension))
        {
            presetNames.add (file.getFileNameWithoutExtension());
            presetFiles.add (file.getFileName());
        }
    }

    const auto scanned = presetNames;

    for (int i = presetNames.size(); --i >= 0;)
    {
        if (isLeftoverOfSave (presetNames[i], scanned))
        {
            presetNames.remove (i);
            presetFiles.remove (i);
        }
    }

    // The file system's order differs between machines; names that read the same
    // ignoring case are ordered by their exact file names, so the order is total.
    std::vector<int> order ((size_t) presetNames.size());
    std::iota (order.begin(), order.end(), 0);
    std::sort (order.begin(), order.end(), [this] (int a, int b) {
        const auto byName = presetNames[a].compareNatural (presetNames[b], false);
        return byName != 0 ? byName < 0 : presetFiles[a].compare (presetFiles[b]) < 0;
    });

    juce::StringArray sortedNames, sortedFiles;

    for (const auto i : order)
    {
        sortedNames.add (presetNames[i]);
        sortedFiles.add (presetFiles[i]);
    }

    presetNames = sortedNames;
    presetFiles = sortedFiles;
}

juce::String PresetLibrary::describeFolder() const
{
    juce::String description;

    if (presetFolder.isEmpty())
        return description;

    for (const auto& entry : juce::RangedDirectoryIterator (
             juce::File (presetFolder), false, "*." + extension, juce::File::findFiles))
        description << entry.getFile().getFileName() << '/' << entry.getFileSize() << '/'
                    << entry.getModificationTime().toMilliseconds() << '\n';

    return description;
}

juce::String PresetLibrary::getPresetPath (int index) const
{
    if (presetFolder.isEmpty() || ! juce::isPositiveAndBelow (index, presetFiles.size()))
        return {};

    // The file found by the scan: a file named ".vtp" is listed as ".vtp" and loads.
    return presetFolder + presetFiles[index];
}

juce::String PresetLibrary::getPresetPath (const juce::String& name) const
{
    if (presetFolder.isEmpty() || ! isSafePresetName (name))
        return {};

    return presetFolder + name + "." + extension;
}

bool PresetLibrary::isSafePresetName (const juce::String& name) const
{
    if (name.isEmpty() || name.containsChar ('/'))
        return false;

    // Elsewhere both are ordinary characters of a file name: "AC\DC" is a preset.
    return ! (isWindows (platform) && name.containsAnyOf ("\\:"));
}

} // namespace veltrane
