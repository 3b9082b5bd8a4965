/*
 * Builds and parses the host state chunk. createStateText writes the preset name and, for each
 * parameter, its value and its controller as attributes of one single-line XML element.
 * writeStateChunk wraps that text in an 8-byte header and a trailing zero byte. readStateChunk
 * undoes this through readXml, looking the attributes up in the order stateAttributeNames gives:
 * values first, then controllers at offset Param::count, then the preset name last, which its
 * index arithmetic depends on.
 */
#include "StateChunk.h"

#include "NumberText.h"

#include <cstring>
#include <locale>
#include <sstream>

namespace veltrane
{

namespace
{
    constexpr char stateTag[] = "VELTRANE_STATE";
    constexpr char presetNameAttribute[] = "PresetName";
    constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!" read as a little-endian integer
    // Four bytes of magic followed by four bytes of text length.
    constexpr int headerBytes = 8;

    // Attribute names in the order the state looks them up: the values, then the
    // controllers, then the preset name.
    juce::StringArray stateAttributeNames()
    {
        juce::StringArray names;

        for (const auto& row : parameterTable)
            names.add (row.identifier);

        for (int i = 0; i < Param::count; ++i)
            names.add (controllerKey (i));

        names.add (presetNameAttribute);
        return names;
    }
} // namespace

juce::String formatValue (double value)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a full stop even where the user's locale would
    // write a comma.
    stream.imbue (std::locale::classic());
    stream.precision (9);
    stream << value;
    return stream.str();
}

juce::String limitPresetName (const juce::String& name)
{
    // Characters XML cannot hold, raw or referenced, would make the state or preset
    // that carries the name unreadable: control characters other than tab and line
    // ends, and the two non-characters U+FFFE and U+FFFF.
    const auto isKept = [] (juce::juce_wchar c) {
        return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xfffe && c != 0xffff;
    };

    juce::MemoryOutputStream kept;
    int length = 0;

    // length counts kept characters, not bytes, and dropped characters do not count. A name of
    // 10,005 printable characters keeps its first 10,000.
    for (auto c = name.getCharPointer(); ! c.isEmpty() && length < maxPresetNameLength;)
    {
        if (const auto character = c.getAndAdvance(); isKept (character))
        {
            kept.appendUTF8Char (character);
            ++length;
        }
    }

    return kept.toUTF8();
}

juce::String controllerKey (int index)
{
    return juce::String (parameterTable[(size_t) index].identifier) + "CC";
}

juce::String createStateText (const juce::String& presetName, const ParameterValues& values,
                              const MidiControllers& midiControllers)
{
    juce::XmlElement element (stateTag);
    element.setAttribute (presetNameAttribute, presetName);

    for (int i = 0; i < Param::count; ++i)
    {
        element.setAttribute (parameterTable[(size_t) i].identifier,
                              formatValue ((double) values[(size_t) i]));
        element.setAttribute (controllerKey (i), midiControllers[(size_t) i]);
    }

    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::MemoryBlock writeStateChunk (const juce::String& presetName, const ParameterValues& values,
                                   const MidiControllers& midiControllers)
{
    const auto text = createStateText (presetName, values, midiControllers);
    const auto textBytes = text.getNumBytesAsUTF8();

    // The block is zero-filled and one byte longer than header plus text; 2,000 bytes of text give
    // a 2,009-byte block whose last byte is the terminator.
    juce::MemoryBlock block (textBytes + headerBytes + 1, true);
    auto* bytes = static_cast<char*> (block.getData());
    const auto magic = juce::ByteOrder::swapIfBigEndian (stateMagic);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) textBytes);
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &length, 4);
    std::memcpy (bytes + headerBytes, text.toRawUTF8(), textBytes);
    return block; // the last byte stays 0
}

std::optional<StateContents> readStateChunk (const void* data, int sizeInBytes)
{
    // Nine bytes is the smallest block that can hold the header and the terminating zero.
    if (data == nullptr || sizeInBytes < headerBytes + 1)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    // A length beyond the data is clipped to the bytes after the header: a length of 5,000 in a
    // 3,000-byte block reads 2,992 bytes, and readXml stops at the first zero byte anyway.
    const auto textBytes = juce::jmin (length, sizeInBytes - headerBytes);

    if (textBytes > maxDocumentBytes)
        return {};

    // Only the state element itself is kept: anything inside it is ignored.
    const auto element = readXml (bytes + headerBytes, (size_t) textBytes, 1);

    if (! element.has_value() || ! element->tag.equalsIgnoreCase (stateTag))
        return {};

    // The list is built on the first call only, and its order must match the index arithmetic in
    // the loop below.
    static const auto names = stateAttributeNames();
    const auto found = element->findAttributes (names);
    StateContents contents;

    for (size_t i = 0; i < (size_t) Param::count; ++i)
    {
        // An absent value leaves the optional empty, so the caller keeps the parameter's current
        // value.
        if (const auto* value = found[i])
            contents.values[i] = readLeadingDouble (*value);

        // Controllers sit Param::count entries after the values in the lookup list.
        const auto* controller = found[i + (size_t) Param::count];
        contents.midiControllers[i] = controller != nullptr ? readLeadingInt (*controller) : -1;
    }

    // The last slot is the preset name, added last in stateAttributeNames. An absent name becomes
    // " ", and any name is cut and cleaned exactly as a typed one would be.
    contents.presetName = limitPresetName (found.back() != nullptr ? *found.back() : " ");
    return contents;
}

} // namespace veltrane
