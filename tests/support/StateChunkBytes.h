#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace veltrane::tests
{
// The plug-in's state chunk as a host stores it: "VC2!", a little-endian length field (the
// text's own unless given), the text and a zero byte.
inline juce::MemoryBlock stateChunk (const std::string& text, std::optional<int> length = {})
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (length.value_or ((int) text.size()));
    out.write (text.c_str(), text.size() + 1);
    return out.getMemoryBlock();
}
} // namespace veltrane::tests
