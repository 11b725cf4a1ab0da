#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "phonedata/contactdata.h"

// Reads the cards of a vCard 2.1 or 3.0 file: folded lines, quoted-printable
// values with soft line breaks, CHARSET, Base64 photos, escaped components
// and several cards in one file.
class VCardReader
{
public:
    // False (error() says why) for a file without a card, a card left open,
    // a line that is no property, or cards that hold nothing.
    bool read(const QByteArray& bytes, QList<ContactData>* contacts);
    bool readFile(const QString& path, QList<ContactData>* contacts);
    const QString& error() const { return m_error; }

    // A photo is kept only when it decodes as a picture within these bounds:
    // phones keep photos of a few hundred kilobytes.
    static constexpr int kMaxPhotoBytes = 4 * 1024 * 1024;
    static constexpr int kMaxPhotoSide = 4096;
    // Whether the bytes are such a picture.
    static bool isPicture(const QByteArray& bytes);

private:
    struct Property
    {
        QByteArray name;
        QList<QByteArray> types;  // upper case, from TYPE= and bare parameters
        QByteArray encoding;      // upper case
        QByteArray charset;
        QByteArray value;
    };

    bool fail(const QString& reason);
    bool parse(const QByteArray& line, int number, Property* property);
    QString decode(const Property& property, const QByteArray& raw) const;
    QStringList components(const Property& property) const;
    void apply(const Property& property, ContactData* contact);

    QString m_error;
    bool m_version3 = false;
    QString m_formattedName;  // FN of the card being read: its name when it has no N
};
