#pragma once

#include <QList>
#include <QString>

// Texts of the main window's status line.
class StatusInfoText
{
public:
    // The phone-transfer, contacts-transfer and ringtone products keep no totals line.
    static bool showsTotals(int productType);
    // Six totals: files, bytes, milliseconds, then the same for the checked
    // tracks; a negative value leaves its part out.
    static QString totals(const QList<qint64>& values, int productType);
    static QString contacts(qint32 total, qint32 checked);

private:
    StatusInfoText() = delete;
};
