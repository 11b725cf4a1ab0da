#pragma once

#include <QByteArray>

#include "phonedata/contactdata.h"

// Writes the vCard 2.1 card of one contact (see contactvcard.h).
class VCardWriter
{
public:
    explicit VCardWriter(bool quotedPrintable);

    QByteArray card(const ContactData& contact);

    // The vCard type and extra parameter of an address-book label.
    static void labelType(const QString& label, QString* type, QString* extra);

private:
    void text(const char* name, const QStringList& components);
    void property(const QByteArray& nameAndParams, const QByteArray& value, bool encoded);
    void photo(const QByteArray& picture);
    void line(const QByteArray& text);

    bool m_quotedPrintable;
    QByteArray m_out;
};
