#pragma once

#include "PresetLibrary.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace veltrane
{

// The presets of the list, read ahead on the message thread, so that the audio thread
// applies a program change or a pick from values in memory: no file, no parsing, no
// allocation and no lock on the audio thread.
//
// A set of presets is never changed once published; a new scan publishes a new set.
// The audio thread marks the set it reads (one reader, a hazard pointer), and a set is
// freed by the message thread only when it is neither current, nor marked, nor holding
// the name of the preset the audio thread applied last.
class PresetBank
{
public:
    PresetBank() = default;

    // The presets in list order; an entry is empty where its file could not be read.
    // Message and host threads, one at a time (the caller holds its lock).
    void publish (std::vector<std::optional<PresetContents>> presets);

    // Calls apply with entry index of the current set (the last entry for an index
    // beyond the end) and returns true; false, without calling it, for a negative
    // index, an empty set or an entry that could not be read. Audio thread.
    template <typename Apply>
    bool applyEntry (int index, Apply&& apply)
    {
        auto* set = current.load();

        for (;;) // marked, then checked still current, so it cannot be freed meanwhile
        {
            hazard.store (set);
            auto* again = current.load();

            if (again == set)
                break;

            set = again;
        }

        const Slot* slot = nullptr;

        if (set != nullptr && index >= 0 && ! set->slots.empty())
            slot = &set->slots[(size_t) std::min (index, (int) set->slots.size() - 1)];

        const auto found = slot != nullptr && slot->preset.has_value();

        if (found)
        {
            apply (*slot->preset);
            lastApplied.store (slot);
        }

        hazard.store (nullptr);
        return found;
    }

    // The name of the preset the audio thread applied since the last call, if any.
    // Message and host threads, under the same lock as publish.
    std::optional<juce::String> takeAppliedName();

private:
    struct Set;

    struct Slot
    {
        const Set* owner;
        std::optional<PresetContents> preset;
    };

    struct Set
    {
        std::vector<Slot> slots;
    };

    void freeUnused();
    // Copies the name of the preset applied last into appliedName, releasing its set.
    void keepAppliedName();

    std::atomic<Set*> current { nullptr };
    std::atomic<Set*> hazard { nullptr };             // the set the audio thread reads
    std::atomic<const Slot*> lastApplied { nullptr }; // the preset it applied last
    std::optional<juce::String> appliedName;          // taken from lastApplied by keepAppliedName
    std::vector<std::unique_ptr<Set>> sets;           // every set alive; message thread only

    JUCE_DECLARE_NON_COPYABLE (PresetBank)
};

} // namespace veltrane
