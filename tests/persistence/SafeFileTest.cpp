/*
 * Tests replaceFileContents against every kind of thing a preset's name can be before a save, then
 * tests the start-up clean-up of leftover temporaries. The helpers read a file whole, write a file
 * with a given mode and list a folder's entries. That last one lets a case compare a folder before
 * and after the call. Each case builds its own private home, so nothing carries over from one case
 * to the next.
 */
#include "persistence/SafeFile.h"
#include "plugin/VeltraneAudioProcessor.h"
#include "tools/common/PrivateHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace veltrane;
namespace fs = std::filesystem;

namespace
{
// A missing file opens a failed stream, whose iterator is already at its end, so this gives an
// empty string.
std::string contentOf (const fs::path& file)
{
    std::ifstream in (file);
    return std::string (std::istreambuf_iterator<char> (in), {});
}
void write (const fs::path& file, const char* text, int mode = 0600)
{
    // The temporary stream is closed at the end of this statement, so the mode is set on a
    // complete file and replaces whatever the umask gave it.
    std::ofstream (file) << text;
    fs::permissions (file, fs::perms (mode));
}
// Full paths go into a set, so comparing two listings ignores the order in which the directory is
// read.
std::set<fs::path> entriesOf (const fs::path& folder)
{
    std::set<fs::path> names;
    for (const auto& e : fs::directory_iterator (folder))
        names.insert (e.path());
    return names;
}
} // namespace

// What "Name.vtp" is before the save: a plain file or none (0 hops), a link or a link to a link,
// leading to a file, nothing, a loop or a folder. Links lead to another file system where there is
// one, where a temporary beside the link could not be renamed into place.
TEST (SafeFile, LinksAreReplacedWhereTheyLeadAndModesKeptButReadOnlyFilesAndBrokenLinksRefused)
{
    // clang-format off
    const struct { const char* what; int hops; char leadsTo; int mode; const char* reason; } cases[] {
        { "private file",     0, 'f', 0600, "" },
        { "new file",         0, 'n', 0644, "" },   // under umask 022
        { "read-only file",   0, 'f', 0444, "the file is read-only" },
        { "link to a file",   1, 'f', 0640, "" },
        { "link to a link",   2, 'f', 0600, "" },
        { "link, read-only",  1, 'f', 0444, "the file is read-only" },
        { "dangling link",    1, 'n', 0,    "the link leads nowhere" },
        { "looping link",     2, 'l', 0,    "the link leads nowhere" },
        { "link to a folder", 1, 'd', 0,    "something other than a file has that name" },
    };
    // clang-format on
    const auto oldUmask = ::umask (022);
    for (const auto& c : cases)
    {
        const tools::PrivateHome home;
        // Where /dev/shm exists, the targets go there, usually a tmpfs separate from the home.
        // Otherwise they go into a second folder inside the home.
        std::string pattern = fs::is_directory ("/dev/shm") ? "/dev/shm/veltrane-XXXXXX"
                                                            : home.path() + "/elsewhere-XXXXXX";
        // mkdtemp fills in the XXXXXX in pattern's own buffer and returns that buffer.
        const fs::path elsewhere = ::mkdtemp (pattern.data()),
                       name = fs::path (home.path()) / "Name.vtp";
        // With no hops the name is itself the target; otherwise the target and the middle link
        // both live elsewhere.
        const auto target = c.hops == 0 ? name : elsewhere / "target", hop = elsewhere / "hop";
        if (c.leadsTo == 'f')
            write (target, "old", c.mode);
        if (c.leadsTo == 'd')
            fs::create_directory (target);
        if (c.hops > 0)
            fs::create_symlink (c.hops == 2 ? hop : target, name);
        if (c.hops == 2)
            fs::create_symlink (c.leadsTo == 'l' ? name : target, hop);
        // These listings let the checks below show that no temporary is left behind on either
        // side.
        const auto here = entriesOf (home.path()), there = entriesOf (elsewhere);
        // An empty reason means the save is expected to succeed.
        const auto saved = *c.reason == 0;
        EXPECT_EQ (replaceFileContents (juce::File (name.string()), "new", 3).getErrorMessage(),
                   c.reason)
            << c.what;
        // The link itself must survive, because the new contents are written where it leads and
        // not over it.
        EXPECT_EQ (fs::is_symlink (name), c.hops > 0) << c.what;
        EXPECT_EQ (entriesOf (elsewhere), there)
            << c.what << ": nothing left or added beside the target";
        // The home gains exactly one entry, and only when a new plain file was saved; a dangling
        // link adds nothing.
        EXPECT_EQ (entriesOf (home.path()).size(),
                   here.size() + (c.leadsTo == 'n' && saved ? 1 : 0))
            << c.what;
        if (saved || c.leadsTo == 'f')
        {
            EXPECT_EQ (contentOf (target), saved ? "new" : "old") << c.what;
            // The mode is kept: the "link to a file" target stays 0640, and the new file gets 0666
            // less the 022 umask, which is 0644.
            EXPECT_EQ ((int) fs::status (target).permissions(), c.mode) << c.what;
        }
        fs::remove_all (elsewhere);
    }
    ::umask (oldUmask);
}

// At start the preset folder, the one above and the preferences folder lose only the temporaries of
// our naming older than a day.
TEST (SafeFile, OnlyOurTemporariesOlderThanADayAreRemovedAtStart)
{
    const tools::PrivateHome home;
    const auto root = fs::path (home.path()) / ".Tarnwell_Audio", presets = root / "Presets",
               folder = presets / "Veltrane";
    fs::create_directories (folder);
    // clang-format off
    const struct { fs::path where; const char* name; char kind; int ageHours; bool removed; } cases[] {
        { folder,  ".veltrane-0123abcd.tmp",         'f', 25,  true },
        { presets, ".veltrane-fedcba9876543210.tmp", 'd', 48,  true },
        { root,    ".veltrane-5.tmp",                'f', 200, true },
        { folder,  ".veltrane-0123abce.tmp",         'f', 23,  false },
        { folder,  ".veltrane-0123ABCD.tmp",         'f', 48,  false },
        { folder,  ".veltrane-0123abcd.tmp.vtp",     'f', 48,  false },
        { root,    "veltrane-0123abcd.tmp",          'f', 48,  false },
        { root,    ".veltrane-abc.tmp",              'l', 48,  false },   // leads to the older file below
        { folder,  "Old.vtp",                        'f', 999, false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto path = c.where / c.name;
        // The folder case gets a preset inside it, so the clean-up must remove a folder that is
        // not empty.
        if (c.kind == 'd' && fs::create_directory (path))
            write (path / "Slap Back.vtp", "<VELTRANE_PRESET/>");
        // The link leads to Old.vtp, which is 999 hours old, while the link's own times are set to
        // 48 hours below.
        if (c.kind == 'l')
            fs::create_symlink (folder / "Old.vtp", path);
        if (c.kind == 'f')
            write (path, "x");
        // For example, 25 hours gives a time 90000 seconds before now.
        const auto changed = ::time (nullptr) - c.ageHours * 3600;
        // Both access and modification times are set; AT_SYMLINK_NOFOLLOW stamps a link itself
        // rather than what it leads to.
        const timespec times[2] { { changed, 0 }, { changed, 0 } };
        ::utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    // Constructing the processor is what runs the clean-up.
    const VeltraneAudioProcessor processor;
    // symlink_status does not follow a link, so a kept link counts as present whatever it leads
    // to.
    for (const auto& c : cases)
        EXPECT_EQ (fs::exists (fs::symlink_status (c.where / c.name)), ! c.removed) << c.name;
}
