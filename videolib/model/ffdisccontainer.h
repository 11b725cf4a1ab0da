#pragma once

#include "ffvideomodelitemcontainer.h"

// What the disc and CUE rows share: a checkable name row over their tracks,
// and the orders the disc loaders put the tracks in.
class CLIPWRIGHT_EXPORT FfDiscContainer : public FfVideoModelItemContainer
{
    Q_OBJECT
public:
    FfDiscContainer(FfVideoModel* model, QObject* parent);
    ~FfDiscContainer() override;

    // Longest first; in place, without telling the model.
    void sortChildrenByDuration();
    // By the number after the last "/" of the source name, smallest first.
    void sortChildrenBySourceNumber();

    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;

private:
    template <class Key> void sortChildrenBy(Key key, bool descending);
};
