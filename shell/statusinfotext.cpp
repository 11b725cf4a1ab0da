/*
 * Turns raw counters into the sentence shown on the main window's status line. Both builders
 * append one part per non-negative value, and the small helpers format sizes and durations with
 * their own leading comma, so parts join without further separators.
 */
#include "shell/statusinfotext.h"

#include <QCoreApplication>

#include "core/settings/producttype.h"

namespace {

// Looks the text up under the "MainWindow" context, so translations must be filed there.
QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString megabytes(qint64 bytes)
{
    return tr(", %1 MB").arg(double(bytes) / 1024.0 / 1024.0, 0, 'f', 2, QLatin1Char(' '));
}

// Playing time as the lists give durations: 01:30:00, not 1.50 hours.
QString hours(qint64 milliseconds)
{
    // Negative input counts as zero and the rest rounds to the nearest second: 5399600 ms becomes
    // 5400 s, shown as 01:30:00.
    const qint64 seconds = (qMax<qint64>(0, milliseconds) + 500) / 1000;
    const QLatin1Char zero('0');
    return tr(", %1").arg(QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, zero)
                              .arg(seconds % 3600 / 60, 2, 10, zero)
                              .arg(seconds % 60, 2, 10, zero));
}

}  // namespace

bool StatusInfoText::showsTotals(int productType)
{
    return productType != ProductPhoneTransfer && productType != ProductRingtoneMaker
        && productType != ProductContactsTransfer;
}

QString StatusInfoText::totals(const QList<qint64>& values, int productType)
{
    // An index past the end reads as -1, so a short list just loses its later parts.
    auto value = [&values](int index) { return index < values.size() ? values.at(index) : qint64(-1); };
    // The books product counts no playing time.
    const bool withHours = productType != ProductBooks;
    QString text;
    if (value(0) >= 0)
        text += tr("Total: %1 file(s)").arg(value(0), 0, 10, QLatin1Char(' '));
    if (value(1) >= 0)
        text += megabytes(value(1));
    if (value(2) >= 0 && withHours)
        text += hours(value(2));
    if (value(3) >= 0)
        text += tr("; Checked: %1 file(s)").arg(value(3), 0, 10, QLatin1Char(' '));
    if (value(4) >= 0)
        text += megabytes(value(4));
    if (value(5) >= 0 && withHours)
        text += hours(value(5));
    return text;
}

QString StatusInfoText::contacts(qint32 total, qint32 checked)
{
    QString text;
    if (total >= 0)
        text += tr("Total: %1 Contact(s)").arg(total, 0, 10, QLatin1Char(' '));
    if (checked >= 0)
        text += tr("; Checked: %1 Contact(s)").arg(checked, 0, 10, QLatin1Char(' '));
    return text;
}
