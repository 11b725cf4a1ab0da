#pragma once

#include "ffvideomodelitemcontainer.h"

class FfMediaOutputItem;
struct FfOutputFacts;

// The "Outputs" of a source. It never gives up its last output, and it is a
// row of its own only while it holds two or more.
class CLIPWRIGHT_EXPORT FfMediaOutputItemContainer : public FfVideoModelItemContainer
{
    Q_OBJECT
public:
    FfMediaOutputItemContainer(FfVideoModel* model, QObject* parent);
    ~FfMediaOutputItemContainer() override;

    // What a source row (a single or a merged source) reads of its outputs.
    FfMediaOutputItem* firstOutput() const;
    // The only output while there is just one: the source row then shows and
    // edits its cells. Null with two or more.
    FfMediaOutputItem* singleOutput() const;
    // The i-th output, counting only checked ones when asked.
    FfMediaOutputItem* outputAt(int i, bool checkedOnly) const;
    int countOutputs(bool checkedOnly) const;
    COOutput* outputRecord(int i, bool checkedOnly) const;
    bool outputFactsAt(int i, bool checkedOnly, FfOutputFacts& facts) const;
    // A fresh output of source, without telling the model (while building it).
    void appendOutputOf(FfVideoModelItem* source);
    // A fresh output of source through the model. With a second output this
    // row appears below source, at rowInSource.
    void addOutputOf(FfVideoModelItem* source, int rowInSource);

    ItemType itemType() const override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    bool modelRemoveItem(FfVideoModelItem* item) override;
    int moveTop(FfVideoModelItem* child) override;
    int moveUp(FfVideoModelItem* child) override;
    int moveDown(FfVideoModelItem* child) override;
    int moveBottom(FfVideoModelItem* child) override;

private:
    bool m_moving = false;
};
