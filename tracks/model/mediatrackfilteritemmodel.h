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
    // blankText names the row of the tracks without a value ("Unknown Genre").
    MediaTrackFilterItemModel(const QString& label, const QString& blankText, MediaTrackModel* parent);

    const QString& label() const;
    const QString& blankText() const;
    int valueCount() const;

    void setValues(const QStringList& values);
    // Like setValues() for values already in the list's order.
    void setOrderedValues(const QStringList& values);
    void retranslate(const QString& label, const QString& blankText);

private:
    void fill(const std::vector<const QString*>& ordered);

    QString m_label;
    QString m_blankText;
    int m_valueCount;
    // Rows setValues() filled with a blank value, for retranslate().
    QList<int> m_blankRows;
    CollationKeyCache m_keys;
};
