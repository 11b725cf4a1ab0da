#pragma once

#include <QStandardItem>
#include <QString>

// One row of a browser list; the raw value sits in ObjectRole as text.
class MediaTrackFilterItem : public QStandardItem
{
public:
    MediaTrackFilterItem();

    bool isAllRow() const;
    void setAllRow(bool allRow);
    QString value() const;
    void setValue(const QString& value);

    int type() const override;
    // "All" first, then values in the locale's order, the empty value last.
    bool operator<(const QStandardItem& other) const override;

private:
    bool m_allRow;
};
