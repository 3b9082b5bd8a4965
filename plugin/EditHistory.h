#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

namespace veltrane
{

class VeltraneAudioProcessor;

// Undo and redo of what the user does in the editor, and A/B compare: two settings of
// every parameter, the one shown being the parameters themselves (so the host's state
// is always the shown one) and the other kept here, in memory only. The processor owns
// it, so closing the editor keeps it; a restored host state empties the steps. Message
// thread only.
//
// A step is a change from one set of values to another: what the editor's controls set
// between the outermost beginStep and endStep (a slider drag), a single change from the
// editor outside them, a preset pick, Randomize, an A/B switch or copy. Host automation,
// MIDI controllers and program changes never make one. Undoing a step sets back only the
// parameters that the step changed, each as one gesture the host hears; the Randomize
// switch itself is never recorded or restored, so no undo or switch rolls the dice.
//
// A preset pick and Randomize take effect in the audio thread at its next block. The
// editor calls expectBlockChange before it raises the request; the values of that moment
// are kept, and the step is recorded at the first settle after the processor has counted
// a request served (the editor settles every 50 ms, and every operation here settles
// first, so steps keep their order). Changes the history makes or records meanwhile are
// carried into the kept values, so the step holds only what the block changed.
class EditHistory
{
public:
    using Values = std::array<float, Param::count>;
    enum class Setting
    {
        a,
        b
    };

    explicit EditHistory (VeltraneAudioProcessor&);

    void beginStep();
    void endStep();
    // setParameterFromControl from the editor, around setting index to newValue. Randomize
    // switched on expects a block change; switched off before a block served it, the
    // step it expected is dropped.
    void beforeEditorChange (int index, float newValue);
    void afterEditorChange() { endStep(); }

    void expectBlockChange();
    void settle();

    bool canUndo();
    bool canRedo();
    void undo();
    void redo();

    Setting getShownSetting();
    // Sets the parameters to the other setting and keeps the shown one.
    void showSetting (Setting);
    // Copies one setting onto the other: into the kept one, or onto the parameters.
    void copySetting (Setting from);

    static constexpr size_t maxSteps = 100;

private:
    struct Compare
    {
        std::optional<Values>
            kept; // nothing until first used: the other setting starts as a copy of the shown one
        Setting shown = Setting::a;
        bool operator== (const Compare& other) const
        {
            return kept == other.kept && shown == other.shown;
        }
    };

    struct Step
    {
        Values before, after;
        Compare compareBefore, compareAfter;
    };

    struct ExpectedChange
    {
        Values before;
        juce::uint32 servedAt; // the processor's count of served requests when it was asked
        bool onlyRandomize;
    };

    Values current() const;
    void set (int index, float value);
    void setAll (const Values& values);
    void forgetIfStateRestored();
    void expect (bool randomize);
    void record (const Values& before, const Values& after, const Compare& compareBefore);
    void apply (const Step& step, bool forward);
    // Applies the last step of from (backwards for an undo) and moves it onto to.
    void moveLastStep (std::vector<Step>& from, std::vector<Step>& to, bool forward);
    void carryIntoExpected (int index, float value);

    VeltraneAudioProcessor& processor;
    std::vector<Step> undoSteps, redoSteps;
    std::optional<ExpectedChange> expected;
    Compare compare;
    Values stepBefore {};
    std::array<bool, Param::count> touched {};
    int depth = 0;
    juce::uint32 seenRestores = 0;
};

} // namespace veltrane
