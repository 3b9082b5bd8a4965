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

// Where the new reader differs from the old one on purpose, and what it does now.
// Every case is malformed XML that the old parser let through, or a document that
// made it hang; nothing the plug-in writes is among them.
const std::map<juce::String, juce::String> intendedDifferences {
    // A processing instruction needs a target name: "<?>" is not XML (the old parser hung).
    { "state/hand-hang-issue", "refused" },
    { "state/hand-hang-nested", "refused" },
    { "state/hand-hang-after-comment", "refused" },
    { "preset/hand-hang-issue", "refused" },
    { "preset/hand-hang-nested", "refused" },
    { "preset/hand-hang-after-comment", "refused" },
    { "prefs/hand-hang-issue", "refused" },
    // An instruction followed by text is well formed and read (the old reader refused it
    // because the old parser hung on it).
    { "state/hand-instruction-then-text", "read" },
    { "preset/hand-instruction-then-text", "read" },
    // The same attribute twice is not XML.
    { "state/hand-duplicate-attributes", "refused" },
    { "preset/hand-duplicate-attributes", "refused" },
    // Control characters other than tab and line ends are not XML characters, raw or
    // referenced (preset names are kept free of them, so the plug-in never writes one).
    { "state/hand-control-raw", "refused" },
    { "state/hand-control-reference", "refused" },
    { "preset/hand-control-raw", "refused" },
    { "preset/hand-control-reference", "refused" },
    // "--" inside a comment, and a declaration after white space, are not XML.
    { "state/hand-comment-double-dash", "refused" },
    { "state/hand-leading-space-then-declaration", "refused" },
    { "preset/hand-comment-double-dash", "refused" },
    { "preset/hand-leading-space-then-declaration", "refused" },
    // A declared entity is refused whether it is used or not.
    { "state/hand-doctype-entity-unused", "refused" },
    { "preset/hand-doctype-entity-unused", "refused" },
    { "preset/internal-subset", "refused" },
    // Tab and line ends inside an attribute value read as spaces, as the XML standard
    // says (JUCE writes them as character references, which keep them).
    { "state/hand-whitespace-in-values", "read" },
    { "preset/hand-whitespace-in-values", "read" },
    { "prefs/hand-whitespace", "read" },
    // Letters beyond ASCII are allowed in XML names.
    { "state/hand-non-ascii-names", "read" },
    { "preset/hand-non-ascii-names", "read" },
    // A state, like a file, may start with a byte-order mark.
    { "state/hand-bom-utf8", "read" },
    { "state/hand-bom-utf16le", "read" },
    { "state/hand-bom-utf16be", "read" },
};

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
    ASSERT_GT (documents.size(), 150u);
    int same = 0, different = 0;
    for (const auto& document : documents)
    {
        const auto file = corpus.getChildFile (document.kind).getChildFile (document.name);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto now = answer (document.kind, file);
        const auto intended = intendedDifferences.find (document.kind + "/" + document.name);
        if (intended == intendedDifferences.end())
        {
            EXPECT_EQ (now, document.oldAnswer) << document.kind << " " << document.name;
            ++same;
        }
        else
        {
            EXPECT_EQ (juce::String (now == "refused" ? "refused" : "read"), intended->second) << document.name << ": " << now;
            EXPECT_NE (now, document.oldAnswer) << document.name << " is no difference";
            ++different;
        }
    }
    std::printf ("%d documents read as before, %d differ as intended\n", same, different);
}
