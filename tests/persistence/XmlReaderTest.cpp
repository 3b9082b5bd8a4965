#include "persistence/Preferences.h"
#include "persistence/PresetLibrary.h"
#include "persistence/StateChunk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace veltrane;

namespace
{
const juce::File corpus (VELTRANE_FUZZ_CORPUS);

juce::String hexOf (const juce::String& text)
{
    const auto hex = juce::String::toHexString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), 0);
    return hex.isEmpty() ? "=" : hex;
}

juce::String valueText (const std::optional<double>& value)
{
    char text[64] = "-";
    if (value.has_value())
        std::snprintf (text, sizeof text, "%a", *value);
    return text;
}

// What a reader made of one document, in the words of old-reader-answers.txt.
juce::String answer (const juce::String& kind, const juce::File& file)
{
    juce::String line ("accepted ");
    if (kind == "state")
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto state = readStateChunk (block.getData(), (int) block.getSize());
        if (! state)
            return "refused";
        line << hexOf (state->presetName);
        for (const auto& value : state->values)
            line << " " << valueText (value);
        for (const auto controller : state->midiControllers)
            line << " " << controller;
    }
    else if (kind == "preset")
    {
        const auto preset = readPresetFile (file);
        if (! preset)
            return "refused";
        line << hexOf (preset->presetName);
        for (const auto& value : preset->values)
            line << " " << valueText (value);
    }
    else
    {
        const auto values = readPreferences (file);
        if (! values)
            return "refused";
        line << values->size();
        for (int i = 0; i < values->size(); ++i)
            line << " " << hexOf (values->getAllKeys()[i]).replace ("=", "") << "="
                 << hexOf (values->getAllValues()[i]).replace ("=", "");
    }
    return line;
}

// kind/name -> "refused" or "read", from intended-differences.txt.
std::map<juce::String, juce::String> intendedDifferences()
{
    std::map<juce::String, juce::String> differences;
    juce::StringArray lines;
    lines.addLines (juce::File (VELTRANE_INTENDED_DIFFERENCES).loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            differences[line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false);
    return differences;
}

struct Document
{
    juce::String kind, name, oldAnswer;
};

std::vector<Document> oldAnswers()
{
    std::vector<Document> documents;
    juce::StringArray lines;
    lines.addLines (juce::File (VELTRANE_OLD_READER_ANSWERS).loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty())
            documents.push_back ({ line.upToFirstOccurrenceOf (" ", false, false),
                                   line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false),
                                   line.fromFirstOccurrenceOf (" ", false, false).fromFirstOccurrenceOf (" ", false, false) });
    return documents;
}
}

// Every document of the fuzz corpora, the hand-made ones among them, against what the
// reader before expat made of it (recorded in old-reader-answers.txt; "hung" where it
// never returned).
TEST (XmlReader, ReadsEveryDocumentAsTheOldReaderDidSaveTheIntendedDifferences)
{
    const auto documents = oldAnswers();
    const auto differences = intendedDifferences();
    ASSERT_GT (documents.size(), 150u);
    for (const auto& document : documents)
    {
        const auto file = corpus.getChildFile (document.kind).getChildFile (document.name);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto now = answer (document.kind, file);
        const auto intended = differences.find (document.kind + "/" + document.name);
        if (intended == differences.end())
        {
            EXPECT_EQ (now, document.oldAnswer) << document.kind << " " << document.name;
        }
        else
        {
            EXPECT_EQ (juce::String (now == "refused" ? "refused" : "read"), intended->second) << document.name << ": " << now;
            EXPECT_NE (now, document.oldAnswer) << document.name << " is no difference";
        }
    }
}
