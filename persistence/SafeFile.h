#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace veltrane
{

// Replaces target with numBytes of data, or leaves it untouched and fails with a short
// reason for the user ("the disk is full"). The bytes go to a new hidden file
// ".veltrane-<hex>.tmp" beside target, are checked to be written whole (a full disk,
// a quota or a file-size limit cuts a write short) and flushed to the disk, and only
// then is the file renamed over target, so target holds either its old or its new
// content, never a part. The temporary name matches no preset scan. Any thread;
// concurrent writers of one target leave one whole file.
//
// A target that is a symbolic link stays one: the file it leads to is replaced, with
// the temporary beside that file so the rename stays on its file system; a link that
// leads nowhere (dangling or looping) fails. An existing target keeps its permission
// bits, and one without any write bit (made read-only by its owner) is never
// replaced; this is read from the mode bits, as the superuser may write anything.
// Anything but a plain file under target's name fails too.
juce::Result replaceFileContents (const juce::File& target, const void* data, size_t numBytes);

// Writes a copy of source's bytes to copy as replaceFileContents does. Fails, writing
// nothing, when source is not a plain file or cannot be read.
juce::Result copyFileContents (const juce::File& source, const juce::File& copy);

// A new empty folder ".veltrane-<hex>.tmp" beside target, or an invalid File when none
// can be made. It is filled and then moved into place with moveFolderIntoPlace.
juce::File createTemporaryFolderBeside (const juce::File& target);

// Renames folder to target when nothing of target's name exists; never replaces
// anything, even an empty folder made meanwhile by another process.
bool moveFolderIntoPlace (const juce::File& folder, const juce::File& target);

// Removes what an interrupted save can leave directly in folder: files and folders
// named ".veltrane-<hex>.tmp" (as the temporaries above) last changed more than a day
// ago, so no save in progress loses its temporary. Nothing else, symbolic links of
// that name included, is touched.
void removeStaleTemporaries (const juce::File& folder);

// An exclusive advisory lock between processes on lockFile (flock), created if
// missing and kept afterwards: deleting it would let two processes lock two files of
// one name. The constructor waits at most timeoutMs for a holder to let go, so a
// stuck process delays a caller but never freezes it; isLocked tells whether it got
// the lock, held until destruction.
class InterProcessFileLock
{
public:
    InterProcessFileLock (const juce::File& lockFile, int timeoutMs);
    ~InterProcessFileLock();

    bool isLocked() const noexcept { return locked; }

private:
#if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> lock;
#else
    int descriptor = -1;
#endif
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (InterProcessFileLock)
};

} // namespace veltrane
