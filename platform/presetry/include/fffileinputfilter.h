#pragma once

#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>

#include "presetryexport.h"

// Which input files the converter accepts: the extensions the installed
// FFmpeg's demuxers name, narrowed and widened by an input set of the profile
// database. Starts with the database's first set; lookups may run on any
// thread while the GUI thread loads another set.
class PRESETRY_EXPORT FfFileInputFilter : public QObject
{
    Q_OBJECT

public:
    explicit FfFileInputFilter(QObject* parent = nullptr);

    // The database file when it exists, else the built-in one; set id 0 takes
    // its first input set. False leaves the filter as it was.
    bool loadFileInputFilterFromDB(const QString& databasePath, int inputSetId);

    // The extension without its dot, in any case.
    bool isInputFileExtSupported(const QString& extension) const;
    // A file by what it holds, for names the demuxers do not list (the Ogg reader names "ogg" alone, not
    // "oga", "opus" or "ogv"): FFmpeg finds sound or moving pictures in it through a demuxer the set
    // keeps. An extension the set leaves out stays out whatever the file holds. Opens the file; any thread.
    bool isInputFileReadable(const QString& path) const;
    QStringList supportedExtensions() const;
    // A file-dialog filter: all accepted files, then all files.
    QString openFileInputfilterString() const;

private:
    // The extensions of the set loaded last, worked out on the first lookup:
    // listing the demuxers loads FFmpeg, which the start-up need not wait for.
    QSet<QString> extensions() const;
    // Under the write lock.
    void take(const QStringList& excludedDemuxers, const QStringList& excludedExtensions,
              const QStringList& includedExtensions) const;

    mutable QReadWriteLock m_lock;
    mutable QStringList m_excludedDemuxers;
    mutable QStringList m_excludedExtensions;
    mutable QStringList m_includedExtensions;
    // The built-in first set is read at the first lookup, unless a set was
    // loaded before: the main window loads its own at start-up.
    mutable bool m_firstSetPending = true;
    mutable bool m_pending = false;
    mutable QSet<QString> m_extensions;
};
