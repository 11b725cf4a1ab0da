#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include "tracks/id3tagaccess.h"

// What the tag editor's Summary page shows of a track: the three lines
// beside the picture and the caption/value pairs of its two grids, from the
// top, without gaps for values the track does not have.
class ID3SummaryLayout
{
    Q_DECLARE_TR_FUNCTIONS(ID3InfoDlg)

public:
    struct Row
    {
        QString caption;
        QString value;
        bool operator==(const Row& other) const { return caption == other.caption && value == other.value; }
    };

    explicit ID3SummaryLayout(const ID3SummaryFacts& facts);

    QString nameLine;
    QString artistLine;
    QString albumLine;
    QList<Row> left;   // Kind, Size, then the rows of the track's class; at most 9
    QList<Row> right;  // at most 7

private:
    void addLeft(const QString& caption, const QString& value);
    void addRight(const QString& caption, const QString& value);
    void addTextRight(const QString& caption, const QString& value);
    void addBitRate(const ID3SummaryFacts& facts);
    void addDeviceRows(const ID3SummaryFacts& facts);
};
