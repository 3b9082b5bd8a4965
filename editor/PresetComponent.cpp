#include "PresetComponent.h"

#include "../look/VeltraneLook.h"
#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    constexpr float messageFontShare = 0.12f; // of the panel height: 12 px at the default size
}

PresetComponent::PresetComponent()
    : ControlPanel ("Preset Component")
{
    const juce::Colour accent (Palette::accent);

    addAndMakeVisible (presetBox);
    presetBox.setEditableText (true);
    presetBox.setJustificationType (juce::Justification::centredLeft);
    presetBox.setTextWhenNoChoicesAvailable ("(no choices)");
    presetBox.addListener (this);

    for (auto [button, text] : { std::pair (&saveButton, "Save"), { &revealButton, "Show" } })
    {
        addAndMakeVisible (*button);
        button->setButtonText (text);
        button->addListener (this);
        for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                         juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
            button->setColour (id, accent);
    }

    addChildComponent (messageLabel);
    messageLabel.setJustificationType (juce::Justification::centredLeft);
    messageLabel.setColour (juce::Label::textColourId, accent);

    // clang-format off
    place (presetBox,    { 0.05f, 0.4f, 0.4f, 0.2f });
    place (saveButton,   { 0.5f, 0.2f, 0.2f, 0.2f });
    place (revealButton, { 0.5f, 0.6f, 0.2f, 0.2f });
    place (messageLabel, { 0.05f, 0.62f, 0.4f, 0.2f });
    // clang-format on
    setSize (400, 100);

    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (Palette::ground));
    presetBox.setColour (juce::ComboBox::textColourId, accent);
    presetBox.setColour (juce::ComboBox::outlineColourId, accent);
    presetBox.setColour (juce::ComboBox::buttonColourId, accent);
    presetBox.setColour (juce::TextEditor::highlightColourId, accent);
    presetBox.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (Palette::ground));
    presetBox.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    presetBox.setColour (juce::TextEditor::shadowColourId, accent);

    presetBox.setTextWhenNothingSelected ("Init");
    saveButton.setClickingTogglesState (true);
}

void PresetComponent::resized()
{
    ControlPanel::resized();

    // As the captions: a panel laid out at zero size keeps its font.
    if (getHeight() > 0)
        messageLabel.setFont (makeCaptionFont (messageFontShare * (float) getHeight()));
}

void PresetComponent::poll()
{
    if (processor->presetListChanged.load() || refreshRequested)
    {
        // The box is editable, so clearing the items keeps the text it shows.
        presetBox.clear (juce::dontSendNotification);

        const auto names = processor->getPresetNames();
        for (int i = 0; i < names.size(); ++i)
            presetBox.addItem (names[i], i + 1);

        processor->presetListChanged.store (false);
        refreshRequested = false;
    }

    // JUCE delivers the box's change message asynchronously: writing the processor's
    // name back before it arrives would lose what the user entered and request the
    // preset shown before. The box follows the processor only while the user is not
    // entering a name.
    if (! userIsEnteringName())
    {
        shownName = processor->getPresetName();
        presetBox.setText (shownName, juce::dontSendNotification);
    }

    if (saveButton.getToggleState())
        saveButton.setToggleState (false, juce::dontSendNotification);
}

void PresetComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetBox)
        return;

    showMessage ({});

    // The index is stored before the flag is raised, so the audio thread that sees
    // the flag also sees the index. A typed name matches no item and gives -1. What
    // the load changes becomes one step of the edit history.
    processor->getEditHistory().expectBlockChange();
    processor->presetToLoad.store (presetBox.getSelectedId() - 1);
    processor->presetLoadPending.store (true);
    shownName = presetBox.getText();
    processor->setPresetName (shownName);
}

bool PresetComponent::userIsEnteringName() const
{
    for (auto* child : presetBox.getChildren())
        if (auto* text = dynamic_cast<juce::Label*> (child);
            text != nullptr && text->isBeingEdited())
            return true;

    return presetBox.getText() != shownName;
}

void PresetComponent::showMessage (const juce::String& text)
{
    messageLabel.setText (text, juce::dontSendNotification);
    messageLabel.setVisible (text.isNotEmpty());
}

void PresetComponent::buttonClicked (juce::Button* button)
{
    showMessage ({});

    if (button == &saveButton)
    {
        const auto saved =
            saveButton.getToggleState() ? processor->savePreset() : juce::Result::ok();

        if (saved.failed())
            showMessage ("Not saved: " + saved.getErrorMessage());
    }
    else if (button == &revealButton)
    {
        processor->revealPresetFolder();
    }
}

} // namespace veltrane
