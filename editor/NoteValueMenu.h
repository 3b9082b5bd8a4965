#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace veltrane
{

class VeltraneAudioProcessor;

// A note value as a share of a whole note, which lasts four beats: a dotted quarter is 0.375.
struct NoteValue
{
    const char* name;
    double wholeNotes;
};

// Whole to thirty-second notes, each straight, dotted (1.5 times as long) and triplet (2/3).
extern const std::array<NoteValue, 18> noteValues;

// The tempo the note values take when the host gives none, in beats per minute.
constexpr double fallbackTempoBpm = 120.0;

// A beat lasts 60000 / bpm ms.
constexpr double noteValueMs (const NoteValue& note, double bpm)
{
    return 60000.0 / bpm * 4.0 * note.wholeNotes;
}

// The right-click menu of a delay's Time knob: a heading that names the tempo (the host's,
// or 120 BPM where it gives none), then every note value with its time, those beyond the
// parameter's range disabled, and the same values in the submenu "Same for both delays".
// A pick sets the time as a drag does (setParameterFromControl from the editor), both times
// in one step of the edit history. The picks do nothing once owner is gone.
juce::PopupMenu createNoteValueMenu (VeltraneAudioProcessor&, int timeParameter,
                                     int otherTimeParameter, juce::Component& owner);

// A knob whose right-click calls onMenuClick instead of starting a drag.
class MenuKnob final : public juce::Slider
{
public:
    std::function<void()> onMenuClick;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu() && onMenuClick != nullptr)
            onMenuClick();
        else
            juce::Slider::mouseDown (e);
    }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            juce::Slider::mouseDrag (e);
    }
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            juce::Slider::mouseUp (e);
    }
};

} // namespace veltrane
