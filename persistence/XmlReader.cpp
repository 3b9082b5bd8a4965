#include "XmlReader.h"

#include <expat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace veltrane
{

namespace
{
    // UTF-16 takes up to twice the bytes of the same text in UTF-8.
    constexpr size_t maxFileBytes = 2 * (size_t) maxDocumentBytes;

    bool isBlank (const std::string& text)
    {
        return text.find_first_not_of (" \t\n\v\f\r") == std::string::npos;
    }

    // Builds the tree from expat's events. Elements below keptLevels are checked
    // like the rest but not stored.
    class TreeBuilder
    {
    public:
        TreeBuilder (XML_Parser p, int levels)
            : parser (p),
              keptLevels (levels)
        {
            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, onStart, onEnd);
            XML_SetCharacterDataHandler (parser, onText);
            XML_SetCdataSectionHandler (parser, onTextBoundary, onTextBoundary);
            XML_SetCommentHandler (parser,
                                   [] (void* self, const XML_Char*) { onTextBoundary (self); });
            XML_SetProcessingInstructionHandler (
                parser,
                [] (void* self, const XML_Char*, const XML_Char*) { onTextBoundary (self); });

            // Declared entities are refused outright: nothing in our documents needs
            // them, and expanding them is how small documents grow huge. A reference
            // to an entity that no declaration read here defines is refused too.
            XML_SetEntityDeclHandler (
                parser, [] (void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                            const XML_Char*, const XML_Char*,
                            const XML_Char*) { static_cast<TreeBuilder*> (self)->refuse(); });
            XML_SetSkippedEntityHandler (parser, [] (void* self, const XML_Char*, int) {
                static_cast<TreeBuilder*> (self)->refuse();
            });
            XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        }

        std::optional<XmlNode> root;

    private:
        static TreeBuilder& of (void* self) { return *static_cast<TreeBuilder*> (self); }

        void refuse() { XML_StopParser (parser, XML_FALSE); }

        static void onStart (void* self, const XML_Char* tag, const XML_Char** attributes)
        {
            auto& builder = of (self);
            builder.flushText();

            if (++builder.depth > maxElementDepth)
                return builder.refuse();

            if (builder.depth > builder.keptLevels)
                return;

            XmlNode* node = nullptr;

            if (builder.open.empty())
                node = &builder.root.emplace();
            else
                node = &builder.open.back()->children.emplace_back();

            node->tag = juce::String::fromUTF8 (tag);

            // Attributes a DTD supplies as defaults come after the specified ones.
            const auto specified = XML_GetSpecifiedAttributeCount (builder.parser);
            node->attributes.reserve ((size_t) specified / 2);

            for (int i = 0; i + 1 < specified; i += 2)
                node->attributes.emplace_back (juce::String::fromUTF8 (attributes[i]),
                                               juce::String::fromUTF8 (attributes[i + 1]));

            builder.open.push_back (node);
        }

        static void onEnd (void* self, const XML_Char*)
        {
            auto& builder = of (self);
            builder.flushText();

            if (builder.depth-- <= builder.keptLevels)
                builder.open.pop_back();
        }

        static void onText (void* self, const XML_Char* text, int length)
        {
            auto& builder = of (self);

            if (builder.depth <= builder.keptLevels)
                builder.text.append (text, (size_t) length);
        }

        static void onTextBoundary (void* self) { of (self).flushText(); }

        void flushText()
        {
            if (! open.empty() && ! isBlank (text))
                open.back()->children.emplace_back().text =
                    juce::String::fromUTF8 (text.data(), (int) text.size());

            text.clear();
        }

        XML_Parser parser;
        const int keptLevels;
        int depth = 0;
        std::vector<XmlNode*>
            open; // each stays put: a vector grows only while its owner is innermost
        std::string text;
    };

    std::optional<XmlNode> parse (const char* bytes, size_t numBytes, const char* encoding,
                                  int keptLevels)
    {
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser (
            XML_ParserCreate (encoding), &XML_ParserFree);
        if (parser == nullptr)
            return {};

        TreeBuilder builder (parser.get(), keptLevels);

        if (XML_Parse (parser.get(), bytes, (int) numBytes, XML_TRUE) != XML_STATUS_OK)
            return {};

        return std::move (builder.root);
    }
} // namespace

std::vector<const juce::String*> XmlNode::findAttributes (const juce::StringArray& names) const
{
    std::unordered_map<std::string, size_t> wanted;

    for (int i = names.size(); --i >= 0;)
        wanted[names[i].toUpperCase().toStdString()] = (size_t) i;

    std::vector<const juce::String*> found ((size_t) names.size(), nullptr);
    std::string key;

    for (const auto& [attributeName, value] : attributes)
    {
        // Upper case character by character, as equalsIgnoreCase compares: a name
        // that leaves ASCII that way matches none of ours.
        key.clear();

        for (auto c = attributeName.getCharPointer(); ! c.isEmpty() && key.size() <= 64;)
        {
            const auto upper = juce::CharacterFunctions::toUpperCase (c.getAndAdvance());
            key += upper < 128 ? (char) upper : '\0';
        }

        const auto match = wanted.find (key);

        if (match != wanted.end() && found[match->second] == nullptr)
            found[match->second] = &value;
    }

    return found;
}

const juce::String* XmlNode::findAttributeExactly (juce::StringRef name) const
{
    for (const auto& [attributeName, value] : attributes)
        if (attributeName == name)
            return &value;

    return nullptr;
}

std::optional<XmlNode> readXml (const void* data, size_t numBytes, int keptLevels)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto startsWith = [&] (const char* mark, size_t length) {
        return numBytes >= length && std::memcmp (bytes, mark, length) == 0;
    };

    if (startsWith ("\xff\xfe", 2) || startsWith ("\xfe\xff", 2))
    {
        const auto* encoding = bytes[0] == '\xff' ? "UTF-16LE" : "UTF-16BE";

        if (numBytes % 2 != 0 || numBytes - 2 > maxFileBytes)
            return {};

        auto length = (size_t) 2;

        while (length < numBytes && (bytes[length] != 0 || bytes[length + 1] != 0))
            length += 2;

        return parse (bytes + 2, length - 2, encoding, keptLevels);
    }

    // The mark does not count towards the size; expat skips it itself.
    const auto mark = startsWith ("\xef\xbb\xbf", 3) ? (size_t) 3 : (size_t) 0;

    if (numBytes - mark > (size_t) maxDocumentBytes)
        return {};

    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, numBytes));
    return parse (bytes, end != nullptr ? (size_t) (end - bytes) : numBytes, "UTF-8", keptLevels);
}

std::optional<XmlNode> readXmlFile (const juce::File& file, int keptLevels)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

    if (! std::filesystem::is_regular_file (path, error))
        return {};

    const auto size = std::filesystem::file_size (path, error);

    if (error || size > (std::uintmax_t) maxFileBytes)
        return {};

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    // At most one byte more than allowed, in case the file grew since it was measured.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (juce::pointer_sized_int) maxFileBytes + 1);

    if (bytes.getSize() > maxFileBytes)
        return {};

    return readXml (bytes.getData(), bytes.getSize(), keptLevels);
}

std::unique_ptr<juce::XmlElement> toJuceElement (const XmlNode& node)
{
    int budget = maxJuceAttributes;

    struct Converter
    {
        int& budget;

        std::unique_ptr<juce::XmlElement> operator() (const XmlNode& from) const
        {
            if (from.isText())
                return std::unique_ptr<juce::XmlElement> (
                    juce::XmlElement::createTextElement (from.text));

            budget -= (int) from.attributes.size();

            if (budget < 0)
                return {};

            auto element = std::make_unique<juce::XmlElement> (from.tag);

            for (const auto& [name, value] : from.attributes)
                element->setAttribute (juce::Identifier (name), value);

            // JUCE's single-line writer indents an element that follows text as if for
            // several lines and then writes a null line break: such an element may hold
            // neither children nor more than one attribute.
            for (size_t i = 1; i < from.children.size(); ++i)
            {
                const auto& child = from.children[i];

                if (from.children[i - 1].isText()
                    && (! child.children.empty() || child.attributes.size() > 1))
                    return {};
            }

            // Prepending from the back keeps the order without walking the list.
            for (auto child = from.children.rbegin(); child != from.children.rend(); ++child)
            {
                auto converted = (*this) (*child);

                if (converted == nullptr)
                    return {};

                element->prependChildElement (converted.release());
            }

            return element;
        }
    };

    return Converter { budget }(node);
}

} // namespace veltrane
