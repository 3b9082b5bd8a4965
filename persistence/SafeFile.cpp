#include "SafeFile.h"

#include <chrono>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#endif

namespace veltrane
{

namespace
{
    juce::File temporarySibling (const juce::File& target)
    {
        juce::Random random; // seeded from the clock and a counter, different per call
        return target.getSiblingFile (".veltrane-" + juce::String::toHexString (random.nextInt64())
                                      + ".tmp");
    }

    // Exactly the names temporarySibling draws: one to sixteen lower-case hex digits.
    bool isTemporaryName (const juce::String& name)
    {
        const auto hex = name.fromFirstOccurrenceOf (".veltrane-", false, false)
                             .upToLastOccurrenceOf (".tmp", false, false);

        return name == ".veltrane-" + hex + ".tmp" && hex.length() >= 1 && hex.length() <= 16
               && hex.containsOnly ("0123456789abcdef");
    }

    const juce::String notAFile ("something other than a file has that name");
    const juce::String readOnlyFile ("the file is read-only");

#if ! JUCE_WINDOWS
    juce::Result failure (int error)
    {
        switch (error)
        {
            case ENOSPC:
            case EDQUOT:
            case EFBIG: return juce::Result::fail ("the disk is full");
            case ENAMETOOLONG: return juce::Result::fail ("the name is too long");
            case ENOENT:
            case ENOTDIR: return juce::Result::fail ("the folder is missing");
            case EACCES:
            case EPERM:
            case EROFS: return juce::Result::fail ("the folder is read-only");
            case ELOOP: return juce::Result::fail ("the link leads nowhere");
            default:
                return juce::Result::fail (
                    juce::String (std::generic_category().message (error)).toLowerCase());
        }
    }

    // 0, or the error that stopped the write.
    int writeWhole (int descriptor, const char* data, size_t numBytes)
    {
        while (numBytes > 0)
        {
            const auto written = ::write (descriptor, data, numBytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return written < 0 ? errno : ENOSPC;

            data += written;
            numBytes -= (size_t) written;
        }

        return 0;
    }

    // Writes the bytes to a descriptor: 0, or the error that stopped it.
    using Filler = std::function<int (int descriptor)>;

    // A new file holding exactly the bytes, on the disk, with the permission bits mode
    // (or the process's defaults for a negative mode): 0, or the error that stopped it
    // (EEXIST: the name is taken, another is drawn). Nothing is left on failure.
    int writeNewFile (const juce::File& file, int mode, const Filler& fill)
    {
        const auto path = file.getFullPathName();
        // Created private, so the bytes are never more widely readable than target's.
        const auto descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                        mode >= 0 ? 0600 : 0666);

        if (descriptor < 0)
            return errno;

        // Best effort: where the file system keeps no modes the file stays private.
        if (mode >= 0)
            (void) ::fchmod (descriptor, (mode_t) mode);

        auto error = fill (descriptor);

        if (error == 0 && ::fsync (descriptor) != 0)
            error = errno;

        if (::close (descriptor) != 0 && error == 0)
            error = errno;

        if (error != 0)
            ::unlink (path.toRawUTF8());

        return error;
    }

    // The rename itself reaches the disk with the folder's entry.
    void syncFolder (const juce::File& folder)
    {
        const auto descriptor =
            ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (descriptor >= 0)
        {
            ::fsync (descriptor);
            ::close (descriptor);
        }
    }

    // The file whose content a save of target replaces (target, or where its link
    // leads) and the permission bits it keeps (-1 for a new file).
    juce::Result findDestination (const juce::File& target, juce::File& destination, int& mode)
    {
        destination = target;
        mode = -1;
        struct stat info
        {
        };

        if (::lstat (target.getFullPathName().toRawUTF8(), &info) != 0)
            return errno == ENOENT ? juce::Result::ok() : failure (errno);

        if (S_ISLNK (info.st_mode))
        {
            const std::unique_ptr<char, decltype (&std::free)> resolved (
                ::realpath (target.getFullPathName().toRawUTF8(), nullptr), &std::free);

            if (resolved == nullptr)
                return failure (errno == ENOENT ? ELOOP : errno);

            destination = juce::File (juce::String::fromUTF8 (resolved.get()));

            if (::stat (resolved.get(), &info) != 0)
                return failure (errno);
        }

        if (! S_ISREG (info.st_mode))
            return juce::Result::fail (notAFile);

        if ((info.st_mode & 0222) == 0)
            return juce::Result::fail (readOnlyFile);

        mode = (int) (info.st_mode & 0777);
        return juce::Result::ok();
    }

    juce::Result replaceWith (const juce::File& target, const Filler& fill)
    {
        juce::File destination;
        int mode = -1;

        if (const auto found = findDestination (target, destination, mode); found.failed())
            return found;

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto temporary = temporarySibling (destination);
            const auto error = writeNewFile (temporary, mode, fill);

            if (error == EEXIST)
                continue;

            if (error != 0)
                return failure (error);

            if (::rename (temporary.getFullPathName().toRawUTF8(),
                          destination.getFullPathName().toRawUTF8())
                == 0)
            {
                syncFolder (destination.getParentDirectory());
                return juce::Result::ok();
            }

            const auto renameError = errno;
            temporary.deleteFile();
            return failure (renameError);
        }

        return failure (EEXIST);
    }
#endif
} // namespace

#if ! JUCE_WINDOWS

juce::Result replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    return replaceWith (target, [data, numBytes] (int descriptor) {
        return writeWhole (descriptor, static_cast<const char*> (data), numBytes);
    });
}

juce::Result copyFileContents (const juce::File& source, const juce::File& copy)
{
    struct stat info
    {
    };

    if (::stat (source.getFullPathName().toRawUTF8(), &info) != 0)
        return failure (errno);

    // Checked before opening too: opening a pipe or a device could block or act.
    if (! S_ISREG (info.st_mode))
        return juce::Result::fail (notAFile);

    const auto input =
        ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (input < 0)
        return failure (errno);

    const auto result =
        ::fstat (input, &info) != 0 || ! S_ISREG (info.st_mode)
            ? juce::Result::fail (notAFile)
            : replaceWith (copy, [input] (int descriptor) {
                  char buffer[8192];

                  for (;;)
                  {
                      const auto got = ::read (input, buffer, sizeof (buffer));

                      if (got < 0 && errno == EINTR)
                          continue;

                      if (got <= 0)
                          return got < 0 ? errno : 0;

                      if (const auto error = writeWhole (descriptor, buffer, (size_t) got))
                          return error;
                  }
              });
    ::close (input);
    return result;
}

juce::File createTemporaryFolderBeside (const juce::File& target)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto folder = temporarySibling (target);

        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0)
            return folder;

        if (errno != EEXIST)
            break;
    }

    return {};
}

bool moveFolderIntoPlace (const juce::File& folder, const juce::File& target)
{
    const auto from = folder.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    auto moved = false;

#if JUCE_LINUX || JUCE_BSD
    moved = ::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;

    if (! moved && (errno == EINVAL || errno == ENOSYS)) // a file system without it
#endif
    {
        // rename alone would replace an empty folder of that name.
        struct stat info
        {
        };
        moved = ::lstat (to, &info) != 0 && errno == ENOENT && ::rename (from, to) == 0;
    }

    if (moved)
        syncFolder (target.getParentDirectory());

    return moved;
}

InterProcessFileLock::InterProcessFileLock (const juce::File& lockFile, int timeoutMs)
{
    // Read access is enough for flock, and works on a lock file made read-only.
    descriptor =
        ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);

    if (descriptor < 0)
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // Tried every millisecond: a process saving again and again frees the lock only
    // for moments, and a longer pause would miss them all.
    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }

        if ((errno != EWOULDBLOCK && errno != EINTR)
            || std::chrono::steady_clock::now() >= deadline)
            return;

        juce::Thread::sleep (1);
    }
}

InterProcessFileLock::~InterProcessFileLock()
{
    if (descriptor >= 0)
        ::close (descriptor); // releases the lock
}

#else

// Windows: no links are followed and no modes kept; the read-only attribute refuses.
juce::Result replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.exists() && ! target.existsAsFile())
        return juce::Result::fail (notAFile);

    if (target.existsAsFile() && ! target.hasWriteAccess())
        return juce::Result::fail (readOnlyFile);

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto temporary = temporarySibling (target);

        if (temporary.exists())
            continue;

        auto written = false;
        {
            // Unbuffered, so the one write reports how much of it reached the file.
            juce::FileOutputStream out (temporary, 0);
            written = out.openedOk() && out.write (data, numBytes);
            out.flush();
            written = written && out.getStatus().wasOk();
        }

        if (written && temporary.getSize() == (juce::int64) numBytes
            && temporary.replaceFileIn (target))
            return juce::Result::ok();

        temporary.deleteFile();
        return juce::Result::fail ("the file could not be written");
    }

    return juce::Result::fail ("the file could not be written");
}

juce::Result copyFileContents (const juce::File& source, const juce::File& copy)
{
    juce::MemoryBlock bytes;

    if (! source.existsAsFile() || ! source.loadFileAsData (bytes))
        return juce::Result::fail (notAFile);

    return replaceFileContents (copy, bytes.getData(), bytes.getSize());
}

juce::File createTemporaryFolderBeside (const juce::File& target)
{
    const auto folder = temporarySibling (target);
    return ! folder.exists() && folder.createDirectory().wasOk() ? folder : juce::File();
}

bool moveFolderIntoPlace (const juce::File& folder, const juce::File& target)
{
    return ! target.exists() && folder.moveFileTo (target);
}

InterProcessFileLock::InterProcessFileLock (const juce::File& lockFile, int timeoutMs)
    : lock (std::make_unique<juce::InterProcessLock> (lockFile.getFileName()))
{
    locked = lock->enter (timeoutMs);
}

InterProcessFileLock::~InterProcessFileLock() = default;

#endif

void removeStaleTemporaries (const juce::File& folder)
{
    const auto dayAgo = juce::Time::getCurrentTime() - juce::RelativeTime::days (1);
    juce::Array<juce::File> stale;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".veltrane-*.tmp",
                                                            juce::File::findFilesAndDirectories))
        if (isTemporaryName (entry.getFile().getFileName()) && ! entry.getFile().isSymbolicLink()
            && entry.getModificationTime() < dayAgo)
            stale.add (entry.getFile());

    for (const auto& file : stale)
    {
        if (file.isDirectory())
            file.deleteRecursively (false);
        else
            file.deleteFile();
    }
}

} // namespace veltrane
