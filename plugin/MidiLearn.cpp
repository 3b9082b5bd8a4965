#include "VeltraneAudioProcessor.h"

namespace veltrane
{

// MIDI learn on the audio thread: a controller message binds every armed parameter
// while learn mode is on, then drives every parameter bound to its number, in index
// order, through the same path as the editor's controls.

void VeltraneAudioProcessor::handleControlChange (int controllerNumber, int controllerValue)
{
    const auto learning = midiLearnActive.load();

    for (int i = 0; i < Param::count; ++i)
    {
        auto& record = parameters[(size_t) i];

        if (learning && record.learnArmed.load())
        {
            record.midiController.store (controllerNumber);
            record.learnArmed.store (false);
        }

        if (record.midiController.load() == controllerNumber)
            setParameterFromControl (i, (float) controllerValue / 127.0f, false);
    }
}

} // namespace veltrane
