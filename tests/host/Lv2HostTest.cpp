// The shipped LV2 bundle through lilv, as most Linux hosts run it: found, instantiated, run on
// audio; its factory presets listed and applied.

#include <juce_audio_processors/juce_audio_processors.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// The bundle found by lilv, and the features every JUCE LV2 plug-in requires: URIs mapped to
// numbers, and block-size options.
struct Lv2Bundle
{
    // Points LV2_PATH at the bundle's tree, replacing any value already in the environment, then
    // looks the plug-in up by its URI; plugin stays null when no bundle under that path declares
    // the URI, and each test asserts on that first.
    Lv2Bundle()
    {
        // VELTRANE_TEST_LV2_PATH points the test at another tree, such as an unpacked package.
        const auto* path = std::getenv ("VELTRANE_TEST_LV2_PATH");
        ::setenv ("LV2_PATH", path != nullptr ? path : VELTRANE_LV2_PATH, 1);
        // lilv reads LV2_PATH here, so the setenv above must come first.
        lilv_world_load_all (world);
        auto* uri = lilv_new_uri (world, VELTRANE_LV2_URI);
        // The plugin belongs to the world and is freed with it; only the lookup node is freed
        // here.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }
    // Each test frees its instance before the bundle goes out of scope, since the bundle is
    // declared first and destroyed last.
    ~Lv2Bundle() { lilv_world_free (world); }

    // Maps a URI through the same callback the plug-in is handed, so the test and the plug-in
    // agree on every number.
    LV2_URID id (const char* uri) { return map.map (nullptr, uri); }
    LilvInstance* instantiate() { return lilv_plugin_instantiate (plugin, 44100.0, features); }

    // Created while the members are initialised, before the constructor body runs; the members
    // below depend on declaration order, since options calls id(), which needs map to be built
    // already.
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    // One static table shared by every Lv2Bundle: the first URI gets 1, the next 2, and so on,
    // with the size read before insertion; a URI seen before keeps its number because emplace
    // inserts nothing then.
    LV2_URID_Map map { nullptr, [] (LV2_URID_Map_Handle, const char* u) {
                          static std::map<std::string, LV2_URID> ids;
                          return ids.emplace (u, (LV2_URID) ids.size() + 1).first->second;
                      } };
    // The maximum of 512 matches the 512-sample blocks the first test runs.
    int32_t maxBlock = 512, minBlock = 1;
    // Two int options of 4 bytes each, pointing at the fields above, ended by a zeroed entry.
    const LV2_Options_Option options[3] {
        { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__maxBlockLength), 4, id (LV2_ATOM__Int),
          &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, id (LV2_BUF_SIZE__minBlockLength), 4, id (LV2_ATOM__Int),
          &minBlock },
        {}
    };
    const LV2_Feature mapFeature { LV2_URID__map, &map },
        optionsFeature { LV2_OPTIONS__options, (void*) options },
        bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Null-terminated, and passed both to instantiation and to state restore and save.
    const LV2_Feature* features[4] { &mapFeature, &optionsFeature, &bounded, nullptr };
};
} // namespace

TEST (Lv2Host, InstantiatedByLilvItDelaysStereoByTheDefault120Ms)
{
    Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr) << VELTRANE_LV2_URI << " not under " << VELTRANE_LV2_PATH;
    const auto* plugin = bundle.plugin;
    auto* instance = bundle.instantiate();
    ASSERT_NE (instance, nullptr);

    // Every port connected: audio, controls at their defaults, atom sequences.
    std::vector<std::vector<float>> audioIn, audioOut;
    // One slot per port of any kind, so a control port's index can index this vector directly.
    std::vector<float> controls (lilv_plugin_get_num_ports (plugin));
    // Fills each slot with the port's default value.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());
    std::vector<std::vector<uint64_t>> atomIn, atomOut;
    for (uint32_t i = 0; i < controls.size(); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        // Builds and frees a class node on every query, so nothing leaks across the loop.
        auto is = [&] (const char* kind) {
            auto* node = lilv_new_uri (bundle.world, kind);
            const auto result = lilv_port_is_a (plugin, port, node);
            lilv_node_free (node);
            return result;
        };
        // Each audio port gets its own 512-float buffer; when the outer vector grows, moving an
        // inner vector keeps its buffer, so pointers already connected stay valid.
        if (is (LV2_CORE__AudioPort))
            lilv_instance_connect_port (
                instance, i,
                (is (LV2_CORE__InputPort) ? audioIn : audioOut).emplace_back (512).data());
        else if (is (LV2_CORE__ControlPort))
            lilv_instance_connect_port (instance, i,
                                        &controls[i]); // NaN where a port has no default
        else if (is (LV2_ATOM__AtomPort))
            lilv_instance_connect_port (
                instance, i,
                (is (LV2_CORE__InputPort) ? atomIn : atomOut).emplace_back (4096).data());
    }
    // Two audio inputs and two outputs give 2 * 10 + 2 = 22.
    ASSERT_EQ (audioIn.size() * 10 + audioOut.size(), 22u);

    lilv_instance_activate (instance);
    // The first sample above the threshold on each of the two outputs, -1 until it is found.
    std::vector<int> firstEcho { -1, -1 };
    // Eleven blocks are 5632 samples, enough to reach the echo expected at 5292.
    for (int block = 0; block < 11; ++block)
    {
        // A single unit impulse on the first sample of the first block, silence after it, on every
        // input.
        for (auto& channel : audioIn)
            for (size_t j = 0; j < 512; ++j)
                channel[j] = block == 0 && j == 0 ? 1.0f : 0.0f;
        // The atom's size is just the sequence body, which means no events; output buffers are
        // reset too because the plug-in may write into them.
        for (auto& atom :
             atomIn) // an empty event sequence in, room for events out, renewed every block
            *(LV2_Atom_Sequence*) atom.data() = {
                { sizeof (LV2_Atom_Sequence_Body), bundle.id (LV2_ATOM__Sequence) }, { 0, 0 }
            };
        // An output atom port announces its capacity: the whole 32768-byte buffer less the atom
        // header.
        for (auto& atom : atomOut)
            *(LV2_Atom*) atom.data() = { 4096 * 8 - sizeof (LV2_Atom),
                                         bundle.id (LV2_ATOM__Chunk) };
        lilv_instance_run (instance, 512);
        // Only the first two outputs are checked; the scan of a channel stops once its echo is
        // found.
        for (size_t c = 0; c < 2; ++c)
            for (int j = 0; j < 512 && firstEcho[c] < 0; ++j)
                if (std::abs (audioOut[c][(size_t) j]) > 1.0e-6f)
                    firstEcho[c] = block * 512 + j;
    }
    // 120 ms at 44100 Hz is 0.12 * 44100 = 5292 samples, and both channels must match.
    EXPECT_EQ (firstEcho, std::vector<int> ({ 5292, 5292 }));
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

TEST (Lv2Host, EveryFactoryPresetIsListedAndApplyingItSetsTheValuesOfItsFile)
{
    Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin, nullptr);
    auto* instance = bundle.instantiate();
    ASSERT_NE (instance, nullptr);
    // The state interface is needed further down to read the plug-in's state back as a host would
    // save it.
    const auto* stateInterface = (const LV2_State_Interface*) lilv_instance_get_extension_data (
        instance, LV2_STATE__interface);
    ASSERT_NE (stateInterface, nullptr);

    // As a host fills its preset menu: the presets that apply to the plug-in, each with its label.
    auto* label = lilv_new_uri (bundle.world, LILV_NS_RDFS "label");
    auto* presetClass = lilv_new_uri (bundle.world, LV2_PRESETS__Preset);
    // Every resource of the preset class related to this plug-in, as a host's preset menu lists
    // them.
    auto* presets = lilv_plugin_get_related (bundle.plugin, presetClass);
    juce::StringArray listed, expected;
    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        // Loads the preset's own data so that its label and its state can be read.
        lilv_world_load_resource (bundle.world, preset);
        auto* labelNode = lilv_world_get (bundle.world, preset, label, nullptr);
        ASSERT_NE (labelNode, nullptr) << lilv_node_as_uri (preset);
        // The label must equal a factory file's name, because the file is looked up by it below.
        const juce::String name (juce::CharPointer_UTF8 (lilv_node_as_string (labelNode)));
        listed.add (name);
        lilv_node_free (labelNode);

        // Applied as a host applies it, then the plug-in's state read back as a host saves it.
        auto* state = lilv_state_new_from_world (bundle.world, &bundle.map, preset);
        ASSERT_NE (state, nullptr) << name;
        // Restores through the bundle's features, so the URIDs match those of the instance.
        lilv_state_restore (state, instance, nullptr, nullptr, 0, bundle.features);
        lilv_state_free (state);
        juce::String saved;
        // Captureless, so it converts to the C callback; it ignores key, size, type and flags and
        // takes the value as UTF-8 text into the string passed as handle, so the last value stored
        // wins.
        auto store = [] (LV2_State_Handle handle, uint32_t, const void* value, size_t, uint32_t,
                         uint32_t) {
            *(juce::String*) handle = juce::CharPointer_UTF8 ((const char*) value);
            return LV2_STATE_SUCCESS;
        };
        ASSERT_EQ (stateInterface->save (lilv_instance_get_handle (instance), store, &saved, 0,
                                         bundle.features),
                   LV2_STATE_SUCCESS);
        juce::MemoryBlock chunk;
        // The saved value is base64 text of JUCE's binary XML state, decoded here and parsed on
        // the next line.
        ASSERT_TRUE (chunk.fromBase64Encoding (saved)) << name;
        const auto plugged =
            juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        const auto file = juce::XmlDocument::parse (
            juce::File (VELTRANE_FACTORY_PRESETS).getChildFile (name + ".vtp"));
        ASSERT_TRUE (plugged != nullptr && file != nullptr) << name;
        // Only attributes present in the file are checked; PresetName as text, the rest as floats,
        // so the same value written differently still matches.
        for (int a = 0; a < file->getNumAttributes(); ++a)
        {
            const auto key = file->getAttributeName (a);
            if (key == "PresetName")
                EXPECT_EQ (plugged->getStringAttribute (key), file->getAttributeValue (a));
            else
                EXPECT_EQ ((float) plugged->getDoubleAttribute (key),
                           (float) file->getAttributeValue (a).getDoubleValue())
                    << name << " " << key;
        }
    }
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
    lilv_node_free (label);
    lilv_instance_free (instance);

    // The factory folder's .vtp files, not searched recursively, are the names expected in the
    // menu.
    for (const auto& file : juce::File (VELTRANE_FACTORY_PRESETS)
                                .findChildFiles (juce::File::findFiles, false, "*.vtp"))
        expected.add (file.getFileNameWithoutExtension());
    listed.sort (false);
    expected.sort (false);
    // Equal sorted lists require each file to be listed exactly once and no other preset to
    // appear.
    EXPECT_EQ (listed.joinIntoString ("|"), expected.joinIntoString ("|"));
}
