/*
 * Saves tag edits through a temporary copy that is renamed over the target. SafeTagSave::save
 * checks the file, copies its bytes and mode, lets TagFile edit the copy, then reads the copy
 * again and compares its streams with those found at the start. The copy must be closed before
 * TagFile opens it, and the rename must come last. On an earlier exit TempFile removes the copy.
 */
#include "pcfiles/safetagsave.h"

#include "mediafacts.h"
#include "pcfiles/tagfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool copyInto(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than offered, so the rest is offered again: if 40000 of 65536
        // are taken, 25536 follow.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// The dot must come after the last slash: "/a.b/song" gives an empty suffix, "/a/song.mp3" gives
// ".mp3".
std::string suffixOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// Owns the file at path and unlinks it when destroyed, unless keep is set; save sets it only after
// the rename, when the copy has become the target.
struct TempFile
{
    std::string path;
    bool keep = false;
    ~TempFile()
    {
        if (!path.empty() && !keep)
            ::unlink(path.c_str());
    }
};

}  // namespace

bool SafeTagSave::save(const std::string& path, const TagValues& values, const TagChanges& changes)
{
    // Work on the real file, so a link keeps pointing at the edited file.
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real))
        return false;
    const std::string target(real);
    struct stat info;
    // A file nobody may write is read-only for every user of this program,
    // whatever the process's privileges would allow.
    if (::stat(real, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0 || ::access(real, W_OK) != 0)
        return false;

    MediaFacts before;
    // When the original cannot be read as media there is nothing to compare, and the stream check
    // further down is skipped.
    const bool wasMedia = readMediaFacts(real, &before);

    const size_t slash = target.rfind('/');
    const std::string folder = target.substr(0, slash);
    const std::string suffix = suffixOf(target);
    // The same folder keeps the rename within one file system, and the suffix lets TagLib tell the
    // format from the name. mkstemps needs the suffix length to find the X characters before it.
    std::string pattern = folder + "/.tagsave-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int out = ::mkstemps(name.data(), int(suffix.size()));
    if (out < 0)
        return false;
    TempFile temp;
    temp.path = name.data();

    const int in = ::open(real, O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0 && copyInto(in, out);
    if (in >= 0)
        ::close(in);
    ok = ok && ::fchmod(out, info.st_mode & 07777) == 0;
    if (ok && ::fchown(out, info.st_uid, info.st_gid) != 0) {
        // Another owner cannot be kept without privileges; the copy stays ours.
    }
    // The calls stand before "&& ok" so that they run, and out is closed, even after an earlier
    // step failed.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok)
        return false;

    {
        // The block ends the handle's life before the copy is opened again for checking.
        TagFile file(temp.path);
        if (!file.apply(values, changes) || !file.save())
            return false;
    }
    // The written copy must read back as the same kind of media before it replaces the file.
    {
        TagFile check(temp.path);
        if (!check.isValid())
            return false;
        MediaFacts after;
        if (wasMedia
            && (!readMediaFacts(temp.path.c_str(), &after) || after.hasAudio != before.hasAudio
                || after.hasVideo != before.hasVideo))
            return false;
    }
    // TagFile::save wrote after the first fsync, so the copy is flushed again before it takes the
    // target's name.
    const int fd = ::open(temp.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(temp.path.c_str(), real) != 0)
        return false;
    temp.keep = true;
    return true;
}
