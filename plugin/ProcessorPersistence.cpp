#include "VeltraneAudioProcessor.h"

#include "../persistence/StateChunk.h"

namespace veltrane
{

// Threads: presetName, presetNames, the library's list and the bank's publishing are
// guarded by presetLock, which the message and host threads take briefly, never while
// calling out. The audio thread takes no lock: it loads presets from presetBank, and
// the name of a preset it loaded is taken from the bank by the next reader of the
// name. Parameter values, controllers, learn flags and the requests are atomics of
// their own.

void VeltraneAudioProcessor::openPersistentState()
{
    presetLibrary.chooseRoot (juce::SystemStats::getOperatingSystemType());
    presetLibrary.initialise ("Veltrane", "vtp");
    refreshPresets();
    presetFolderWatch.startTimer (1000);

    properties = std::make_unique<PreferencesFile> (preferencesOptions());

    for (int i = 0; i < Param::count; ++i)
    {
        properties->setDefaultValue (controllerKey (i), -1);
        parameters[(size_t) i].midiController.store (
            properties->getIntValue (controllerKey (i), -1));
    }

    lastEditorWidth = (float) properties->getDoubleValue (lastWidthKey, defaultEditorWidth);
    lastEditorHeight = (float) properties->getDoubleValue (lastHeightKey, defaultEditorHeight);
}

void VeltraneAudioProcessor::closePersistentState()
{
    for (int i = 0; i < Param::count; ++i)
        properties->setValue (controllerKey (i), parameters[(size_t) i].midiController.load());

    properties->saveIfNeeded();
}

void VeltraneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    ParameterValues values;
    MidiControllers controllers;

    for (int i = 0; i < Param::count; ++i)
    {
        values[(size_t) i] = getParameter (i);
        controllers[(size_t) i] = parameters[(size_t) i].midiController.load();
    }

    destData = writeStateChunk (getPresetName(), values, controllers);
}

void VeltraneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = readStateChunk (data, sizeInBytes);

    if (! state.has_value())
        return;

    for (int i = 0; i < Param::count; ++i)
    {
        const auto& value = state->values[(size_t) i];
        setParameterNotifyingHost (i, value.has_value() ? (float) *value : getParameter (i));
        parameters[(size_t) i].midiController.store (state->midiControllers[(size_t) i]);
    }

    setPresetName (state->presetName);
    restoredStates.fetch_add (1, std::memory_order_release);
}

juce::StringArray VeltraneAudioProcessor::getPresetNames() const
{
    const std::lock_guard<std::mutex> lock (presetLock);
    return presetNames;
}

juce::String VeltraneAudioProcessor::getPresetName() const
{
    const std::lock_guard<std::mutex> lock (presetLock);

    if (auto applied = presetBank.takeAppliedName())
        presetName = std::move (*applied);

    return presetName;
}

void VeltraneAudioProcessor::setPresetName (const juce::String& newName)
{
    const auto limited = limitPresetName (newName);
    const std::lock_guard<std::mutex> lock (presetLock);
    presetBank.takeAppliedName(); // a load before this name is superseded by it
    presetName = limited;
}

juce::Result VeltraneAudioProcessor::savePreset()
{
    const auto name = getPresetName();
    // Empty for an empty name or one that would leave the preset folder.
    const auto path = presetLibrary.getPresetPath (name);

    if (path.isEmpty())
        return juce::Result::fail (presetLibrary.presetFolder.isEmpty()
                                       ? "there is no preset folder"
                                   : name.isEmpty() ? "the name is empty"
                                                    : "no file can have that name");

    ParameterValues values;

    for (int i = 0; i < Param::count; ++i)
        values[(size_t) i] = getParameter (i);

    // A failed write changed no file: the list stays as it is.
    if (const auto written = writePresetFile (juce::File (path), name, values); written.failed())
        return written;

    refreshPresets();
    presetListChanged.store (true);
    return juce::Result::ok();
}

void VeltraneAudioProcessor::refreshPresets()
{
    // Noted before the scan, so that a file changed during it is seen at the next look.
    presetFolderSeen = presetLibrary.describeFolder();

    // Scanned and read without the lock: only this thread touches the library.
    presetLibrary.rescan();
    std::vector<std::optional<PresetContents>> presets;

    for (int i = 0; i < presetLibrary.presetNames.size(); ++i)
        presets.push_back (readPresetFile (juce::File (presetLibrary.getPresetPath (i))));

    const std::lock_guard<std::mutex> lock (presetLock);

    if (presetNames != presetLibrary.presetNames)
    {
        presetNames = presetLibrary.presetNames;
        presetListChanged.store (true);
    }

    presetBank.publish (std::move (presets));
}

void VeltraneAudioProcessor::refreshPresetsIfFolderChanged()
{
    if (presetLibrary.describeFolder() != presetFolderSeen)
        refreshPresets();
}

void VeltraneAudioProcessor::applyPresetValues (const PresetContents& preset)
{
    for (int i = 0; i < Param::count; ++i)
    {
        const auto& value = preset.values[(size_t) i];
        setParameterNotifyingHost (i, value.has_value() ? (float) *value : getParameter (i));
    }
}

void VeltraneAudioProcessor::loadPreset (const juce::String& path)
{
    if (path.isEmpty())
        return;

    if (const auto preset = readPresetFile (juce::File (path)))
    {
        applyPresetValues (*preset);
        setPresetName (preset->presetName);
    }
}

void VeltraneAudioProcessor::loadRequestedPreset()
{
    // Taking the flag before reading the number: a request raised from here on
    // stays pending and is served by the next block.
    if (presetLoadPending.exchange (false))
        presetBank.applyEntry (presetToLoad.load(), [this] (const PresetContents& preset) {
            applyPresetValues (preset);
        });
}

void VeltraneAudioProcessor::setLastEditorSize (float width, float height)
{
    lastEditorWidth = width;
    lastEditorHeight = height;
    properties->setValue (lastWidthKey, (double) width);
    properties->setValue (lastHeightKey, (double) height);
}

} // namespace veltrane
