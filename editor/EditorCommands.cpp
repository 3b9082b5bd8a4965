/*
 * Ties the editor's controls to the processor's edit history. The constructor collects every
 * slider under the editor at that moment and listens to its drags. It also listens to mouse events
 * on the editor and all its children, and starts a 50 ms timer that calls settle. Each drag start
 * opens a history step and each drag end closes one; a counter lets the destructor close any step
 * still open. keyPressed maps two key combinations to undo and redo, and a right-click on a
 * background component opens a menu of undo, redo and A/B compare actions.
 */
#include "EditorCommands.h"

#include "../plugin/VeltraneAudioProcessor.h"

namespace veltrane
{

namespace
{
    // commandModifier is Cmd on macOS and Ctrl elsewhere.
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    // KeyPress equality includes the modifiers, so Cmd+Z never matches this and Cmd+Shift+Z never
    // matches undoKey.
    const juce::KeyPress redoKey (
        'z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    // Searches depth-first through every descendant, including a slider's own children. Only
    // sliders that exist when this runs are found.
    void findSliders (juce::Component& root,
                      juce::Array<juce::Component::SafePointer<juce::Slider>>& found)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                found.add (slider);
            findSliders (*child, found);
        }
    }

    // Knobs, switches, the preset box with its text and the resize corner have mouse
    // actions of their own.
    bool isBackground (juce::Component& c)
    {
        // Any component inside a ComboBox is excluded as well, such as the box's text label.
        return dynamic_cast<juce::Slider*> (&c) == nullptr
               && dynamic_cast<juce::Button*> (&c) == nullptr
               && dynamic_cast<juce::ComboBox*> (&c) == nullptr
               && c.findParentComponentOfClass<juce::ComboBox>() == nullptr
               && dynamic_cast<juce::ResizableCornerComponent*> (&c) == nullptr;
    }
} // namespace

EditorCommands::EditorCommands (VeltraneAudioProcessor& owner, juce::Component& editorToServe)
    : processor (owner),
      editor (editorToServe)
{
    findSliders (editor, sliders);
    for (auto& slider : sliders)
        slider->addListener (this);

    // The true flag also delivers events from every child component, so mouseDown sees clicks
    // anywhere in the editor.
    editor.addMouseListener (this, true);
    startTimer (50);
}

EditorCommands::~EditorCommands()
{
    stopTimer();
    editor.removeMouseListener (this);

    // Each SafePointer becomes null once its slider is deleted, so sliders destroyed first are
    // skipped.
    for (auto& slider : sliders)
        if (slider != nullptr)
            slider->removeListener (this);

    // A drag cut short by closing the window still ends its step.
    for (; openDrags > 0; --openDrags)
        processor.getEditHistory().endStep();
}

void EditorCommands::sliderDragStarted (juce::Slider*)
{
    ++openDrags;
    processor.getEditHistory().beginStep();
}

void EditorCommands::sliderDragEnded (juce::Slider*)
{
    // An end with no counted start is ignored, so endStep calls never outnumber beginStep calls.
    if (openDrags == 0)
        return;

    --openDrags;
    processor.getEditHistory().endStep();
}

void EditorCommands::timerCallback() { processor.getEditHistory().settle(); }

// Returns false for any other key, so the caller can pass that key on.
bool EditorCommands::keyPressed (const juce::KeyPress& key)
{
    auto& history = processor.getEditHistory();

    if (key == undoKey)
        history.undo();
    else if (key == redoKey)
        history.redo();
    else
        return false;

    return true;
}

juce::PopupMenu EditorCommands::createBackgroundMenu()
{
    using Setting = EditHistory::Setting;
    auto& history = processor.getEditHistory();
    // Copied into each item's action, this becomes null once the editor is deleted, and the pick
    // then does nothing.
    const juce::Component::SafePointer<juce::Component> alive (&editor);
    juce::PopupMenu menu;

    // Picks run after the menu has closed, perhaps after the window too.
    auto add = [&] (const juce::String& text, bool enabled, bool ticked,
                    std::function<void (EditHistory&)> action, const juce::KeyPress& key = {}) {
        juce::PopupMenu::Item item (text);
        item.isEnabled = enabled;
        item.isTicked = ticked;
        // Only Undo and Redo pass a key. The default KeyPress is invalid, so every other item
        // shows no shortcut.
        item.shortcutKeyDescription =
            key.isValid() ? key.getTextDescriptionWithIcons() : juce::String();
        item.action = [alive, &history, action] {
            if (alive != nullptr)
                action (history);
        };
        menu.addItem (std::move (item));
    };

    // clang-format off
    add ("Undo", history.canUndo(), false, [] (EditHistory& h) { h.undo(); }, undoKey);
    add ("Redo", history.canRedo(), false, [] (EditHistory& h) { h.redo(); }, redoKey);
    menu.addSeparator();
    menu.addSectionHeader ("Compare");
    const auto shown = history.getShownSetting();
    add ("Setting A",   true, shown == Setting::a, [] (EditHistory& h) { h.showSetting (Setting::a); });
    add ("Setting B",   true, shown == Setting::b, [] (EditHistory& h) { h.showSetting (Setting::b); });
    // The argument is the source: "Copy A to B" passes Setting::a.
    add ("Copy A to B", true, false,               [] (EditHistory& h) { h.copySetting (Setting::a); });
    add ("Copy B to A", true, false,               [] (EditHistory& h) { h.copySetting (Setting::b); });
    // clang-format on
    return menu;
}

void EditorCommands::mouseDown (const juce::MouseEvent& e)
{
    // Only popup-menu clicks that land on a background component open the menu.
    if (! e.mods.isPopupMenu() || e.originalComponent == nullptr
        || ! isBackground (*e.originalComponent))
        return;

    auto menu = createBackgroundMenu();
    menu.setLookAndFeel (&editor.getLookAndFeel());
    // With no target component, the menu is not anchored to any component.
    menu.showMenuAsync (juce::PopupMenu::Options());
}

} // namespace veltrane
