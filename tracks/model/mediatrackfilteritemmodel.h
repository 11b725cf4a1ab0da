#pragma once

#include <QList>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <vector>

#include "tracks/model/collationkeycache.h"

class MediaTrackModel;

// One browser list (genres, artists or albums), headed by an "All" row.
class MediaTrackFilterItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    MediaTrackFilterItemModel(const QString& label, MediaTrackModel* parent);

    const QString& label() const;
    int valueCount() const;

    void setValues(const QStringList& values);
    // Like setValues() for values already in the list's order.
    void setOrderedValues(const QStringList& values);
    void retranslate(const QString& label);

private:
    void fill(const std::vector<const QString*>& ordered);

    QString m_label;
    int m_valueCount;
    // Rows setValues() filled with a blank value, for retranslate().
    QList<int> m_blankRows;
    CollationKeyCache m_keys;
};
