#include "Preferences.h"

#include "SafeFile.h"
#include "XmlReader.h"

#include <mutex>

namespace veltrane
{

namespace
{
    constexpr char fileTag[] = "PROPERTIES";
    constexpr char valueTag[] = "VALUE";
    constexpr char nameAttribute[] = "name";
    constexpr char valueAttribute[] = "val";
} // namespace

juce::PropertiesFile::Options preferencesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Veltrane";
    options.filenameSuffix = ".prefs";
#if JUCE_LINUX || JUCE_BSD
    // JUCE puts the file in ~/<folder>/; a hidden folder keeps it beside the presets
    // in ~/.Tarnwell_Audio/ instead of adding a visible folder to the home directory.
    options.folderName = ".Tarnwell_Audio";
#else
    options.folderName = "Tarnwell_Audio";
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::optional<juce::StringPairArray> readPreferences (const juce::File& file)
{
    juce::StringPairArray values (false);

    if (! file.exists())
        return values;

    const auto document = readXmlFile (file);

    if (! document.has_value() || ! document->tag.equalsIgnoreCase (fileTag))
        return {};

    // As juce::PropertiesFile reads it: a value held as an element (or text) inside
    // its VALUE element is kept as that content's text.
    for (const auto& value : document->children)
    {
        if (! value.tag.equalsIgnoreCase (valueTag))
            continue;

        const auto* name = value.findAttributeExactly (nameAttribute);

        if (name == nullptr || name->isEmpty())
            continue;

        if (value.children.empty())
        {
            const auto* text = value.findAttributeExactly (valueAttribute);
            values.set (*name, text != nullptr ? *text : juce::String());
        }
        else if (const auto content = toJuceElement (value.children.front()))
        {
            values.set (*name, content->toString (
                                   juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        }
        else
        {
            return {};
        }
    }

    return values;
}

juce::String createPreferencesText (const juce::StringPairArray& values)
{
    juce::XmlElement document (fileTag);

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);

        // A value that is itself XML is written as an element, as JUCE writes it.
        const auto& value = values.getAllValues()[i];
        const auto child = readXml (value.toRawUTF8(), value.getNumBytesAsUTF8());
        auto converted = child.has_value() ? toJuceElement (*child) : nullptr;

        if (converted != nullptr)
            element->addChildElement (converted.release());
        else
            element->setAttribute (valueAttribute, value);
    }

    return document.toString();
}

PreferencesFile::PreferencesFile (const juce::PropertiesFile::Options& options)
    : juce::PropertySet (options.ignoreCaseOfKeyNames),
      file (options.getDefaultFile()),
      millisecondsBeforeSaving (options.millisecondsBeforeSaving)
{
    if (file != juce::File())
        removeStaleTemporaries (file.getParentDirectory());

    if (const auto values = readPreferences (file))
        getAllProperties().addArray (*values);

    savedValues = getAllProperties();
}

PreferencesFile::~PreferencesFile()
{
    stopTimer();
    saveIfNeeded();
}

juce::StringPairArray PreferencesFile::changedValues()
{
    juce::StringPairArray changed (false);
    const auto& current = getAllProperties();

    for (int i = 0; i < current.size(); ++i)
    {
        const auto& key = current.getAllKeys()[i];
        const auto& value = current.getAllValues()[i];
        const auto saved = savedValues.getAllKeys().indexOf (key);
        const auto unchanged = saved >= 0
                                   ? savedValues.getAllValues()[saved] == value
                                   : defaults.getAllKeys().contains (key) && defaults[key] == value;

        if (! unchanged)
            changed.set (key, value);
    }

    return changed;
}

bool PreferencesFile::save()
{
    const juce::ScopedLock held (getLock());
    stopTimer();

    const auto changed = changedValues();

    if (changed.size() == 0)
        return true;

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    // Instances in one process merge one at a time, so none writes over another's;
    // processes (a host and the standalone application) do so under a lock file of
    // their own. A holder that does not let go in time leaves the changes pending.
    static std::mutex mergeLock;
    const std::lock_guard<std::mutex> merging (mergeLock);
    const InterProcessFileLock otherProcesses (file.getSiblingFile (file.getFileName() + ".lock"),
                                               lockTimeoutMs);

    if (! otherProcesses.isLocked())
        return false;

    const auto onDisk = readPreferences (file);

    // A file that cannot be read (damaged, or not a properties file) is kept beside
    // it as "<name>.bad", so the user can recover its bindings, and then replaced by
    // everything this instance holds, as JUCE would replace it.
    if (! onDisk.has_value()
        && copyFileContents (file, file.getSiblingFile (file.getFileName() + ".bad")).failed())
        return false;

    auto merged = onDisk.value_or (getAllProperties());
    merged.addArray (changed);

    for (int i = 0; i < getAllProperties().size(); ++i)
        if (! merged.containsKey (getAllProperties().getAllKeys()[i]))
            merged.set (getAllProperties().getAllKeys()[i], getAllProperties().getAllValues()[i]);

    const auto text = createPreferencesText (merged);

    if (replaceFileContents (file, text.toRawUTF8(), text.getNumBytesAsUTF8()).failed())
        return false;

    savedValues = getAllProperties();
    return true;
}

bool PreferencesFile::saveIfNeeded()
{
    const juce::ScopedLock held (getLock());
    return changedValues().size() == 0 || save();
}

void PreferencesFile::propertyChanged()
{
    if (millisecondsBeforeSaving > 0)
        startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

} // namespace veltrane
