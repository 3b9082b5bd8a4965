#pragma once

#include "../look/VeltraneBackground.h"
#include "../look/VeltraneLook.h"
#include "DelayComponent.h"
#include "EditorCommands.h"
#include "EnvelopeComponent.h"
#include "GlobalPanel.h"
#include "LfoComponent.h"
#include "MidiComponent.h"
#include "PresetComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace veltrane
{

class VeltraneAudioProcessor;

// The plug-in window: background, nine control panels at fixed proportions of the
// window, and a resize corner held to 800 x 400 .. 2000 x 1000 at a width twice the
// height. Holds no parameter state; the panels poll the processor. The size is
// handed to the processor on every layout pass and when the window closes. It takes
// the keyboard focus when clicked, for the undo and redo keys; nothing it draws
// depends on the focus.
class VeltraneAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit VeltraneAudioProcessorEditor (VeltraneAudioProcessor&);
    ~VeltraneAudioProcessorEditor() override;

    void resized() override;
    // Ctrl+Z undoes, Ctrl+Shift+Z redoes (Cmd on macOS) while the editor or a child has
    // the keyboard focus.
    bool keyPressed (const juce::KeyPress&) override;

    // What a right-click on the background opens: undo, redo and A/B compare.
    juce::PopupMenu createBackgroundMenu() { return commands->createBackgroundMenu(); }

    // The stored size the editor opens at: the processor's floats truncated, or the
    // default size when a stored side is no usable window size (0, negative, not a
    // number, or beyond maxOpeningSide).
    static juce::Point<int> openingSize (float storedWidth, float storedHeight) noexcept;
    static constexpr int maxOpeningSide = 16384;

private:
    VeltraneAudioProcessor* processor;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    juce::ComponentBoundsConstrainer sizeLimits;
    VeltraneLook look;
    VeltraneBackground background;
    Delay1Component delay1;
    Delay2Component delay2;
    Envelope1Component envelope1;
    Envelope2Component envelope2;
    Lfo1Component lfo1;
    Lfo2Component lfo2;
    GlobalPanel globalPanel;
    MidiComponent midiPanel;
    PresetComponent presetPanel;
    std::unique_ptr<EditorCommands> commands; // after the panels: it listens to their sliders

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneAudioProcessorEditor)
};

} // namespace veltrane
