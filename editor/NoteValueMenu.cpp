/*
 * Builds the tempo-synced right-click menu for a delay time: every note value is converted to a
 * time at the host's tempo and shown with the parameter's unit. Each pick writes that time through
 * the processor's control path.
 */
#include "NoteValueMenu.h"

#include "../plugin/VeltraneAudioProcessor.h"

#include <vector>

namespace veltrane
{

// clang-format off
const std::array<NoteValue, 18> noteValues { {
    { "1/1", 1.0 },      { "1/1 dotted", 1.5 },       { "1/1 triplet", 2.0 / 3.0 },
    { "1/2", 0.5 },      { "1/2 dotted", 0.75 },      { "1/2 triplet", 1.0 / 3.0 },
    { "1/4", 0.25 },     { "1/4 dotted", 0.375 },     { "1/4 triplet", 1.0 / 6.0 },
    { "1/8", 0.125 },    { "1/8 dotted", 0.1875 },    { "1/8 triplet", 1.0 / 12.0 },
    { "1/16", 0.0625 },  { "1/16 dotted", 0.09375 },  { "1/16 triplet", 1.0 / 24.0 },
    { "1/32", 0.03125 }, { "1/32 dotted", 0.046875 }, { "1/32 triplet", 1.0 / 48.0 },
} };
// clang-format on

juce::PopupMenu createNoteValueMenu (VeltraneAudioProcessor& processor, int timeParameter,
                                     int otherTimeParameter, juce::Component& owner)
{
    const auto hostTempo = processor.getHostTempo();
    const auto bpm = hostTempo.value_or (fallbackTempoBpm);
    // The item actions run after this function returns, possibly after owner is deleted; the safe
    // pointer lets them detect that.
    const juce::Component::SafePointer<juce::Component> alive (&owner);

    auto addValues = [&] (juce::PopupMenu& menu, const std::vector<int>& times) {
        // Label and range come from the first parameter only, so the submenu enables items by the
        // first delay's limits.
        const auto& record = processor.getParameterRecord (times.front());

        for (const auto& note : noteValues)
        {
            // At 120 BPM a dotted quarter gives 60000 / 120 × 4 × 0.375 = 750 ms.
            const auto ms = noteValueMs (note, bpm);
            juce::PopupMenu::Item item (note.name);
            item.shortcutKeyDescription = withTwoDecimals (ms) + " " + record.label;
            item.isEnabled = ms >= record.minimum && ms <= record.maximum;
            // The submenu never ticks an item; the single menu ticks the value within 0.005 of the
            // current physical time.
            item.isTicked = times.size() == 1
                            && std::abs (processor.getPhysicalValue (times.front()) - ms) < 0.005;
            // times and ms are copied into the action because the lambda's locals are gone when it
            // runs; processor is held by reference.
            item.action = [alive, &processor, times, ms] {
                if (alive == nullptr)
                    return;

                // The square law of the time lives in the parameter's record.
                auto& history = processor.getEditHistory();
                history.beginStep();
                for (auto time : times)
                {
                    const auto& timeRecord = processor.getParameterRecord (time);
                    const auto value = timeRecord.physicalToNormalised ((float) ms);
                    // Clamped so that a time outside the record's range still maps into 0 to 1.
                    processor.setParameterFromControl (time, juce::jlimit (0.0f, 1.0f, value),
                                                       true);
                }
                history.endStep();
            };
            menu.addItem (std::move (item));
        }
    };

    juce::PopupMenu menu;
    menu.addSectionHeader ((hostTempo.has_value() ? "Host tempo " : "No tempo from the host: ")
                           + withTwoDecimals (bpm) + " BPM");
    addValues (menu, { timeParameter });
    menu.addSeparator();

    juce::PopupMenu both;
    addValues (both, { timeParameter, otherTimeParameter });
    menu.addSubMenu ("Same for both delays", both);
    return menu;
}

} // namespace veltrane
