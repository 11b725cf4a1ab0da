/*
 * Keeps a text file of digests: a header line, then one lowercase hex digest a line. Lookups and
 * additions both read the file afresh under one mutex, so nothing is cached between calls. A file
 * that fails a check counts as empty, and the next digest recorded replaces it with a fresh one.
 */
#include "provendatabases.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QByteArray header = QByteArrayLiteral("proven-databases 1");
constexpr int digestLength = 64;  // hex of a 256-bit digest
// A full record is far smaller: 400 entries of 65 bytes with their newlines, plus 19 for the
// header line, make 26,019 bytes.
constexpr qint64 largestRecord = 1024 * 1024;

// Held from the read to the commit in record(), so that two threads cannot each write back a list
// lacking the other's digest.
QMutex recordMutex;

bool isDigest(const QByteArray& line)
{
    if (line.size() != digestLength)
        return false;
    // Uppercase hex is refused, since entries are compared byte for byte.
    for (char c : line) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Any line out of form means the file was damaged: none of it is trusted.
QByteArrayList readEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestRecord)
        return {};
    QByteArrayList lines = file.readAll().split('\n');
    // The newline after the last entry leaves an empty piece, which isDigest() would take for
    // damage.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first() != header)
        return {};
    lines.removeFirst();
    for (const QByteArray& line : std::as_const(lines)) {
        if (!isDigest(line))
            return {};
    }
    return lines;
}

}  // namespace

QString ProvenDatabases::recordPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("proven-databases"));
}

bool ProvenDatabases::contains(const QByteArray& digest)
{
    const QString path = recordPath();
    if (!isDigest(digest) || path.isEmpty())
        return false;
    QMutexLocker locker(&recordMutex);
    return readEntries(path).contains(digest);
}

void ProvenDatabases::record(const QByteArray& digest)
{
    const QString path = recordPath();
    if (!isDigest(digest) || path.isEmpty())
        return;
    QMutexLocker locker(&recordMutex);
    QByteArrayList entries = readEntries(path);
    // A digest recorded again moves to the end, so it is dropped later than those not seen since.
    entries.removeAll(digest);
    entries.append(digest);
    // With 401 entries this erases just the first.
    if (entries.size() > capacity)
        entries.erase(entries.begin(), entries.end() - capacity);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // Written whole and renamed into place: a reader never sees half a record.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(header + '\n');
    for (const QByteArray& entry : std::as_const(entries))
        file.write(entry + '\n');
    // If a write failed, the commit discards the new file and the old record stays.
    file.commit();
}
