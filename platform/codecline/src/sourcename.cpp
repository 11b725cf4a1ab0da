/*
 * Sorts a source name by its scheme prefix and splits the rest into a path, a disc number with an
 * optional chapter, or registered memory. parse checks the length first, then tries the schemes,
 * and takes a name that matches none as a plain file path. Failures come back as a SourceName of
 * kind Invalid with a reason. fromField gets such a name out of a fixed-size record field.
 */
#include "sourcename.h"

#include <cstring>

#include "codeclinememorysource.h"
#include "codeclinerecords.h"

namespace {

SourceName invalid(const QString& reason)
{
    // kind is left at its default, Invalid.
    SourceName source;
    source.reason = reason;
    return source;
}

bool startsWith(const QString& name, const char* prefix, Qt::CaseSensitivity cs)
{
    return name.startsWith(QLatin1String(prefix), cs);
}

// "mem:<handle>" optionally followed by "/<size>.<suffix>"; a size, when given,
// must match the registered buffer.
SourceName parseMemory(const QString& rest)
{
    // Without a slash the whole rest is the handle. "7/1024.mp4" gives handle 7 and an expected
    // size of 1024 bytes.
    const int slash = rest.indexOf(QLatin1Char('/'));
    bool ok = false;
    const quint64 handle = rest.left(slash < 0 ? rest.size() : slash).toULongLong(&ok);
    if (!ok || handle == 0)
        return invalid(QStringLiteral("not a memory source handle"));
    SourceName source;
    if (!CodeclineMemorySource::lookup(handle, &source.memory))
        return invalid(QStringLiteral("memory source %1 is not registered").arg(handle));
    if (slash >= 0) {
        const QString tail = rest.mid(slash + 1);
        // With no dot indexOf gives -1, and left(-1) returns the whole text, so "7/1024" works
        // too.
        const qint64 size = tail.left(tail.indexOf(QLatin1Char('.'))).toLongLong(&ok);
        if (!ok || size != source.memory.size())
            return invalid(QStringLiteral("memory source %1 has another size").arg(handle));
    }
    source.kind = SourceName::Memory;
    return source;
}

// Only an empty path is refused; whether the file exists is not checked.
SourceName file(const QString& path)
{
    if (path.isEmpty())
        return invalid(QStringLiteral("empty file path"));
    SourceName source;
    source.kind = SourceName::File;
    source.path = path;
    return source;
}

// "<root>/<number>" with an optional ":<chapter>" for DVD titles; the root
// may itself end with "/" (a drive root) and hold ":" (it is a path).
SourceName disc(SourceName::Kind kind, const QString& rest, bool chapters)
{
    const int slash = rest.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return invalid(QStringLiteral("a disc source names its folder and its number"));
    QString tail = rest.mid(slash + 1);
    SourceName source;
    if (chapters) {
        // Only the part after the slash is searched, so a drive's colon is left alone: "D:/3:2" is
        // title 3, chapter 2. An explicit chapter 0 is refused, as 0 stands for the whole title.
        const int colon = tail.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            bool ok = false;
            source.chapter = tail.mid(colon + 1).toInt(&ok);
            if (!ok || source.chapter <= 0)
                return invalid(QStringLiteral("not a chapter number: %1").arg(tail.mid(colon + 1)));
            tail.truncate(colon);
        }
    }
    bool ok = false;
    // Zero is a valid number here, unlike for chapters.
    source.number = tail.toInt(&ok);
    if (!ok || source.number < 0)
        return invalid(QStringLiteral("not a disc number: %1").arg(tail));
    source.kind = kind;
    source.path = rest.left(slash);
    return source;
}

}  // namespace

SourceName SourceName::parse(const QString& name)
{
    // A plain path goes into a record as "ufile:" + path, so it must fit with that.
    static const char* const schemes[] = {"udvd:", "ubd:", "ubf:", "mem:", "ufile:", "apple:"};
    bool hasScheme = false;
    for (const char* scheme : schemes)
        hasScheme = hasScheme || startsWith(name, scheme, Qt::CaseInsensitive);
    // Counted in UTF-8 bytes, since an accented letter takes more than one. Using >= keeps a byte
    // for the closing zero, so a plain path can have at most the field size minus 7 bytes.
    const qsizetype bytes = name.toUtf8().size() + (hasScheme ? 0 : 6);
    if (bytes >= kCodeclineSourceNameSize)
        return invalid(QStringLiteral("source name longer than %1 bytes").arg(kCodeclineSourceNameSize - 1));
    // Case matters for udvd:, ubd: and ufile:, but not for ubf:, mem: and apple:.
    if (startsWith(name, "udvd:", Qt::CaseSensitive))
        return disc(DvdTitle, name.mid(5), true);
    // Chapters are off for Blu-ray, so a colon in the number makes it invalid.
    if (startsWith(name, "ubd:", Qt::CaseSensitive))
        return disc(BluRayPlaylist, name.mid(4), false);
    if (startsWith(name, "ubf:", Qt::CaseInsensitive))
        return disc(BluRayFile, name.mid(4), false);
    if (startsWith(name, "mem:", Qt::CaseInsensitive))
        return parseMemory(name.mid(4));
    if (startsWith(name, "ufile:", Qt::CaseSensitive))
        return file(name.mid(6));
    // A device file: the device folder is mounted, so the rest is a path.
    if (startsWith(name, "apple:", Qt::CaseInsensitive))
        return file(name.mid(6));
    return file(name);
}

bool SourceName::fromField(const char* field, size_t size, QString* name)
{
    // The search stops at size, so a field without an end is never read past; fromUtf8 then relies
    // on the zero found here.
    const void* end = std::memchr(field, '\0', size);
    if (!end)
        return false;
    *name = QString::fromUtf8(field);
    return true;
}
