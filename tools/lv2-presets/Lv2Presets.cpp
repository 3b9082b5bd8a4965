// Adds the factory presets built into the plug-in to its LV2 bundle, so that LV2 hosts
// list them in their own preset menus. Run by the build after JUCE has written the bundle:
//
//     veltrane-lv2-presets BUNDLE URI
//
// Each preset is read by the plug-in's own reader and stored as the state chunk that
// loading it leaves, in the form JUCE's LV2 wrapper restores: the chunk in JUCE's
// base64 under URI:StateString. The chunk holds no learned controllers, so applying an
// LV2 preset clears them, as restoring any state does. Writes BUNDLE/presets.ttl and
// declares every preset in BUNDLE/manifest.ttl, where hosts look for presets.

#include "persistence/PresetLibrary.h"

#include <FactoryPresetData.h>

#include <iostream>

namespace
{
using namespace veltrane;

juce::String turtleString (const juce::String& text)
{
    return "\""
           + text.replace ("\\", "\\\\")
                 .replace ("\"", "\\\"")
                 .replace ("\n", "\\n")
                 .replace ("\r", "\\r")
           + "\"";
}

// The last segment of a preset's URI: "Dotted Eighth 120" gives "dotted-eighth-120".
juce::String uriSegment (const juce::String& name)
{
    juce::String segment;

    for (const auto c : name.toLowerCase())
        segment << (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)
                        ? juce::String::charToString (c)
                        : "-");

    return segment;
}

int fail (const juce::String& message)
{
    std::cerr << "veltrane-lv2-presets: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
        return fail ("usage: veltrane-lv2-presets BUNDLE URI");

    const juce::File bundle { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    const juce::String uri { juce::CharPointer_UTF8 (argv[2]) };
    juce::String presets ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                          "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                          "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                          "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n");
    juce::String declarations;
    juce::StringArray presetUris;

    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data =
            FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
        const auto name =
            juce::File::createFileWithoutCheckingPath (FactoryPresetData::originalFilenames[i])
                .getFileNameWithoutExtension();
        const auto contents = readPresetBytes (data, (size_t) size);
        // The plug-in writes only complete factory presets into a new preset folder.
        const auto complete = contents
                              && std::all_of (contents->values.begin(), contents->values.end(),
                                              [] (const auto& v) { return v.has_value(); });

        if (! complete)
            return fail ("the factory preset " + name + " is unreadable or lacks a value");

        ParameterValues values {};
        MidiControllers noControllers {};
        noControllers.fill (-1);
        std::transform (contents->values.begin(), contents->values.end(), values.begin(),
                        [] (const auto& v) { return (float) *v; });
        const auto chunk = writeStateChunk (contents->presetName, values, noControllers);
        const auto presetUri = uri + "/preset/" + uriSegment (name);

        if (presetUris.contains (presetUri))
            return fail ("two factory presets would share the URI " + presetUri);

        presetUris.add (presetUri);
        declarations << "<" << presetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << uri
                     << "> ;\n"
                     << "\trdfs:seeAlso <presets.ttl> .\n\n";
        presets << "<" << presetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << uri << "> ;\n"
                << "\trdfs:label " << turtleString (name) << " ;\n"
                << "\tstate:state [\n\t\t<" << uri << ":StateString> "
                << turtleString (chunk.toBase64Encoding()) << "\n\t] .\n\n";
    }

    const auto manifest = bundle.getChildFile ("manifest.ttl");

    if (! bundle.getChildFile ("presets.ttl").replaceWithText (presets, false, false, "\n"))
        return fail ("cannot write " + bundle.getChildFile ("presets.ttl").getFullPathName());

    // The declarations replace those of an earlier run: JUCE writes the manifest anew only
    // when it links the bundle.
    const juce::String heading ("\n# The factory presets, written by veltrane-lv2-presets.\n");
    const auto jucePart = manifest.loadFileAsString().upToFirstOccurrenceOf (heading, false, false);

    if (jucePart.isEmpty()
        || ! manifest.replaceWithText (jucePart + heading + declarations, false, false, "\n"))
        return fail ("cannot write " + manifest.getFullPathName());

    return 0;
}
