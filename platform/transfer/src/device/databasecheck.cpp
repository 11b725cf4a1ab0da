#include "databasecheck.h"

#include <QFile>
#include <QSet>

#include <cstring>

namespace {

quint32 readLe32(const char* p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16)
        | (quint32(quint8(p[3])) << 24);
}

}  // namespace

bool DatabaseCheck::hasSoundHeader(const QString& path, const char magic[4], bool exactLength)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 12)
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || std::memcmp(head.constData(), magic, 4) != 0)
        return false;
    const quint32 headerLength = readLe32(head.constData() + 4);
    const quint32 totalLength = readLe32(head.constData() + 8);
    if (headerLength < 12 || qint64(headerLength) > size || totalLength < headerLength)
        return false;
    if (exactLength)
        return qint64(totalLength) == size;
    return true;
}

QString DatabaseCheck::photoDatabaseDamage(const Itdb_PhotoDB* db)
{
    // libgpod keeps an album entry whose picture id it could not find as a null member.
    QSet<const void*> photos;
    for (const GList* l = db->photos; l; l = l->next) {
        if (!l->data)
            return QStringLiteral("it lists a picture it does not hold");
        photos.insert(l->data);
    }
    for (const GList* l = db->photoalbums; l; l = l->next) {
        const auto* album = static_cast<const Itdb_PhotoAlbum*>(l->data);
        if (!album)
            return QStringLiteral("it lists an album it does not hold");
        for (const GList* m = album->members; m; m = m->next) {
            if (!m->data || !photos.contains(m->data))
                return QStringLiteral("an album names a picture the database does not hold");
        }
    }
    return QString();
}
