#pragma once

#include <QList>
#include <QModelIndex>

#include "ffvideomodelitemcontainer.h"

class FfMediaInputItem;
class FfMediaOutputItem;
class FfMediaOutputItemContainer;

// Several sources joined into one output file. Its rows are copies of the
// sources' input records, in the order they were joined, then the "Outputs"
// row while there are two or more outputs. The sources themselves stay in
// the list unchanged.
class CLIPWRIGHT_EXPORT FfMergedItem : public FfVideoModelItemContainer
{
    Q_OBJECT
public:
    FfMergedItem(FfVideoModel* model, QObject* parent);
    ~FfMergedItem() override;

    // Copies the inputs of the items (all inputs of a merged item) and gives
    // the output the profile and the item's name; true with two or more inputs.
    bool mergeItems(const QList<FfVideoModelItem*>& items, const QModelIndex& profileIndex);
    bool addOutput();
    int inputCount() const;
    FfMediaInputItem* inputItem(int row) const;
    FfMediaOutputItemContainer* outputContainer() const { return m_outputs; }
    FfMediaOutputItem* firstOutput() const;

    int itemCount() const override;
    FfVideoModelItem* item(int row) const override;
    int itemIndex(const FfVideoModelItem* child) const override;
    void onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state) override;
    void insertItem(int row, const QList<FfVideoModelItem*>& items) override;
    using FfVideoModelItemContainer::insertItem;
    void setCheckState(Qt::CheckState state) override;
    ItemType itemType() const override;
    QModelIndex profileIndex() const override;
    bool checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error) override;
    bool setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet, QString& error) override;
    int inputList(CIInput* buffer, int capacity) override;
    int outputCount(bool checkedOnly) const override;
    COOutput* output(int i, bool checkedOnly) override;
    bool outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const override;
    bool onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio, bool quiet,
                                 QString& error) override;
    int getKeepOriginalFrameRateValue() override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override;
    bool isConvertExecutable(QString& reason) override;
    bool prepareConvert(const QString& outputFolder, QWidget* parent) override;
    double calcConvertTime() override;

    // The rows are the inputs only; the "Outputs" row never moves or goes.
    bool modelInsertItems(const QList<FfVideoModelItem*>& items, int row) override;
    bool modelRemoveItem(FfVideoModelItem* item) override;
    int moveDown(FfVideoModelItem* child) override;
    int moveBottom(FfVideoModelItem* child) override;

private:
    // Whole seconds of the inputs: their full lengths, or their trimmed ones.
    double totalLength(bool trimmed) const;

    FfMediaOutputItemContainer* m_outputs;
};
