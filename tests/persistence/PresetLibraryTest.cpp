#include "plugin/VeltraneAudioProcessor.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace veltrane;

namespace
{
juce::File presetFolder() { return juce::File ("~/.Tarnwell_Audio/Presets/Veltrane"); }
juce::File preset (const juce::String& name) { return presetFolder().getChildFile (name + ".vtp"); }
void writePreset (const juce::String& name, const juce::String& text)
{
    presetFolder().createDirectory();
    ASSERT_TRUE (preset (name).replaceWithText (text));
}
juce::MemoryBlock stateOf (VeltraneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
void block (VeltraneAudioProcessor& processor, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> silence (2, 16);
    silence.clear();
    processor.processBlock (silence, midi);
}
// Loads the preset at this place of the list as the preset box and program changes do: in the next
// block.
void pick (VeltraneAudioProcessor& processor, int index)
{
    processor.requestPresetLoad (index);
    block (processor);
}
juce::StringArray filesUnder (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        names.add (file.getRelativePathFrom (folder));
    names.sort (false);
    return names;
}
// The exit code of body run in a child process that can write no file longer than limit bytes: a
// full disk, as a writer sees it.
int underFileSizeLimit (rlim_t limit, const std::function<int()>& body)
{
    const auto child = ::fork();
    if (child == 0)
    {
        ::alarm (30); // a child that hangs fails instead
        const rlimit bytes { limit, limit };
        ::setrlimit (RLIMIT_FSIZE, &bytes);
        ::signal (SIGXFSZ, SIG_IGN);
        ::_exit (body());
    }
    int status = -1;
    return child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status)
               ? WEXITSTATUS (status)
               : -1;
}
} // namespace

TEST (PresetLibrary, SavedPresetHasJucesLayoutAndComesBackWithItsNameButNoBindings)
{
    const tools::PrivateHome home;
    presetFolder().createDirectory(); // not a first run: no factory presets
    VeltraneAudioProcessor processor;
    processor.presetListChanged = false;
    processor.savePreset();
    EXPECT_EQ (processor.getPresetNames(), juce::StringArray ("Init"));
    EXPECT_TRUE (processor.presetListChanged.load());
    const auto lines = juce::StringArray::fromLines (preset ("Init").loadFileAsString());
    EXPECT_EQ (lines.joinIntoString ("|", 0, 3), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>|| ");
    EXPECT_EQ (lines[3], "<VELTRANE_PRESET PresetName=\"Init\" Delay1Time=\"0.243987232\" "
                         "Delay1Feedback=\"0.400000006\"");
    EXPECT_TRUE (
        lines[4].startsWith (juce::String::repeatedString (" ", 17) + "Delay1TimeMod=\"0\" "))
        << lines[4];
    EXPECT_FALSE (lines.joinIntoString ("").contains ("CC="));
    processor.setParameter (Param::MixMode, 1.0f);
    processor.setPresetName ("Wide & \"open\"");
    processor.savePreset();
    processor.setParameter (Param::MixMode, 0.0f);
    processor.getParameterRecord (0).midiController = 20;
    processor.loadPreset (preset ("Wide & \"open\"").getFullPathName());
    EXPECT_EQ (std::pair (processor.getParameter (Param::MixMode),
                          processor.getParameterRecord (0).midiController.load()),
               std::pair (1.0f, 20)); // no bindings in presets
}

TEST (PresetLibrary, MissingAttributesKeepTheirValuesAndUnusableFilesChangeNothing)
{
    const tools::PrivateHome home;
    writePreset ("Sparse", "<veltrane_preset delay1FEEDBACK=\"0.25\"/>");
    writePreset ("Huge", "<VELTRANE_PRESET PresetName=\""
                             + juce::String::repeatedString ("x", 1 << 20) + "\"/>");
    juce::File ("/dev/zero").createSymbolicLink (preset ("Zero"), true);
    ASSERT_EQ (::mkfifo (preset ("Pipe").getFullPathName().toRawUTF8(), 0600), 0);
    VeltraneAudioProcessor processor;
    processor.setParameter (0, 0.6f);
    const auto before = stateOf (processor);
    for (const auto* name : { "Huge", "Zero", "Pipe", "Missing" }) // XML it refuses: XmlReaderTest
    {
        processor.loadPreset (preset (name).getFullPathName());
        EXPECT_EQ (stateOf (processor), before) << name;
    }
    processor.loadPreset (preset ("Sparse").getFullPathName());
    EXPECT_EQ (std::tuple (processor.getParameter (0), processor.getParameter (1),
                           processor.getPresetName()),
               std::tuple (0.6f, 0.25f, juce::String (" ")));
}

// A failed save says why, writes nothing, leaves the list as it was (it does not pick up a preset
// added meanwhile) and tells the editor of no change.
TEST (PresetLibrary, FailedSavesSayWhyAndWriteNothingListNothingAndLoseNothing)
{
    const tools::PrivateHome home;
    const juce::File homeFolder (home.path());
    writePreset ("Mine", "mine");
    // Made read-only by its owner; a folder where the file would go.
    ASSERT_EQ (::chmod (preset ("Mine").getFullPathName().toRawUTF8(), 0444), 0);
    preset ("Taken").getChildFile ("inside").create();
    VeltraneAudioProcessor processor;
    const auto listed = processor.getPresetNames();
    writePreset ("Added", "<VELTRANE_PRESET/>");
    const auto before = filesUnder (homeFolder);
    // clang-format off
    const std::pair<juce::String, const char*> cases[] {
        { "../Escaped",                            "no file can have that name" },
        { "sub/Name",                              "no file can have that name" },
        { "/Absolute",                             "no file can have that name" },
        { juce::String::repeatedString ("n", 300), "the name is too long" },
        { "Taken",                                 "something other than a file has that name" },
        { "Mine",                                  "the file is read-only" },
        { {},                                      "the name is empty" },
    };
    // clang-format on
    for (const auto& [name, reason] : cases)
    {
        processor.setPresetName (name);
        processor.presetListChanged = false;
        EXPECT_EQ (processor.savePreset().getErrorMessage(), reason) << name;
        EXPECT_EQ (filesUnder (homeFolder), before) << name;
        EXPECT_EQ (std::pair (processor.getPresetNames(), processor.presetListChanged.load()),
                   std::pair (listed, false))
            << name;
    }
    // Names without a separator stay inside the folder; "\" is refused on Windows only.
    for (const auto* name : { "..", "AC\\DC" })
    {
        processor.setPresetName (name);
        EXPECT_TRUE (processor.savePreset() && preset (name).existsAsFile()) << name;
    }
    EXPECT_EQ (processor.getPresetNames().size(), listed.size() + 3);
    PresetLibrary windows;
    windows.platform = 0;
    EXPECT_FALSE (windows.isSafePresetName ("AC\\DC"));
    ASSERT_TRUE (presetFolder().moveFileTo (homeFolder.getChildFile ("moved")));
    EXPECT_EQ (processor.savePreset().getErrorMessage(), "the folder is missing");
}

// A write cut short (disk full, quota, file-size limit) leaves the old file as it was.
TEST (PresetLibrary, FileSizeLimitLeavesPresetAndPreferencesWhole)
{
    const tools::PrivateHome home;
    presetFolder().createDirectory();
    const auto preferences = presetFolder().getChildFile ("../../Veltrane.prefs");
    // Writes the preferences.
    std::make_unique<VeltraneAudioProcessor>()->setLastEditorSize (1200.0f, 600.0f);
    auto processor = std::make_unique<VeltraneAudioProcessor>();
    processor->setPresetName ("Pad");
    ASSERT_TRUE (processor->savePreset());
    const auto presetBefore = preset ("Pad").loadFileAsString();
    const auto preferencesBefore = preferences.loadFileAsString();
    ASSERT_GT (juce::jmin (presetBefore.length(), preferencesBefore.length()), 1000);
    processor->setLastEditorSize (1300.0f, 700.0f);
    const auto saveOnAFullDisk = [&] {
        processor->setParameter (0, 0.9f);
        processor->presetListChanged.store (false);
        const auto saved = processor->savePreset();
        const auto listed = ! processor->presetListChanged.load()
                            && processor->getPresetNames() == juce::StringArray ("Pad");
        processor.reset(); // saves the preferences
        return saved.getErrorMessage() == "the disk is full" && listed ? 0 : 1;
    };
    EXPECT_EQ (underFileSizeLimit (100, saveOnAFullDisk), 0)
        << "the failed save was not reported as a full disk";
    EXPECT_EQ (preset ("Pad").loadFileAsString(), presetBefore);
    EXPECT_EQ (preferences.loadFileAsString(), preferencesBefore);
    const auto noTemporaryLeft =
        presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1;
    EXPECT_TRUE (noTemporaryLeft);
}

TEST (PresetLibrary, SavesInProgressAndTheirLeftoversAreNeverListed)
{
    const tools::PrivateHome home;
    presetFolder().createDirectory();
    VeltraneAudioProcessor saver; // "Init" saved again and again
    saver.savePreset();
    PresetLibrary library;
    library.chooseRoot (juce::SystemStats::Linux);
    library.initialise ("Veltrane", "vtp");
    std::atomic<bool> saving { true };
    std::thread other ([&] {
        for (int i = 0; i < 40; ++i)
            saver.savePreset();
        saving = false;
    });
    int scans = 0, wrongLists = 0;
    for (; saving || scans == 0; ++scans, library.rescan())
        wrongLists += library.getPresetNames() != juce::StringArray ("Init") ? 1 : 0;
    other.join();
    EXPECT_EQ (wrongLists, 0) << "of " << scans << " scans";
    // Leftovers of the old "<name>_temp<8 hex digits>.vtp" saves beside their preset are skipped;
    // look-alikes stay.
    for (const auto* name :
         { "Init_temp0badf00d", "Solo_temp0badf00d", "Echo", "Echo_temp120", "Init_temp0BADF00D" })
        writePreset (name, "<VELTRANE_PRESET/>");
    library.rescan();
    auto names = library.getPresetNames();
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Echo", "Echo_temp120", "Init", "Init_temp0BADF00D",
                                           "Solo_temp0badf00d" }));
}

// Only "*.vtp" files are listed. A program change picks by place, one past the end the last
// preset; a name longer than a state can hold is cut where it comes in (a preset picked, typing),
// so the state carrying it restores every setting.
TEST (PresetLibrary, ProgramChangesPickListedFilesAndLongestNamesRoundTripThroughTheState)
{
    const tools::PrivateHome home;
    const auto tooLong = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200000);
    writePreset ("Long",
                 "<VELTRANE_PRESET PresetName=\"" + tooLong + "\" Delay1Feedback=\"0.25\"/>");
    for (const auto* name : { "b.VTP", "c.txt", "e/f.vtp" })
        presetFolder().getChildFile (name).create();
    preset ("d").createDirectory();
    VeltraneAudioProcessor writer, reader;
    EXPECT_EQ (writer.getPresetNames(), juce::StringArray ("Long"));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
    block (writer, midi); // heard in the next block
    block (writer);
    const auto chunk = stateOf (writer);
    reader.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (reader.getPresetName(), tooLong.substring (0, maxPresetNameLength));
    EXPECT_EQ (reader.getParameter (Param::Delay1Feedback), 0.25f);
    writer.setPresetName (tooLong + "typed");
    EXPECT_EQ (writer.getPresetName(), reader.getPresetName());
    for (auto [index, name] : { std::pair (1, reader.getPresetName()),
                                { -1, juce::String ("Init") } }) // -1 names no file
    {
        writer.setPresetName ("Init");
        pick (writer, index);
        EXPECT_EQ (writer.getPresetName(), name) << index;
        EXPECT_FALSE (writer.presetLoadPending.load());
    }
}

// The list reads as a person reads it, the same on every machine, and follows the folder while
// the instance runs: program change k (or item k + 1 of the box) loads the k-th name of that list.
TEST (PresetLibrary, ListIsInReadingOrderAndFollowsTheFolderWhileOpen)
{
    const tools::PrivateHome home;
    for (const auto* name : { "Echo 10", "echo 2", "Echo 1", "Ambient", "ECHO 2", "Echo 1b" })
        writePreset (name, juce::String ("<VELTRANE_PRESET PresetName=\"") + name
                               + "\" Delay1Feedback=\"0.25\"/>");
    VeltraneAudioProcessor processor;
    EXPECT_EQ (processor.getPresetNames(), juce::StringArray ({ "Ambient", "Echo 1", "Echo 1b",
                                                                "ECHO 2", "echo 2", "Echo 10" }));
    pick (processor, 4);
    EXPECT_EQ (processor.getPresetName(), "echo 2");
    // Copied in, renamed and removed by other means, rewritten in place: each seen at the next
    // look.
    processor.presetListChanged = false;
    writePreset ("Echo 3", "<VELTRANE_PRESET PresetName=\"Three\" Delay1Feedback=\"0.75\"/>");
    ASSERT_TRUE (preset ("Ambient").moveFileTo (preset ("Zen")));
    ASSERT_TRUE (preset ("Echo 1b").deleteFile());
    processor.refreshPresetsIfFolderChanged();
    EXPECT_TRUE (processor.presetListChanged.load());
    EXPECT_EQ (processor.getPresetNames(),
               juce::StringArray ({ "Echo 1", "ECHO 2", "echo 2", "Echo 3", "Echo 10", "Zen" }));
    pick (processor, 3);
    EXPECT_EQ (processor.getPresetName(), "Three");
    EXPECT_EQ (processor.getParameter (Param::Delay1Feedback), 0.75f);
    writePreset ("Echo 3", "<VELTRANE_PRESET PresetName=\"Three again\" Delay1Feedback=\"0.5\"/>");
    processor.refreshPresetsIfFolderChanged();
    pick (processor, 3);
    EXPECT_EQ (processor.getPresetName(), "Three again");
    EXPECT_EQ (processor.getParameter (Param::Delay1Feedback), 0.5f);
}

TEST (PresetLibrary, AFirstRunWritesEachFactoryPresetOnceAndEachSetsAll33Values)
{
    const tools::PrivateHome home;
    // A first run on a full disk (about half of the presets as written are longer than the limit)
    // lists none and leaves nothing, no folder either, so this next run tries again.
    const auto firstRunOnAFullDisk = [] {
        return VeltraneAudioProcessor().getPresetNames().size()
               + presetFolder().getParentDirectory().getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories);
    };
    EXPECT_EQ (underFileSizeLimit (1070, firstRunOnAFullDisk), 0);
    const auto sources = juce::File (VELTRANE_FACTORY_PRESETS)
                             .findChildFiles (juce::File::findFiles, false, "*.vtp");
    ASSERT_GE (sources.size(), 16);
    {
        VeltraneAudioProcessor processor;
        EXPECT_EQ (filesUnder (presetFolder()), filesUnder (juce::File (VELTRANE_FACTORY_PRESETS)));
        EXPECT_EQ (processor.getPresetNames().joinIntoString (", "),
                   "Cascade, Chorus, Cross Echo, Crunch Echo, Dense Wash, Dotted And Triplet 120, "
                   "Dotted Eighth 120, Dub Echo, Ducked Feedback, Eighth Triplet 120, Flanger, "
                   "Long Ambient, Slap Back, Split Echo, "
                   "Synced Sweep, Tape Wobble, Tempo Gate, Wide Doubler"); // on every machine
        for (const auto& source :
             sources) // each sets all 33 values: a value not read would stay away from it
        {
            const auto name = source.getFileNameWithoutExtension();
            const auto xml = juce::XmlDocument::parse (source);
            for (int i = 0; i < Param::count; ++i)
                processor.setParameter (
                    i, xml->getStringAttribute (processor.getParameterName (i)) == "0.37" ? 0.73f
                                                                                          : 0.37f);
            pick (processor, processor.getPresetNames().indexOf (name));
            EXPECT_EQ (processor.getPresetName(), name);
            for (int i = 0; i < Param::count; ++i)
                EXPECT_EQ (processor.getParameter (i),
                           (float) xml->getDoubleAttribute (processor.getParameterName (i), -1.0))
                    << name << " " << i;
        }
    }
    // A later run brings back no preset the user deleted and overwrites none they changed.
    ASSERT_TRUE (presetFolder().getChildFile (sources[0].getFileName()).deleteFile());
    ASSERT_TRUE (presetFolder()
                     .getChildFile (sources[1].getFileName())
                     .replaceWithText ("<VELTRANE_PRESET PresetName=\"Mine\"/>"));
    const auto before = filesUnder (presetFolder());
    const VeltraneAudioProcessor secondRun;
    EXPECT_EQ (filesUnder (presetFolder()), before);
    EXPECT_EQ (presetFolder().getChildFile (sources[1].getFileName()).loadFileAsString(),
               "<VELTRANE_PRESET PresetName=\"Mine\"/>");
}
