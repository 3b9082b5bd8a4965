// The editor as the user and the host drive it: layout, sizes, captions, every knob, switch and
// box.

#include "editor/VeltraneAudioProcessorEditor.h"
#include "persistence/StateChunk.h"
#include "plugin/VeltraneAudioProcessor.h"
#include "support/HostLog.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrane;
using tests::HostLog;

namespace
{
// Calls fn on every component below root, depth first.
void visit (juce::Component& root, const std::function<void (juce::Component&)>& fn)
{
    for (auto* child : root.getChildren())
    {
        fn (*child);
        visit (*child, fn);
    }
}

// The first component of type T below root (depth first), with the given name unless empty.
template <typename T = juce::Component>
T& find (juce::Component& root, const juce::String& name = {})
{
    T* found = nullptr;
    visit (root, [&] (juce::Component& c) {
        if (auto* match = dynamic_cast<T*> (&c);
            found == nullptr && match != nullptr && (name.isEmpty() || c.getName() == name))
            found = match;
    });
    return found != nullptr ? *found
                            : throw std::runtime_error (("no component " + name).toStdString());
}

// One 50 ms poll of every panel, as the message loop runs it.
void tick (juce::Component& root)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&root))
        timer->timerCallback();
    for (auto* child : root.getChildren())
        tick (*child);
}

juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> down,
                          int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, {},
                             juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, now, down,
                             now, clicks, pos != down);
}

// A click as the mouse makes it: the listeners have heard it when this returns.
void click (juce::Component& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (mouseAt (button, centre, centre));
    button.mouseUp (mouseAt (button, centre, centre));
}

// A processor in a home of its own and its open editor, polled once.
struct OpenEditor
{
    explicit OpenEditor (float width = 1000.0f, float height = 500.0f)
    {
        processor.setLastEditorSize (width, height);
        editor = std::make_unique<VeltraneAudioProcessorEditor> (processor);
        tick (*editor);
    }
    template <typename T = juce::Component>
    T& in (const juce::String& panel, const juce::String& name)
    {
        return find<T> (find (*editor, panel), name);
    }
    // The global panel's display of the last change: name and value text.
    juce::String lastChange()
    {
        return in<juce::Label> ("Global Panel", "Last Parameter Name").getText() + " "
               + in<juce::Label> ("Global Panel", "Last Parameter Value").getText();
    }
    const tools::PrivateHome home;
    VeltraneAudioProcessor processor;
    std::unique_ptr<VeltraneAudioProcessorEditor> editor;
};
// Every control of every panel and the identifier of the parameter its panel and caption name.
const struct Control
{
    const char* panel;
    const char* name;
    const char* identifier;
} controls[] {
    // clang-format off
    { "Delay 1", "Time Slider", "Delay1Time" },
    { "Delay 1", "Feedback Slider", "Delay1Feedback" },
    { "Delay 1", "TimeMod Slider", "Delay1TimeMod" },
    { "Delay 1", "TimeModSrc Slider", "Delay1TimeModSource" },
    { "Delay 1", "FeedbackMod Slider", "Delay1FeedbackMod" },
    { "Delay 1", "FeedbackModSrc Slider", "Delay1FeedbackModSource" },
    { "Delay 1", "Gain Slider", "Delay1Gain" },
    { "Delay 2", "Time Slider", "Delay2Time" },
    { "Delay 2", "Feedback Slider", "Delay2Feedback" },
    { "Delay 2", "TimeMod Slider", "Delay2TimeMod" },
    { "Delay 2", "TimeModSrc Slider", "Delay2TimeModSource" },
    { "Delay 2", "FeedbackMod Slider", "Delay2FeedbackMod" },
    { "Delay 2", "FeedbackModSrc Slider", "Delay2FeedbackModSource" },
    { "Delay 2", "Gain Slider", "Delay2Gain" },
    { "Global Panel", "Mix Mode Slider", "MixMode" },
    { "Global Panel", "Dry Wet Slider", "DryWet" },
    { "Global Panel", "Random Button", "Randomize" },
    { "Global Panel", "Waveshaper Slider", "Waveshaper" },
    { "Global Panel", "Boost Slider", "WaveshaperAmount" },
    { "Envelope1 Component", "Attack Slider", "Envelope1Attack" },
    { "Envelope1 Component", "Release Slider", "Envelope1Release" },
    { "Envelope1 Component", "Sensitivity Slider", "Envelope1Sensitivity" },
    { "Envelope2 Component", "Attack Slider", "Envelope2Attack" },
    { "Envelope2 Component", "Release Slider", "Envelope2Release" },
    { "Envelope2 Component", "Sensitivity Slider", "Envelope2Sensitivity" },
    { "Lfo1 Component", "Wave Slider", "LFO1Wave" },
    { "Lfo1 Component", "Rate Slider", "LFO1Rate" },
    { "Lfo1 Component", "Sync Button", "LFO1Sync" },
    { "Lfo1 Component", "Synced Rate Slider", "LFO1SyncedRate" },
    { "Lfo2 Component", "Wave Slider", "LFO2Wave" },
    { "Lfo2 Component", "Rate Slider", "LFO2Rate" },
    { "Lfo2 Component", "Sync Button", "LFO2Sync" },
    { "Lfo2 Component", "Synced Rate Slider", "LFO2SyncedRate" },
    // clang-format on
};
int parameterNamed (const char* identifier)
{
    for (int i = 0; i < Param::count; ++i)
        if (juce::String (parameterTable[(size_t) i].identifier) == identifier)
            return i;
    throw std::runtime_error (std::string ("no parameter ") + identifier);
}
// A control's whole range: the choice list's last entry, or 1 for a continuous parameter.
int stepsOf (int index)
{
    const auto* choices = parameterTable[(size_t) index].choices;
    return choices != nullptr ? choices->size - 1 : 1;
}
EditHistory::Values valuesOf (VeltraneAudioProcessor& p)
{
    EditHistory::Values v;
    for (int i = 0; i < Param::count; ++i)
        v[(size_t) i] = p.getParameter (i);
    return v;
}
juce::String gesture (int index, double value)
{
    return "begin " + juce::String (index) + "|set " + juce::String (index) + " "
           + juce::String (value, 4) + "|end " + juce::String (index);
}
} // namespace

// Opened at the default size, then resized through zero (a damaged preferences file) to the
// smallest.
TEST (EditorLayout, ChildrenAndCaptionFontsFollowTheSizeEvenAfterAZeroSize)
{
    // Bottom to top: background, resize corner (unnamed), the panels in member order (MIDI
    // unnamed).
    const struct
    {
        const char* name;
        juce::Rectangle<int> at1000, at800;
    } children[] {
        { "Veltrane Background", { 0, 0, 1000, 500 }, { 0, 0, 800, 400 } },
        { "", { 980, 480, 20, 20 }, { 784, 384, 16, 16 } },
        { "Delay 1", { 0, 50, 400, 200 }, { 0, 40, 320, 160 } },
        { "Delay 2", { 600, 50, 400, 200 }, { 480, 40, 320, 160 } },
        { "Envelope1 Component", { 0, 350, 200, 100 }, { 0, 280, 160, 80 } },
        { "Envelope2 Component", { 200, 350, 200, 100 }, { 160, 280, 160, 80 } },
        { "Lfo1 Component", { 600, 350, 200, 100 }, { 480, 280, 160, 80 } },
        { "Lfo2 Component", { 800, 350, 200, 100 }, { 640, 280, 160, 80 } },
        { "Global Panel", { 400, 50, 200, 450 }, { 320, 40, 160, 360 } },
        { "", { 0, 460, 400, 30 }, { 0, 368, 320, 24 } },
        { "Preset Component", { 600, 250, 400, 100 }, { 480, 200, 320, 80 } },
    };
    // Captions in their panels (the panel's size times the design's fractions, rounded) and their
    // font heights, which follow the editor's height.
    const struct
    {
        const char* panel;
        const char* name;
        float font;
        juce::Rectangle<int> at1000, at800;
    } captions[] {
        // clang-format off
        { "Delay 2",             "Time Label",          12.0f,                   { 20, 62, 100, 12 },  { 16, 50, 80, 10 } },
        { "Envelope1 Component", "Attack Label",        10.5f,                   { 10, 78, 60, 12 },   { 8, 62, 48, 10 } },
        { "Lfo2 Component",      "Sync Label",          10.5f,                   { 70, 78, 60, 12 },   { 56, 62, 48, 10 } },
        { "Global Panel",        "Boost Label",         12.4f * 450.0f / 540.0f, { 100, 360, 80, 18 }, { 80, 288, 64, 15 } },
        { "Global Panel",        "Last Parameter Name", 12.5f,                   { 20, 22, 160, 27 },  { 16, 18, 128, 21 } }, // 22.5 rounds to even
        { "",                    "Clear Label",         9.0f,                    { 300, 3, 60, 24 },   { 240, 2, 48, 19 } },
        // clang-format on
    };
    OpenEditor open;
    ASSERT_EQ (open.editor->getNumChildComponents(), (int) std::size (children));
    for (const auto smallest : { false, true })
    {
        if (smallest)
        {
            open.editor->setSize (0, 0);
            open.editor->setSize (800, 400);
        }
        for (int i = 0; i < (int) std::size (children); ++i)
        {
            const auto* child = open.editor->getChildComponent (i);
            EXPECT_EQ (child->getName(), children[i].name) << i;
            EXPECT_EQ (child->getBounds(), smallest ? children[i].at800 : children[i].at1000)
                << children[i].name;
        }
        EXPECT_EQ (find<juce::TextButton> (*open.editor, "Learn button").getBounds().getHeight(),
                   smallest ? 10 : 12);
        for (const auto& caption : captions)
        {
            const auto& label = find<juce::Label> (
                *caption.panel ? find (*open.editor, caption.panel) : *open.editor, caption.name);
            EXPECT_EQ (label.getBounds(), smallest ? caption.at800 : caption.at1000)
                << caption.name;
            EXPECT_NEAR (label.getFont().getHeight(), caption.font * (smallest ? 0.8f : 1.0f),
                         1e-3f)
                << caption.name;
        }
    }
}

// A stored size is taken unless no window could have it; the corner keeps 2:1 and 800 to 2000 wide.
TEST (EditorLayout, StoredSizeCornerLimitsAndTheNextEditorOpensAtTheLastSize)
{
    const struct
    {
        float storedWidth, storedHeight;
        int width, height, dx, dy, draggedWidth, draggedHeight;
    } cases[] { { 1000.0f, 500.0f, 1000, 500, 200, 100, 1200, 600 },
                { 1000.0f, 500.0f, 1000, 500, 300, 0, 1300, 650 },
                { 1234.9f, 617.7f, 1234, 617, 5000, 5000, 2000, 1000 },
                { 3000.0f, 300.0f, 3000, 300, -500, -500, 800, 400 },
                { 0.0f, 0.0f, 1000, 500, 400, 200, 1400, 700 },
                { -20.0f, 400.0f, 1000, 500, -500, -500, 800, 400 },
                { std::numeric_limits<float>::quiet_NaN(), 500.0f, 1000, 500, 200, 100, 1200, 600 },
                { 1.0e12f, 5.0e11f, 1000, 500, 5000, 5000, 2000, 1000 } };
    for (const auto& c : cases)
    {
        OpenEditor open (c.storedWidth, c.storedHeight);
        EXPECT_EQ (open.editor->getBounds(), juce::Rectangle<int> (c.width, c.height))
            << c.storedWidth;
        juce::Component& corner = find<juce::ResizableCornerComponent> (
            *open.editor); // its mouse handlers are public there
        const juce::Point<float> start (5.0f, 5.0f), end (5.0f + (float) c.dx, 5.0f + (float) c.dy);
        corner.mouseDown (mouseAt (corner, start, start));
        corner.mouseDrag (mouseAt (corner, end, start));
        corner.mouseUp (mouseAt (corner, end, start));
        EXPECT_EQ (open.editor->getBounds(), juce::Rectangle<int> (c.draggedWidth, c.draggedHeight))
            << c.storedWidth;
        open.editor.reset();
        EXPECT_EQ (VeltraneAudioProcessorEditor (open.processor).getBounds(),
                   juce::Rectangle<int> (c.draggedWidth, c.draggedHeight))
            << c.storedWidth;
    }
}

// Every text a label can show (names, choices, range ends, presets, captions) in every label.
TEST (CaptionFit, EveryTextShowsWholeAndOnlyTextsThatDoNotFitShrink)
{
    for (const auto size :
         { juce::Point<float> (1000.0f, 500.0f), juce::Point<float> (800.0f, 400.0f) })
    {
        OpenEditor open (size.x, size.y);
        juce::Array<juce::Label*> labels;
        visit (*open.editor, [&] (juce::Component& c) {
            if (auto* label = dynamic_cast<juce::Label*> (&c))
                labels.add (label);
        });
        juce::StringArray texts (open.processor.getPresetNames());
        for (auto* label : labels)
            texts.add (label->getText());
        for (int i = 0; i < Param::count; ++i)
        {
            const auto last = stepsOf (i);
            texts.add (open.processor.getParameterName (i));
            for (int k = 0; k <= last; ++k)
            {
                open.processor.setParameter (i, (float) k / (float) last);
                texts.add (open.processor.getParameterText (i));
            }
        }
        ASSERT_GE (labels.size(), 40); // the captions and the preset box's text

        auto& look = static_cast<juce::LookAndFeel_V2&> (open.editor->getLookAndFeel());
        for (auto* label : labels)
        {
            const auto design = label->getFont();
            const auto area =
                look.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds()).toFloat();
            for (const auto& text : texts)
            {
                label->setText (text, juce::dontSendNotification);
                const auto font = look.getLabelFont (*label);
                const auto width = font.getStringWidthFloat (text.trim());
                const auto where = label->getName() + " at " + juce::String (size.x) + ": " + text;
                EXPECT_LE (width, area.getWidth() + 0.01f)
                    << where; // whole: no ellipsis, not squashed either
                if (design.getStringWidthFloat (text.trim()) <= area.getWidth())
                    EXPECT_EQ (font.getHeight(), design.getHeight()) << where;
                else
                    EXPECT_GE (width, 0.99f * area.getWidth())
                        << where; // no smaller than it must be
            }
        }
    }
}

// Step 2 of a choice knob gives 2 / steps, which tells every step count apart; a continuous knob
// moves by steps of 0.001. Two parameters sharing a range and default differ only here.
TEST (ControlPanels, EveryControlMovesExactlyTheParameterItsPanelAndCaptionNameAsOneGesture)
{
    OpenEditor open;
    for (const auto& control : controls)
    {
        const auto index = parameterNamed (control.identifier);
        const auto steps = stepsOf (index);
        auto expected = valuesOf (open.processor);
        auto& component = open.in (control.panel, control.name);
        HostLog host (open.processor);
        if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        {
            slider->setValue (steps > 1 ? 2.0 : 0.2504, juce::sendNotificationSync);
            expected[(size_t) index] = steps > 1 ? 2.0f / (float) steps : 0.25f;
        }
        else
        {
            click (component);
            expected[(size_t) index] = 1.0f - expected[(size_t) index];
        }
        const auto after = valuesOf (open.processor);
        for (int i = 0; i < Param::count; ++i)
            EXPECT_EQ (after[(size_t) i], expected[(size_t) i])
                << control.panel << " " << control.name << ": "
                << parameterTable[(size_t) i].identifier;
        EXPECT_EQ (host.calls.joinIntoString ("|"), gesture (index, expected[(size_t) index]))
            << control.name;
    }
}

// A host change shows at the next poll, rounded to the knob's step, and goes back nowhere; a double
// click gives the host the parameter's exact default, such as 0.243987 for 120 ms.
TEST (ControlPanels, KnobsFollowTheHostAtTheNextPollAndDoubleClickGivesTheExactDefault)
{
    OpenEditor open;
    for (const auto& control : controls)
    {
        auto* slider = dynamic_cast<juce::Slider*> (&open.in (control.panel, control.name));
        if (slider == nullptr)
            continue;
        const auto index = parameterNamed (control.identifier);
        const auto steps = stepsOf (index);
        const auto defaultValue = open.processor.getParameterRecord (index).defaultValue;
        EXPECT_NEAR (slider->getValue(), defaultValue * (float) steps, 0.0005) << control.name;
        HostLog host (open.processor);
        open.processor.setParameter (index, 0.59f);
        tick (*open.editor);
        EXPECT_NEAR (slider->getValue(), steps > 1 ? std::round (0.59 * steps) : 0.59, 1e-9)
            << control.name;
        EXPECT_TRUE (host.calls.isEmpty()) << control.name;
        const auto centre = slider->getLocalBounds().getCentre().toFloat();
        slider->mouseDoubleClick (mouseAt (*slider, centre, centre, 2));
        EXPECT_EQ (open.processor.getParameter (index), defaultValue) << control.name;
        EXPECT_EQ (host.calls.joinIntoString ("|"), gesture (index, defaultValue)) << control.name;
    }
}

// The free rate knob while Sync is off, the tempo division while it is on; a host's value shows
// Sync on only where the engine reads it on (1.0, not 0.7).
TEST (Switches, SyncShowsOneRateKnobAndFollowsTheHostAsTheEngineReadsIt)
{
    OpenEditor open;
    auto& sync = open.in<juce::TextButton> ("Lfo1 Component", "Sync Button");
    auto expectSynced = [&] (bool on) {
        EXPECT_EQ (sync.getToggleState(), on);
        for (auto [name, showsWhenOn] : { std::pair ("Rate Slider", false),
                                          { "Rate Label", false },
                                          { "Synced Rate Slider", true },
                                          { "Synced Rate Label", true } })
            EXPECT_EQ (open.in ("Lfo1 Component", name).isVisible(), on == showsWhenOn)
                << name << " with sync " << on;
    };
    expectSynced (false);
    click (sync);
    expectSynced (true);
    for (auto [value, on] : { std::pair (0.7f, false), { 1.0f, true } })
    {
        open.processor.setParameter (Param::LFO1Sync, value);
        tick (*open.editor);
        expectSynced (on);
    }
}

// Boost shows for "Hard Clipper" and "Dirt" only, a poll after the waveshaper knob follows.
TEST (Switches, BoostShowsAPollAfterTheWaveshaperForTheCurvesThatUseIt)
{
    OpenEditor open;
    auto& boost = open.in ("Global Panel", "Boost Slider");
    for (auto [step, visible] : { std::pair (3, true), { 1, false }, { 2, true }, { 0, false } })
    {
        open.processor.setParameter (Param::Waveshaper, (float) step / 3.0f);
        tick (*open.editor);
        EXPECT_EQ (open.in<juce::Slider> ("Global Panel", "Waveshaper Slider").getValue(), step);
        EXPECT_EQ (boost.isVisible(), ! visible) << step;
        tick (*open.editor);
        EXPECT_EQ (boost.isVisible() && open.in ("Global Panel", "Boost Label").isVisible(),
                   visible)
            << step;
    }
}

// UNLEARN and LEARN set the processor's modes; the control touched next is armed, and the
// display shows it as the last change.
TEST (Switches, LearnModesArmTheNextTouchedControlWhichShowsAsTheLastChange)
{
    OpenEditor open;
    click (find (*open.editor, "Unlearn Button"));
    EXPECT_TRUE (open.processor.midiUnlearnActive.load());
    EXPECT_FALSE (open.processor.midiLearnActive.load());
    click (find (*open.editor, "Learn button"));
    EXPECT_TRUE (open.processor.midiLearnActive.load());
    open.in<juce::Slider> ("Envelope2 Component", "Attack Slider")
        .setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (open.processor.getParameterRecord (Param::Envelope2Attack).learnArmed.load());
    tick (*open.editor);
    EXPECT_EQ (open.lastChange(), "Envelope2Attack 3.00 Ms");
}

// Random and CLEAR stay lit until an audio block has served them; then every knob shows the
// new values and no binding is left.
TEST (Switches, RandomAndClearStayLitUntilABlockServesThem)
{
    OpenEditor open;
    auto& random = open.in<juce::TextButton> ("Global Panel", "Random Button");
    auto& clear = find<juce::TextButton> (*open.editor, "Clear Button");
    open.processor.getParameterRecord (Param::MixMode).midiController = 20;
    for (auto* button : { &random, &clear, &clear })
        click (*button);
    tick (*open.editor); // no audio block yet
    EXPECT_TRUE (random.getToggleState());
    EXPECT_TRUE (clear.getToggleState());
    EXPECT_EQ (open.lastChange(), "Randomize On");
    open.processor.serveBlockStartRequests();
    tick (*open.editor);
    EXPECT_FALSE (random.getToggleState());
    EXPECT_FALSE (clear.getToggleState());
    EXPECT_EQ (open.processor.getParameterRecord (Param::MixMode).midiController.load(), -1);
    EXPECT_NEAR (open.in<juce::Slider> ("Delay 1", "Time Slider").getValue(),
                 open.processor.getParameter (Param::Delay1Time), 0.0005);
}

// A name typed while polls run survives a poll before the box's asynchronous change message, and
// loads nothing; Save lists it; item k loads preset k - 1; a name set elsewhere shows at the next
// poll. A failed save says why under the box, in no window of its own, until the next action;
// nothing shows before.
TEST (PresetPanel, TypedNamesSurviveThePollSaveListsThemAndItemKLoadsPresetKMinusOne)
{
    OpenEditor open;
    auto& box = find<juce::ComboBox> (*open.editor, "Preset Box");
    auto& message = open.in<juce::Label> ("Preset Component", "Message Label");
    EXPECT_FALSE (message.isVisible());
    box.addItem ("Init", 1); // as a list refresh fills it
    box.addItem ("Slapback", 2);
    tick (*open.editor);
    ASSERT_EQ (box.getSelectedId(), 1);
    for (auto [name, nameFromElsewhere] : { std::pair ("My Echo", ""), { "slapback", "Slapback" } })
    {
        auto& text = find<juce::Label> (box);
        text.showEditor();
        text.getCurrentTextEditor()->setText (name);
        if (*nameFromElsewhere != 0)
            open.processor.setPresetName (nameFromElsewhere); // say, a program change
        tick (*open.editor);
        EXPECT_TRUE (text.isBeingEdited());
        text.hideEditor (false); // return pressed: the box posts its change message
        tick (*open.editor);
        EXPECT_EQ (box.getText(), name);
        ((juce::AsyncUpdater&) box)
            .handleUpdateNowIfNeeded(); // ComboBox is privately an AsyncUpdater
        EXPECT_EQ (open.processor.getPresetName() + " "
                       + juce::String (open.processor.presetToLoad.load()),
                   juce::String (name) + " -1");
        tick (*open.editor);
        EXPECT_EQ (box.getText(), name);
    }
    click (open.in ("Preset Component", "Save Button"));
    tick (*open.editor);
    const auto names = open.processor.getPresetNames();
    ASSERT_TRUE (names.contains ("slapback") && names.size() >= 2);
    EXPECT_EQ (box.getItemText (names.indexOf ("slapback")) + " " + box.getText(),
               "slapback slapback");
    open.processor.setPresetName (juce::String::repeatedString ("n", 300));
    click (open.in ("Preset Component", "Save Button"));
    EXPECT_EQ (message.isVisible() ? message.getText() : "(hidden)",
               "Not saved: the name is too long");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    for (int id : { 1, 2 })
    {
        box.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_TRUE (open.processor.presetLoadPending.exchange (false));
        EXPECT_EQ (open.processor.presetToLoad.load(), id - 1);
    }
    EXPECT_FALSE (message.isVisible());
    open.processor.setPresetName (names[0]);
    tick (*open.editor);
    EXPECT_EQ (box.getSelectedId(), 1);
}

namespace
{
// A host's play head: a position with this tempo, or a position that names none.
struct PlayHead final : juce::AudioPlayHead
{
    explicit PlayHead (std::optional<double> tempo)
        : bpm (tempo)
    {
    }
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        if (bpm)
            p.setBpm (*bpm);
        return p;
    }
    std::optional<double> bpm;
};
// An item of a menu or of its submenus, by its text (the menu's own first).
const juce::PopupMenu::Item& itemOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return it.getItem();
    throw std::runtime_error (("no menu item " + text).toStdString());
}
} // namespace

// Each note value against 60000 / BPM x 4 x its share of a whole note, x 1.5 dotted, x 2/3 triplet,
// at the last tempo the host gave (LV2 hosts send it only when it changes).
TEST (NoteValues,
      EveryValueAtTheHostTempoOr120BpmBeyondTheRangeDisabledAndAPickIsOneGestureOfTheTime)
{
    PlayHead host (97.0), fast (6000.0), noTempo (std::nullopt);
    for (auto [head, bpm, heading] : { std::tuple<juce::AudioPlayHead*, double, const char*> (
                                           &host, 97.0, "Host tempo 97.00 BPM"),
                                       { &fast, 6000.0, "Host tempo 6000.00 BPM" },
                                       { &noTempo, 120.0, "No tempo from the host: 120.00 BPM" },
                                       { nullptr, 120.0, "No tempo from the host: 120.00 BPM" } })
    {
        OpenEditor open;
        juce::AudioBuffer<float> block (2, 32);
        juce::MidiBuffer midi;
        PlayHead later (std::nullopt); // a block without tempo after it: the last tempo stands
        for (auto* h : { head, (juce::AudioPlayHead*) &later })
        {
            open.processor.setPlayHead (h);
            open.processor.processBlock (block, midi);
        }
        auto& delay2 = find<DelayComponent> (*open.editor, "Delay 2");
        const auto menu = delay2.createNoteValueMenu();
        juce::PopupMenu::MenuItemIterator first (menu);
        EXPECT_TRUE (first.next() && first.getItem().isSectionHeader
                     && first.getItem().text == heading)
            << bpm;
        for (int k = 0; k < 6; ++k)
            for (auto [kind, factor] :
                 { std::pair ("", 1.0), { " dotted", 1.5 }, { " triplet", 2.0 / 3.0 } })
            {
                const auto name = "1/" + juce::String (1 << k) + kind;
                const auto ms = 60000.0 / bpm * 4.0 / (1 << k) * factor;
                const auto& item = itemOf (menu, name);
                EXPECT_EQ (item.shortcutKeyDescription, juce::String (ms, 2) + " Ms")
                    << name << " at " << bpm;
                ASSERT_EQ (item.isEnabled, ms >= 1.0 && ms <= 2000.0) << name << " at " << bpm;
                if (! item.isEnabled)
                    continue;
                HostLog log (open.processor);
                item.action();
                EXPECT_NEAR (open.processor.getPhysicalValue (Param::Delay2Time), ms, 1e-3) << name;
                EXPECT_EQ (
                    log.calls.joinIntoString ("|"),
                    gesture (Param::Delay2Time, open.processor.getParameter (Param::Delay2Time)))
                    << name;
                EXPECT_TRUE (itemOf (delay2.createNoteValueMenu(), name).isTicked) << name;
            }
    }
}

// Drags, a preset pick, Randomize and both times at once, undone by keys and the background menu of
// a reopened window and redone, come back exactly; automation and a learned controller during a
// drag stay out; a new edit after an undo leaves nothing to redo.
TEST (EditHistory, DragsPresetRandomizeAndBothTimesUndoAndRedoExactlyWithoutAutomationOrControllers)
{
    OpenEditor open;
    EXPECT_TRUE (open.editor->getWantsKeyboardFocus());
    open.processor.getParameterRecord (Param::Delay2Feedback).midiController = 20;
    std::vector<EditHistory::Values> states { valuesOf (open.processor) };
    auto drag = [&] (juce::Slider& slider, float dy, std::function<void()> meanwhile) {
        const auto c = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (mouseAt (slider, c, c));
        slider.mouseDrag (mouseAt (slider, c.translated (0.0f, dy / 2), c));
        meanwhile();
        slider.mouseDrag (mouseAt (slider, c.translated (0.0f, dy), c));
        slider.mouseUp (mouseAt (slider, c.translated (0.0f, dy), c));
        states.push_back (valuesOf (open.processor));
    };
    drag (open.in<juce::Slider> ("Delay 1", "Time Slider"), -40.0f, [&] {
        open.processor.setParameter (Param::LFO1Rate, 0.9f);
        open.processor.handleControlChange (20, 127);
    });
    states[0][Param::LFO1Rate] = 0.9f; // never undone
    states[0][Param::Delay2Feedback] = 1.0f;
    drag (open.in<juce::Slider> ("Global Panel", "Dry Wet Slider"), 30.0f, [] {});
    find<juce::ComboBox> (*open.editor, "Preset Box").setSelectedId (2, juce::sendNotificationSync);
    open.processor.serveBlockStartRequests();
    states.push_back (valuesOf (open.processor));
    click (open.in ("Global Panel", "Random Button"));
    open.processor.serveBlockStartRequests();
    states.push_back (valuesOf (open.processor));
    itemOf (*itemOf (find<DelayComponent> (*open.editor, "Delay 1").createNoteValueMenu(),
                     "Same for both delays")
                 .subMenu,
            "1/4 dotted")
        .action();
    states.push_back (valuesOf (open.processor));
    EXPECT_NEAR (open.processor.getPhysicalValue (Param::Delay2Time), 750.0, 1e-3);
    for (size_t k = 1; k < states.size(); ++k)
        ASSERT_NE (states[k], states[k - 1]) << k;

    open.editor = std::make_unique<VeltraneAudioProcessorEditor> (
        open.processor); // the history outlives the window
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0),
        redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
    auto pick = [&] (const char* text) {
        const auto menu = open.editor->createBackgroundMenu();
        const auto& item = itemOf (menu, text);
        if (item.isEnabled)
            item.action();
        return item.isEnabled;
    };
    for (auto k = states.size() - 1; k > 0; --k)
    {
        EXPECT_TRUE (k % 2 == 0 ? pick ("Undo") : open.editor->keyPressed (undoKey));
        EXPECT_EQ (valuesOf (open.processor), states[k - 1]) << k;
    }
    EXPECT_FALSE (pick ("Undo"));
    EXPECT_EQ (valuesOf (open.processor), states[0]);
    for (size_t k = 1; k < states.size(); ++k)
    {
        EXPECT_TRUE (k % 2 == 0 ? pick ("Redo") : open.editor->keyPressed (redoKey));
        EXPECT_EQ (valuesOf (open.processor), states[k]) << k;
    }
    EXPECT_FALSE (pick ("Redo"));
    EXPECT_FALSE (open.editor->keyPressed (juce::KeyPress ('z', 0, 0)));
    EXPECT_TRUE (pick ("Undo"));
    open.in<juce::Slider> ("Global Panel", "Dry Wet Slider")
        .setValue (0.1, juce::sendNotificationSync);
    EXPECT_FALSE (pick ("Redo"));
}

// B starts as a copy of A; each switch and copy reaches the host and undoes; the state is the shown
// setting.
TEST (Compare, SwitchingRestoresBothSettingsExactlyCopiesGoBothWaysAndTheStateHoldsTheShownOne)
{
    OpenEditor open;
    auto& history = open.processor.getEditHistory();
    HostLog host (open.processor);
    // Nothing to undo, redo or copy; Randomize switched off before a block; a program change: no
    // step, no change.
    history.undo();
    history.redo();
    history.endStep();
    history.copySetting (EditHistory::Setting::b);
    EXPECT_TRUE (host.calls.isEmpty());
    auto& random = open.in ("Global Panel", "Random Button");
    click (random);
    click (random);
    open.processor.requestPresetLoad (1);
    open.processor.serveBlockStartRequests();
    EXPECT_FALSE (history.canUndo());
    host.calls.clear();

    auto pick = [&] (const char* text) {
        const auto menu = open.editor->createBackgroundMenu();
        itemOf (menu, text).action();
    };
    auto& time = open.in<juce::Slider> ("Delay 1", "Time Slider");
    time.setValue (0.3, juce::sendNotificationSync);
    const auto a = valuesOf (open.processor);
    pick ("Setting B");
    EXPECT_EQ (valuesOf (open.processor), a);
    EXPECT_TRUE (itemOf (open.editor->createBackgroundMenu(), "Setting B").isTicked);
    time.setValue (0.7, juce::sendNotificationSync);
    open.in<juce::Slider> ("Global Panel", "Dry Wet Slider")
        .setValue (a[Param::DryWet] > 0.5f ? 0.2 : 0.8, juce::sendNotificationSync);
    const auto b = valuesOf (open.processor);
    host.calls.clear();
    pick ("Setting A");
    EXPECT_EQ (valuesOf (open.processor), a);
    juce::StringArray heard; // one gesture for each parameter the settings differ in
    for (int i = 0; i < Param::count; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            heard.add (gesture (i, a[(size_t) i]));
    EXPECT_EQ (host.calls.joinIntoString ("|"), heard.joinIntoString ("|"));
    EXPECT_GE (heard.size(), 1);
    pick ("Setting B");
    EXPECT_EQ (valuesOf (open.processor), b);
    pick ("Copy A to B");
    EXPECT_EQ (valuesOf (open.processor), a);
    pick ("Undo");
    EXPECT_EQ (valuesOf (open.processor), b);
    pick ("Copy B to A");
    pick ("Setting A");
    EXPECT_EQ (valuesOf (open.processor), b);
    for (auto* text : { "Undo", "Undo", "Setting A" }) // back before the copy: A is A again
        pick (text);
    EXPECT_EQ (valuesOf (open.processor), a);

    juce::MemoryBlock chunk;
    open.processor.getStateInformation (chunk);
    const auto state = readStateChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_TRUE (state.has_value());
    for (int i = 0; i < Param::count; ++i)
        EXPECT_EQ ((float) state->values[(size_t) i].value(), a[(size_t) i]) << i;
    open.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FALSE (history.canUndo() || history.canRedo());
}
