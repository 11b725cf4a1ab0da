/*
 * Declares the list item for a single media file, which offers two ways to load and can add the
 * profile's name to the output name.
 */
#pragma once

#include "ffmediaitem.h"

// A media file in the list; its first output is named after the file.
class CLIPWRIGHT_EXPORT FfVideoItem : public FfMediaItem
{
    Q_OBJECT
public:
    FfVideoItem(FfVideoModel* model, QObject* parent);
    ~FfVideoItem() override;

    bool loadFile(const QString& path, QString& error, bool needAudio, const QModelIndex& profileIndex);
    bool loadFromInfo(const QString& path, const QModelIndex& profileIndex, const AVFileMediaInfo* info,
                      QImage thumbnail, bool thumbnailValid);
    // Set this before loading: the flag is read while a load builds the output name.
    void setAppendProfileName(bool append) { m_appendProfileName = append; }
    bool appendProfileName() const { return m_appendProfileName; }

    ItemType itemType() const override;

private:
    QString defaultBaseName(const QString& path, const QModelIndex& profileIndex) const;

    bool m_appendProfileName = false;
};
