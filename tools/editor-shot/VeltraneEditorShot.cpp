// Renders the editor offscreen to two PNG files: the factory defaults at the default
// size 1000 x 500, and a changed state with the longest texts at the smallest size
// 800 x 400. With --icon it draws the maker's logo as the application icon instead;
// with --menus it draws the right-click menus into a folder: the note values of the
// Time knob at a host tempo of 90 BPM and without a host tempo, and the background's
// menu after one change, each laid out as JUCE lays out a menu and drawn by the look.
//
//     veltrane-editor-shot DEFAULT.png CHANGED.png
//     veltrane-editor-shot --icon SIZE ICON.png
//     veltrane-editor-shot --menus FOLDER

#include "editor/VeltraneAudioProcessorEditor.h"
#include "look/TarnwellLogo.h"
#include "look/VeltraneLook.h"
#include "persistence/Preferences.h"
#include "plugin/VeltraneAudioProcessor.h"
#include "tools/common/PrivateHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace veltrane;

// Runs every panel's poll by hand, twice, as the message loop would within 100 ms
// (the second tick shows what follows the first, such as the Boost knob).
void pollPanels (juce::Component& root)
{
    for (int tick = 0; tick < 2; ++tick)
        for (auto* child : root.getChildren())
            if (auto* timer = dynamic_cast<juce::Timer*> (child))
                timer->timerCallback();
}

void setNonDefaultState (VeltraneAudioProcessor& processor)
{
    // The last value set names the last parameter shown at the top of the middle column.
    const std::pair<int, float> values[] {
        { Param::Delay1Time, 0.55f },
        { Param::Delay1Feedback, 0.72f },
        { Param::Delay1TimeMod, 0.35f },
        { Param::Delay1TimeModSource, 2.0f / 6.0f },
        { Param::Delay2Time, 0.4f },
        { Param::Delay2FeedbackMod, 0.6f },
        { Param::Delay2Gain, 0.62f },
        { Param::MixMode, 1.0f },
        { Param::DryWet, 0.45f },
        { Param::Waveshaper, 2.0f / 3.0f },
        { Param::WaveshaperAmount, 0.3f },
        { Param::Envelope1Attack, 0.8f },
        { Param::Envelope2Sensitivity, 0.2f },
        { Param::LFO1Sync, 1.0f },
        { Param::LFO1SyncedRate, 17.0f / 17.0f },
        { Param::LFO2Wave, 1.0f },
        { Param::LFO2Rate, 0.5f },
        { Param::Delay2FeedbackModSource, 4.0f / 6.0f },
    };

    for (const auto& [index, value] : values)
        processor.setParameter (index, value);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

bool writeShot (VeltraneAudioProcessor& processor, const juce::File& file)
{
    VeltraneAudioProcessorEditor editor (processor);
    pollPanels (editor);
    return writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), file);
}

// A menu as JUCE's menu window draws it: one column of items at their ideal sizes (a
// heading half as tall again and a quarter wider), inside the look's border.
juce::Image drawMenu (const juce::PopupMenu& menu, juce::LookAndFeel& look)
{
    const juce::PopupMenu::Options options;
    const auto border = look.getPopupMenuBorderSizeWithOptions (options);
    std::vector<std::pair<const juce::PopupMenu::Item*, juce::Point<int>>> rows;
    int width = 0, height = 2 * border;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 80, h = 16;
        const auto measured = item.shortcutKeyDescription.isEmpty()
                                  ? item.text
                                  : item.text + "   " + item.shortcutKeyDescription;
        look.getIdealPopupMenuItemSizeWithOptions (
            measured, item.isSeparator, item.isSectionHeader ? -1 : options.getStandardItemHeight(),
            w, h, options);
        if (item.isSectionHeader)
            w += w / 4, h += h / 2;
        rows.push_back ({ &item, { w, h } });
        width = juce::jmax (width, w + 2 * border);
        height += h;
    }

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    look.drawPopupMenuBackgroundWithOptions (g, width, height, options);

    auto y = border;
    for (const auto& [item, size] : rows)
    {
        const juce::Rectangle<int> area (0, y, width, size.y);
        if (item->isSectionHeader)
            look.drawPopupMenuSectionHeaderWithOptions (g, area.reduced (border, 0), item->text,
                                                        options);
        else
            look.drawPopupMenuItemWithOptions (g, area, false, *item, options);
        y += size.y;
    }
    return image;
}

// The host's play head at a fixed tempo.
struct FixedTempo final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (90.0);
        return position;
    }
};

bool writeMenus (const juce::File& folder)
{
    if (! folder.createDirectory())
        return false;

    auto timeMenu = [] (VeltraneAudioProcessor& processor) {
        VeltraneAudioProcessorEditor editor (processor);
        pollPanels (editor);
        for (auto* child : editor.getChildren())
            if (auto* delay = dynamic_cast<DelayComponent*> (child))
                return drawMenu (delay->createNoteValueMenu(), editor.getLookAndFeel());
        return juce::Image();
    };

    VeltraneAudioProcessor withoutTempo;
    VeltraneAudioProcessor withTempo;
    FixedTempo tempo;
    withTempo.setPlayHead (&tempo);
    withTempo.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    withTempo.processBlock (block, midi);
    withTempo.setParameter (
        Param::Delay1Time,
        withTempo.getParameterRecord (Param::Delay1Time).physicalToNormalised (500.0f));

    VeltraneAudioProcessorEditor editor (withoutTempo);
    withoutTempo.setParameterFromControl (Param::Delay1Feedback, 0.5f, true); // one step to undo
    const auto background = drawMenu (editor.createBackgroundMenu(), editor.getLookAndFeel());

    const auto withTempoMenu = timeMenu (withTempo);
    const auto withoutTempoMenu = timeMenu (withoutTempo);
    return withTempoMenu.isValid() && withoutTempoMenu.isValid()
           && writePng (withTempoMenu, folder.getChildFile ("note-values-90-bpm.png"))
           && writePng (withoutTempoMenu, folder.getChildFile ("note-values-no-tempo.png"))
           && writePng (background, folder.getChildFile ("background-menu.png"));
}

// The logo on the editor's ground, square, for the application's icon.
bool writeIcon (int size, const juce::File& file)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (Palette::ground));
        g.fillRoundedRectangle (image.getBounds().toFloat(), (float) size * 0.125f);
        TarnwellLogo logo;
        logo.setSize (size, size);
        logo.paintEntireComponent (g, false);
    }

    return writePng (image, file);
}
} // namespace

int main (int argc, char** argv)
{
    const auto iconMode = argc == 4 && juce::String (argv[1]) == "--icon";
    const auto menuMode = juce::String (argv[argc > 1 ? 1 : 0]) == "--menus";

    if (argc != 3 && ! iconMode)
    {
        std::cerr << "usage: veltrane-editor-shot DEFAULT.png CHANGED.png\n"
                     "       veltrane-editor-shot --icon SIZE ICON.png\n"
                     "       veltrane-editor-shot --menus FOLDER\n";
        return 2;
    }

    const veltrane::tools::PrivateHome privateHome;
    const juce::ScopedJuceInitialiser_GUI juce;

    if (menuMode)
    {
        if (writeMenus (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])))
            return 0;

        std::cerr << "veltrane-editor-shot: cannot write the menus\n";
        return 1;
    }

    if (iconMode)
    {
        const auto size = juce::String (argv[2]).getIntValue();
        if (size >= 16 && size <= 1024
            && writeIcon (size, juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])))
            return 0;

        std::cerr << "veltrane-editor-shot: cannot write the icon\n";
        return 1;
    }
    const auto defaultFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto changedFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    VeltraneAudioProcessor defaults;
    defaults.setLastEditorSize (defaultEditorWidth, defaultEditorHeight);

    VeltraneAudioProcessor changed;
    changed.setLastEditorSize (800.0f, 400.0f);
    setNonDefaultState (changed);

    if (! writeShot (defaults, defaultFile) || ! writeShot (changed, changedFile))
    {
        std::cerr << "veltrane-editor-shot: cannot write the pictures\n";
        return 1;
    }

    return 0;
}
