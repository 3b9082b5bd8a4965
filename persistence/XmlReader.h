#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veltrane
{

// Everything the plug-in reads from outside (host states, preset files, the
// preferences file) goes through expat, a parser that takes any bytes in time
// proportional to their length. What is refused, whatever the parser would take:

// Largest document, in bytes. A state is about 2 kB; anything near this is not ours.
constexpr int maxDocumentBytes = 1 << 20;

// Deepest element nesting. Our documents are one element, the preferences two levels.
constexpr int maxElementDepth = 32;

// An element as read: its tag, the attributes the document spells out (in document
// order; defaults a DTD would add are left out), and its children, text runs being
// children with an empty tag. Text that is only white space is dropped, and a CDATA
// section is a text run of its own.
struct XmlNode
{
    juce::String tag;
    std::vector<std::pair<juce::String, juce::String>> attributes;
    std::vector<XmlNode> children;
    juce::String text;

    bool isText() const noexcept { return tag.isEmpty(); }

    // For each of names (ASCII), the value of the first attribute whose name equals
    // it ignoring case as juce::String compares, or null. One pass over the
    // attributes, however many there are.
    std::vector<const juce::String*> findAttributes (const juce::StringArray& names) const;

    // The value of the attribute named exactly name.
    const juce::String* findAttributeExactly (juce::StringRef name) const;
};

// The document element of numBytes bytes: UTF-8 with or without a byte-order mark,
// or UTF-16 in either byte order after its mark, the text ending at the first zero
// character. The document's own encoding declaration is not followed (what the
// bytes are is told by the mark alone). Nothing for more than maxDocumentBytes of
// text, nesting deeper than maxElementDepth, any entity declaration or reference to
// an entity other than the five predefined ones, malformed encoding, or anything
// else that is not well-formed XML. A DTD's declarations are skipped, never loaded
// from elsewhere and never applied. Elements deeper than keptLevels (the document
// element being level 1) are checked but not kept. Any thread.
std::optional<XmlNode> readXml (const void* data, size_t numBytes,
                                int keptLevels = maxElementDepth);

// readXml on the content of a plain file (not a pipe or a device, which could block
// or never end) of at most twice maxDocumentBytes (UTF-16 takes up to twice the
// bytes of its UTF-8). Nothing for a missing or unreadable file.
std::optional<XmlNode> readXmlFile (const juce::File& file, int keptLevels = maxElementDepth);

// The node as a juce::XmlElement, for handing on to JUCE's writer; null for a node
// holding more than maxJuceAttributes attributes in all, since JUCE's element takes
// time growing with the square of an element's attributes, and for one that JUCE
// cannot write on one line (an element after text that holds children or several
// attributes: JUCE 7.0.5 writes a null line break there).
constexpr int maxJuceAttributes = 4096;
std::unique_ptr<juce::XmlElement> toJuceElement (const XmlNode& node);

} // namespace veltrane
