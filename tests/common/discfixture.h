#pragma once

// Disc folders made by the fixture tool's library: a DVD-Video folder
// authored by dvdauthor and a Blu-ray folder read by libbluray, in a
// temporary folder removed with the fixture. Damaged copies of their tables
// for the tests that feed the readers bad input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include "blurayfolder.h"
#include "dvdfolder.h"

class DiscFixture
{
public:
    // Makes what is asked for; check `error` when a path is empty.
    explicit DiscFixture(bool dvd = true, bool bluray = true)
    {
        if (!m_dir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return;
        }
        if (dvd && QDir().mkpath(m_dir.filePath(QStringLiteral("MyDisc")))
            && DvdFolder::make(m_dir.filePath(QStringLiteral("MyDisc")), DvdFolder::standard(), &error))
            dvdRoot = m_dir.filePath(QStringLiteral("MyDisc")) + QLatin1Char('/');
        if (bluray && error.isEmpty() && QDir().mkpath(m_dir.filePath(QStringLiteral("MyBluRay")))
            && BluRayFolder::make(m_dir.filePath(QStringLiteral("MyBluRay")), BluRayFolder::standard(), &error))
            bdRoot = m_dir.filePath(QStringLiteral("MyBluRay"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A copy of the DVD whose IFO and its backup (libdvdread reads the
    // backup where the IFO fails) are changed by `damage`; empty on failure.
    QString damagedDvd(const QString& name, const QString& ifo, const std::function<void(QByteArray&)>& damage) const
    {
        const QString root = m_dir.filePath(name);
        if (!copyFolder(dvdRoot + QStringLiteral("VIDEO_TS"), root + QStringLiteral("/VIDEO_TS")))
            return {};
        for (const QString& file : {ifo, QString(ifo).replace(QStringLiteral(".IFO"), QStringLiteral(".BUP"))}) {
            if (!rewrite(root + QStringLiteral("/VIDEO_TS/") + file, damage))
                return {};
        }
        return root + QLatin1Char('/');
    }

    // A copy of the Blu-ray folder with one of its BDMV files changed.
    QString damagedBluRay(const QString& name, const QString& file,
                          const std::function<void(QByteArray&)>& damage) const
    {
        const QString root = m_dir.filePath(name);
        if (!copyFolder(bdRoot + QStringLiteral("/BDMV"), root + QStringLiteral("/BDMV"))
            || !rewrite(root + QStringLiteral("/BDMV/") + file, damage))
            return {};
        return root;
    }

    static void put16(QByteArray& bytes, int at, quint16 value)
    {
        if (at + 2 <= bytes.size()) {
            bytes[at] = char(value >> 8);
            bytes[at + 1] = char(value & 0xff);
        }
    }
    static quint32 get32(const QByteArray& bytes, int at)
    {
        if (at + 4 > bytes.size())
            return 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    }

    QString dvdRoot;  // ".../MyDisc/"
    QString bdRoot;   // ".../MyBluRay"
    QString error;

private:
    static bool copyFolder(const QString& from, const QString& to)
    {
        if (!QDir().mkpath(to))
            return false;
        for (const QString& entry : QDir(from).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString source = from + QLatin1Char('/') + entry;
            const bool ok = QFileInfo(source).isDir() ? copyFolder(source, to + QLatin1Char('/') + entry)
                                                      : QFile::copy(source, to + QLatin1Char('/') + entry);
            if (!ok)
                return false;
        }
        return true;
    }
    static bool rewrite(const QString& file, const std::function<void(QByteArray&)>& damage)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = f.readAll();
        f.close();
        damage(bytes);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir m_dir;
};
