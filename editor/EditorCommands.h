#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veltrane
{

class VeltraneAudioProcessor;

// Undo, redo and A/B compare as the editor offers them: Ctrl+Z and Ctrl+Shift+Z (Cmd on
// macOS) and a right-click menu on the background, that is anywhere but on a knob, a
// switch or the preset box. It also makes each slider drag one step of the processor's
// edit history and settles the history every 50 ms. Built after the editor's panels,
// destroyed before them. Message thread.
class EditorCommands final : private juce::Slider::Listener,
                             private juce::MouseListener,
                             private juce::Timer
{
public:
    EditorCommands (VeltraneAudioProcessor&, juce::Component& editor);
    ~EditorCommands() override;

    bool keyPressed (const juce::KeyPress&);
    juce::PopupMenu createBackgroundMenu();

private:
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    VeltraneAudioProcessor& processor;
    juce::Component& editor;
    juce::Array<juce::Component::SafePointer<juce::Slider>> sliders;
    int openDrags = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorCommands)
};

} // namespace veltrane
