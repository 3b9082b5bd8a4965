#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"
#include "persistence/StateChunk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace veltrane;

namespace
{
juce::String hexOf (const juce::String& text)
{
    const auto hex =
        juce::String::toHexString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), 0);
    return hex.isEmpty() ? "=" : hex;
}

// A state's or preset's name and values ("-" where absent, else C's "%a"), a state's controllers
// after.
template <typename Contents>
juce::String describe (const std::optional<Contents>& contents)
{
    if (! contents)
        return "refused";
    juce::String line ("accepted " + hexOf (contents->presetName));
    for (const auto& value : contents->values)
    {
        char text[64] = "-";
        if (value.has_value())
            std::snprintf (text, sizeof text, "%a", *value);
        line << " " << text;
    }
    if constexpr (std::is_same_v<Contents, StateContents>)
        for (const auto controller : contents->midiControllers)
            line << " " << controller;
    return line;
}

// What a reader made of one document, in the words of old-reader-answers.txt.
juce::String answer (const juce::String& kind, const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    if (kind == "state")
        return describe (readStateChunk (block.getData(), (int) block.getSize()));
    if (kind == "preset")
        return describe (readPresetFile (file));
    const auto values = readPreferences (file);
    if (! values)
        return "refused";
    juce::String line ("accepted " + juce::String (values->size()));
    for (int i = 0; i < values->size(); ++i)
        line << " " << hexOf (values->getAllKeys()[i]).replace ("=", "") << "="
             << hexOf (values->getAllValues()[i]).replace ("=", "");
    return line;
}

// The lines of a file but blank ones and comments, each cut at its first space.
std::vector<std::pair<juce::String, juce::String>> linesOf (const char* path)
{
    std::vector<std::pair<juce::String, juce::String>> lines;
    for (const auto& line : juce::StringArray::fromLines (juce::File (path).loadFileAsString()))
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            lines.emplace_back (line.upToFirstOccurrenceOf (" ", false, false),
                                line.fromFirstOccurrenceOf (" ", false, false));
    return lines;
}
} // namespace

// Every document of the fuzz corpora, the hand-made ones among them, against what the
// reader before expat made of it (recorded in old-reader-answers.txt; "hung" where it
// never returned).
TEST (XmlReader, ReadsEveryDocumentAsTheOldReaderDidSaveTheIntendedDifferences)
{
    std::map<juce::String, juce::String> intended; // "kind/name" -> "refused" or "read"
    for (const auto& [document, reading] : linesOf (VELTRANE_INTENDED_DIFFERENCES))
        intended[document] = reading;
    const auto documents = linesOf (VELTRANE_OLD_READER_ANSWERS); // "kind name answer"
    ASSERT_GT (documents.size(), 150u);
    for (const auto& [kind, rest] : documents)
    {
        const auto name = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto oldAnswer = rest.fromFirstOccurrenceOf (" ", false, false);
        const auto file = juce::File (VELTRANE_FUZZ_CORPUS).getChildFile (kind).getChildFile (name);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto now = answer (kind, file);
        const auto difference = intended.find (kind + "/" + name);
        if (difference == intended.end())
            EXPECT_EQ (now, oldAnswer) << kind << " " << name;
        else
        {
            EXPECT_EQ (juce::String (now == "refused" ? "refused" : "read"), difference->second)
                << name << ": " << now;
            EXPECT_NE (now, oldAnswer) << name << " is no difference";
        }
    }
}
