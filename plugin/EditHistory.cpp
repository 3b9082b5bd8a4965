/*
 * Steps are pairs of full value snapshots read through the processor, with the A/B compare state
 * before and after each one. beginStep snapshots at the outermost level and touched marks what the
 * editor set; endStep masks out the rest and hands the result to record. A pending block change
 * waits in expected until settle sees the processor's served-request counter move. A new
 * restored-state count clears the steps and any pending change.
 */
#include "EditHistory.h"

#include "VeltraneAudioProcessor.h"

namespace veltrane
{

EditHistory::EditHistory (VeltraneAudioProcessor& owner)
    : processor (owner)
{
}

EditHistory::Values EditHistory::current() const
{
    Values values;
    for (int i = 0; i < Param::count; ++i)
        values[(size_t) i] = processor.getParameter (i);
    return values;
}

void EditHistory::set (int index, float value)
{
    // Each write is one gesture for the host. Carrying it into expected keeps it out of a pending
    // block change's step.
    auto* parameter = processor.getParameters()[index];
    parameter->beginChangeGesture();
    processor.setParameterNotifyingHost (index, value);
    parameter->endChangeGesture();
    carryIntoExpected (index, value);
}

void EditHistory::setAll (const Values& values)
{
    // Randomize is skipped so that a switch never triggers a roll. Equal values are skipped so
    // that the host hears only real changes.
    const auto now = current();
    for (int i = 0; i < Param::count; ++i)
        if (i != Param::Randomize && values[(size_t) i] != now[(size_t) i])
            set (i, values[(size_t) i]);
}

void EditHistory::carryIntoExpected (int index, float value)
{
    if (expected.has_value())
        expected->before[(size_t) index] = value;
}

void EditHistory::forgetIfStateRestored()
{
    const auto restores = processor.getRestoredStates();
    if (restores == seenRestores)
        return;

    seenRestores = restores;
    undoSteps.clear();
    redoSteps.clear();
    expected.reset();
    // An open drag is abandoned too: its later endStep finds depth 0 and records nothing.
    depth = 0;
}

void EditHistory::beginStep()
{
    settle();
    if (depth++ > 0)
        return;

    stepBefore = current();
    touched.fill (false);
}

void EditHistory::endStep()
{
    forgetIfStateRestored();
    if (depth == 0 || --depth > 0)
        return;

    // Only what the editor set counts: automation meanwhile is no part of the step.
    auto after = current();
    for (size_t i = 0; i < after.size(); ++i)
        if (! touched[i])
            after[i] = stepBefore[i];

    record (stepBefore, after, compare);
}

void EditHistory::beforeEditorChange (int index, float newValue)
{
    beginStep();
    touched[(size_t) index] = true;

    if (index != Param::Randomize)
        return;

    if (newValue != 0.0f)
        expect (true);
    else if (expected.has_value() && expected->onlyRandomize
             && expected->servedAt == processor.getServedRequests())
        expected.reset();
}

void EditHistory::expectBlockChange() { expect (false); }

void EditHistory::expect (bool randomize)
{
    settle();
    if (expected.has_value())
        expected->onlyRandomize = expected->onlyRandomize && randomize; // one step for both
    else
        expected = ExpectedChange { current(), processor.getServedRequests(), randomize };
}

void EditHistory::settle()
{
    forgetIfStateRestored();
    // An unchanged served count means no block has taken the request yet, so the step waits.
    if (! expected.has_value() || expected->servedAt == processor.getServedRequests())
        return;

    const auto before = expected->before;
    expected.reset();
    record (before, current(), compare);
}

void EditHistory::record (const Values& before, const Values& after, const Compare& compareBefore)
{
    auto step = Step { before, after, compareBefore, compare };
    step.after[Param::Randomize] = before[Param::Randomize];

    // A step that changes neither values nor compare state is dropped and leaves redo intact, for
    // example a drag released where it started.
    if (step.after == step.before && compare == compareBefore)
        return;

    for (int i = 0; i < Param::count; ++i)
        if (step.after[(size_t) i] != step.before[(size_t) i])
            carryIntoExpected (i, step.after[(size_t) i]);

    undoSteps.push_back (std::move (step));
    // Past maxSteps the oldest step is dropped.
    if (undoSteps.size() > maxSteps)
        undoSteps.erase (undoSteps.begin());
    redoSteps.clear();
}

void EditHistory::apply (const Step& step, bool forward)
{
    const auto& target = forward ? step.after : step.before;
    // Only indices the step changed are written, so parameters moved since then by automation keep
    // their values.
    for (int i = 0; i < Param::count; ++i)
        if (step.before[(size_t) i] != step.after[(size_t) i])
            set (i, target[(size_t) i]);

    compare = forward ? step.compareAfter : step.compareBefore;
}

bool EditHistory::canUndo()
{
    settle();
    return ! undoSteps.empty();
}

bool EditHistory::canRedo()
{
    settle();
    return ! redoSteps.empty();
}

void EditHistory::undo()
{
    settle();
    moveLastStep (undoSteps, redoSteps, false);
}

void EditHistory::redo()
{
    settle();
    moveLastStep (redoSteps, undoSteps, true);
}

void EditHistory::moveLastStep (std::vector<Step>& from, std::vector<Step>& to, bool forward)
{
    // Not while a drag is open: its step is not recorded yet.
    if (from.empty() || depth > 0)
        return;

    auto step = std::move (from.back());
    from.pop_back();
    apply (step, forward);
    to.push_back (std::move (step));
}

EditHistory::Setting EditHistory::getShownSetting()
{
    settle();
    return compare.shown;
}

void EditHistory::showSetting (Setting setting)
{
    settle();
    if (setting == compare.shown || depth > 0)
        return;

    const auto before = current();
    const auto compareBefore = compare;
    // With nothing kept yet, the other setting is the current values. The first switch therefore
    // writes no parameter and records only the compare change.
    setAll (compare.kept.value_or (before));
    compare = { before, setting };
    record (before, current(), compareBefore);
}

void EditHistory::copySetting (Setting from)
{
    settle();
    if (depth > 0)
        return;

    const auto before = current();
    const auto compareBefore = compare;

    // Copying the shown setting overwrites the kept one, and copying the kept one writes it onto
    // the parameters. With nothing kept, no step is recorded.
    if (from == compare.shown)
        compare.kept = before;
    else if (compare.kept.has_value())
        setAll (*compare.kept);

    record (before, current(), compareBefore);
}

} // namespace veltrane
