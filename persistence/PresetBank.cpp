#include "PresetBank.h"

#include <algorithm>
#include <utility>

namespace veltrane
{

void PresetBank::publish (std::vector<std::optional<PresetContents>> presets)
{
    auto set = std::make_unique<Set>();
    set->slots.reserve (presets.size());

    for (auto& preset : presets)
        set->slots.push_back ({ set.get(), std::move (preset) });

    current.store (set.get());
    sets.push_back (std::move (set));
    freeUnused();
}

std::optional<juce::String> PresetBank::takeAppliedName()
{
    keepAppliedName();
    return std::exchange (appliedName, std::nullopt);
}

void PresetBank::keepAppliedName()
{
    if (const auto* slot = lastApplied.exchange (nullptr))
        appliedName = slot->preset->presetName;
}

void PresetBank::freeUnused()
{
    // The name is copied out first; after that the audio thread can only mark or
    // name a set it found current, and both are looked at after it.
    keepAppliedName();

    const auto* inUse = hazard.load();
    const auto* named = lastApplied.load();
    const auto* live = current.load();

    sets.erase (std::remove_if (sets.begin(), sets.end(),
                                [&] (const std::unique_ptr<Set>& set) {
                                    return set.get() != live && set.get() != inUse
                                           && (named == nullptr || named->owner != set.get());
                                }),
                sets.end());
}

} // namespace veltrane
