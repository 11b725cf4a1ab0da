#pragma once

#include "ffdisccontainer.h"

// The "Chapters" row under a DVD title; the row itself is not checkable.
class CLIPWRIGHT_EXPORT FfDVDChapterItemContainer : public FfDiscContainer
{
    Q_OBJECT
public:
    FfDVDChapterItemContainer(FfVideoModel* model, QObject* parent);
    ~FfDVDChapterItemContainer() override;

    ItemType itemType() const override;
    QVariant data(const QString& columnKey, int role) const override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
};
