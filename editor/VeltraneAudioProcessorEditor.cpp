/*
 * Sets up the plugin window: a background, nine control panels, a resize corner and keyboard
 * commands, each laid out at fixed fractions of the window. The window opens at the size the
 * processor last stored, if that size is usable. Every layout pass and the destructor store the
 * current size back.
 */
#include "VeltraneAudioProcessorEditor.h"

#include "../persistence/Preferences.h"
#include "../plugin/VeltraneAudioProcessor.h"

#include <cmath>

namespace veltrane
{

namespace
{
    constexpr RelativeBounds backgroundArea { 0.0f, 0.0f, 1.0f, 1.0f };
    constexpr RelativeBounds delay1Area { 0.0f, 0.1f, 0.4f, 0.4f };
    constexpr RelativeBounds delay2Area { 0.6f, 0.1f, 0.4f, 0.4f };
    constexpr RelativeBounds envelope1Area { 0.0f, 0.7f, 0.2f, 0.2f };
    constexpr RelativeBounds envelope2Area { 0.2f, 0.7f, 0.2f, 0.2f };
    constexpr RelativeBounds lfo1Area { 0.6f, 0.7f, 0.2f, 0.2f };
    constexpr RelativeBounds lfo2Area { 0.8f, 0.7f, 0.2f, 0.2f };
    constexpr RelativeBounds globalArea { 0.4f, 0.1f, 0.2f, 0.9f };
    constexpr RelativeBounds midiArea { 0.0f, 0.92f, 0.4f, 0.06f };
    constexpr RelativeBounds presetArea { 0.6f, 0.5f, 0.4f, 0.2f };
    constexpr RelativeBounds resizerArea { 0.98f, 0.96f, 0.02f, 0.04f };

    // Rejects NaN, infinities, sides below 1 px and sides beyond maxOpeningSide.
    bool isUsableSide (float side) noexcept
    {
        return std::isfinite (side) && side >= 1.0f
               && side <= (float) VeltraneAudioProcessorEditor::maxOpeningSide;
    }
} // namespace

// Both sides must pass or both defaults are used; a usable side is truncated, so 1200.9 opens at
// 1200.
juce::Point<int> VeltraneAudioProcessorEditor::openingSize (float storedWidth,
                                                            float storedHeight) noexcept
{
    if (! isUsableSide (storedWidth) || ! isUsableSide (storedHeight))
        return { (int) defaultEditorWidth, (int) defaultEditorHeight };

    return { (int) storedWidth, (int) storedHeight };
}

VeltraneAudioProcessorEditor::VeltraneAudioProcessorEditor (VeltraneAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner)
{
    setLookAndFeel (&look);
    addAndMakeVisible (background);

    // processor is set before setSize, since the resized() that setSize may trigger stores the
    // size through it.
    processor = &owner;
    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &sizeLimits);
    addAndMakeVisible (*resizer);

    // Both ends of the range already have a width twice the height, so the fixed ratio 2.0 fits
    // them.
    sizeLimits.setSizeLimits (800, 400, 2000, 1000);
    sizeLimits.setFixedAspectRatio (2.0);

    // A stored size outside the limits is taken as it is; the limits bind only a
    // drag of the corner.
    const auto size = openingSize (processor->lastEditorWidth, processor->lastEditorHeight);
    setSize (size.x, size.y);

    const auto w = getWidth();
    const auto h = getHeight();
    placeRelative (background, backgroundArea, w, h);

    // Placement repeats what resized() does, for the size set above.
    auto attach = [&] (auto& panel, const RelativeBounds& area) {
        panel.setProcessor (processor);
        addAndMakeVisible (panel);
        placeRelative (panel, area, w, h);
    };

    attach (delay1, delay1Area);
    attach (delay2, delay2Area);
    attach (envelope1, envelope1Area);
    attach (envelope2, envelope2Area);
    attach (lfo1, lfo1Area);
    attach (lfo2, lfo2Area);
    attach (globalPanel, globalArea);
    attach (midiPanel, midiArea);
    attach (presetPanel, presetArea);

    setWantsKeyboardFocus (true);
    // keyPressed forwards every key to this object.
    commands = std::make_unique<EditorCommands> (*processor, *this);
}

VeltraneAudioProcessorEditor::~VeltraneAudioProcessorEditor()
{
    // The size is stored on close as well, so the next editor opens at it through openingSize.
    processor->setLastEditorSize ((float) getWidth(), (float) getHeight());

    // Nothing may draw through look once it is destroyed with the members below.
    setLookAndFeel (nullptr);
}

bool VeltraneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return commands->keyPressed (key);
}

void VeltraneAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    placeRelative (background, backgroundArea, w, h);
    placeRelative (delay1, delay1Area, w, h);
    placeRelative (delay2, delay2Area, w, h);
    placeRelative (envelope1, envelope1Area, w, h);
    placeRelative (envelope2, envelope2Area, w, h);
    placeRelative (lfo1, lfo1Area, w, h);
    placeRelative (lfo2, lfo2Area, w, h);
    placeRelative (globalPanel, globalArea, w, h);
    placeRelative (midiPanel, midiArea, w, h);
    placeRelative (presetPanel, presetArea, w, h);
    // resizer is null until the constructor creates it, so a layout pass before then skips it.
    if (resizer != nullptr)
        placeRelative (*resizer, resizerArea, w, h);

    // Stored at each layout, so the processor holds the latest size even while the editor stays
    // open.
    processor->setLastEditorSize ((float) w, (float) h);
}

} // namespace veltrane
