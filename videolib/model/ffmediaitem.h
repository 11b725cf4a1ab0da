/*
 * Declares the row that joins one source to its outputs behind the common FfVideoModelItem
 * interface. The overrides either forward to the input, forward to an output, or keep the tree and
 * check states of row and container in step. Functions that take an output index count through the
 * outputs, or through the checked ones alone, so an index means something only together with the
 * same checkedOnly value. The protected loaders are for derived rows and fill the input before
 * they name the first output.
 */
#pragma once

#include <QImage>
#include <QModelIndex>
#include <QString>

#include "ffvideomodelitem.h"

class FfMediaInputItem;
class FfMediaOutputItem;
class FfMediaOutputItemContainer;
struct AVFileMediaInfo;

// A convertible row: one source (the input item) and its outputs. The
// "Outputs" row shows under it only while there are two or more outputs;
// with one, the row itself shows and edits that output's cells.
class CLIPWRIGHT_EXPORT FfMediaItem : public FfVideoModelItem
{
    Q_OBJECT
public:
    FfMediaItem(FfVideoModel* model, QObject* parent);
    ~FfMediaItem() override;

    // The row keeps ownership of both helpers; callers must not delete them or hold the pointers
    // longer than the row lives.
    FfMediaInputItem* inputItem() const { return m_input; }
    FfMediaOutputItemContainer* outputContainer() const { return m_outputs; }
    FfMediaOutputItem* firstOutput() const;
    // The new output starts without a profile, so one has to be set before it can be converted.
    bool addOutput();

    int itemCount() const override;
    FfVideoModelItem* item(int row) const override;
    int itemIndex(const FfVideoModelItem* child) const override;
    void onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state) override;
    void setCheckState(Qt::CheckState state) override;
    ItemType itemType() const override;
    QImage decorationThumbnail() const override;
    void setDecorationThumbnail(const QImage& image) override;
    void setDecorationThumbnailByFile(const QString& path) override;
    QImage thumbnail() const override;
    void setThumbnail(const QImage& image) override;
    void setThumbnailByFile(const QString& path) override;
    bool isRealThumbnail() const override;
    QModelIndex profileIndex() const override;
    bool checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error) override;
    bool setProfileIndex(const QModelIndex& profileIndex, bool skipSourceCheck, bool quiet, QString& error) override;
    CIInput* input() override;
    FfCropHelper* ffCropHelper() override;
    FfWatermarkHelper* ffWatermarkHelper() override;
    int inputList(CIInput* buffer, int capacity) override;
    int outputCount(bool checkedOnly) const override;
    // Points into the output item's own record, so changes made through it are changes to the
    // item; null when no output has that index.
    COOutput* output(int i, bool checkedOnly) override;
    bool outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const override;
    bool onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio, bool quiet,
                                 QString& error) override;
    int getKeepOriginalFrameRateValue() override;
    bool saveSnapshotPicture(QImage picture, bool useAsThumbnail) override;
    bool setAudioTrack(int streamId) override;
    bool setSubtitleTrack(int streamId) override;
    QVariant data(const QString& columnKey, int role) const override;
    bool setData(const QString& columnKey, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QString& columnKey) const override;
    void getAudioInputsEx(QMap<int, CI_AudioInfo>** out) override;
    void getSubtitleEx(QMap<int, CI_Subtitle>** out) override;
    bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const override;
    bool isConvertExecutable(QString& reason) override;
    bool prepareConvert(const QString& outputFolder, QWidget* parent) override;
    double calcConvertTime() override;

protected:
    // The first output's profile and name once the source is known.
    void setupFirstOutput(const QModelIndex& profileIndex, const QString& baseName);
    // A disc track or title: its input's name, behind the disc's prefix.
    bool loadTrackFromInfo(const QString& prefix, const QString& source, const QModelIndex& profileIndex,
                           const AVFileMediaInfo* info, QImage thumbnail, bool thumbnailValid);

private:
    // The output if there is exactly one, else null; the test for whether the row may show and
    // edit output cells.
    FfMediaOutputItem* singleOutput() const;
    // The i-th output, counting only checked ones when asked.
    FfMediaOutputItem* outputAt(int i, bool checkedOnly) const;

    // Created in the constructor and never replaced, which is why the forwarding functions use
    // both pointers without a null check.
    FfMediaInputItem* m_input;
    FfMediaOutputItemContainer* m_outputs;
};
