/*
 * Declares the interface shared by the rows of the video list, whether single entries or
 * containers of other rows. A concrete row must supply data(), setData() and flags(), which
 * address a cell by its column key; the remaining virtual methods have defaults. Each row holds
 * plain pointers to its model and its parent item, and the protected helpers use them to announce
 * changes. A subclass that changes its children under a live model must wrap the change in the
 * matching begin and end helpers.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVariant>

#include "clipwright.h"
#include "ffoutputfacts.h"

// The declarations below need only the names of these types. Code that reads their members has to
// include the full definitions.
class FfVideoModel;
struct FfCropHelper;
struct FfWatermarkHelper;
class PresetryItem;
class QWidget;
struct AVVideoInfo;
struct CIInput;
struct CI_AudioInfo;
struct CI_Subtitle;
struct COOutput;

// One row of a video list. Items never emit signals: they report their
// changes through their model, which emits the Qt model signals. Tree
// ownership does not use QObject parenthood; a container deletes its children.
class CLIPWRIGHT_EXPORT FfVideoModelItem : public QObject
{
    Q_OBJECT
public:
    // The numbers are explicit, so adding or reordering entries does not shift the existing ones.
    enum ItemType {
        Type_ModelItem = 1,
        Type_MediaInput = 2,
        Type_MediaItem = 3,
        Type_DVDChapter = 4,
        Type_DVDTitle = 5,
        Type_VideoItem = 6,
        Type_MediaOutput = 7,
        Type_ModelItemContainer = 8,
        Type_DVDChapterItemContainer = 9,
        Type_DVDItem = 10,
        Type_MediaOutputItemContainer = 11,
        Type_MergedItem = 12,
        Type_BDItem = 13,
        Type_BDMediaItem = 14,
        Type_CUEItem = 15,
        Type_CUEMediaItem = 16
    };
    // Q_ENUM registers the enum with Qt's meta-object system, which lets its values be turned into
    // names, for instance in debug output.
    Q_ENUM(ItemType)

    enum ProcessState {
        // The base processState() returns this value, and the base setter ignores what it is
        // given. A row that is converted must override both.
        State_Undef = 0,
        State_Prepare = 1,
        State_Process = 2,
        State_Paused = 3,
        State_Finish = 4,
        State_Error = 5
    };
    Q_ENUM(ProcessState)

    enum PlayState {
        PlayState_Stopped = 0,
        PlayState_Playing = 1,
        PlayState_Paused = 2
    };

    // Column keys: their text is the column's English header, and keys are
    // compared by text.
    static const char* const ffvideo_column_index;
    // This column also carries the check box, so notifyNameCell() names it when the check state or
    // the play state changes.
    static const char* const ffvideo_column_name;
    static const char* const ffvideo_column_resolution;
    static const char* const ffvideo_column_duration;
    static const char* const ffvideo_column_trimmed_length;
    static const char* const ffvideo_column_profile;
    static const char* const ffvideo_column_status;
    static const char* const ffvideo_column_output;
    static const char* const ffvideo_column_estimated_size;
    static const char* const ffvideo_column_filepath;
    static const char* const ffvideo_column_operation;
    static const char* const ffvideo_columnname_context;
    static const char* const ffvideo_columntooltip_context;
    // Null-terminated, for the translation tools.
    static const char* const ffvideo_columnname_translate[];
    // Holds the same entries in the same order as the name list, but under the tooltip context, so
    // a tooltip can be translated differently from its header.
    static const char* const ffvideo_columntooltip_translate[];

    // Here parent is the QObject parent. The place in the tree is set separately through
    // setParentItem().
    FfVideoModelItem(FfVideoModel* model, QObject* parent);
    ~FfVideoModelItem() override;

    FfVideoModel* model() const { return m_model; }
    // Changes this row alone; children keep the model pointer they already have.
    void setModel(FfVideoModel* model) { m_model = model; }
    FfVideoModelItem* parentItem() const { return m_parentItem; }
    // Records the pointer only and does not add the row to the parent's list. A container calls it
    // for each row it inserts.
    void setParentItem(FfVideoModelItem* parent) { m_parentItem = parent; }

    bool isDisableAudioCanPerformed(const QModelIndex& profileIndex);
    // The video stream the input converts: the first one for id -1.
    static const AVVideoInfo* getSelectedVideo(const CIInput* input);

    virtual int itemCount() const;
    virtual FfVideoModelItem* item(int row) const;
    // Gives -1 when the child is not found, so check the result before using it as a row.
    virtual int itemIndex(const FfVideoModelItem* child) const;
    virtual void setItemIndex(FfVideoModelItem* child, int row);
    virtual void onItemCheckStateChanged(FfVideoModelItem* child, Qt::CheckState state);
    virtual void appendItem(const QList<FfVideoModelItem*>& items);
    // A subclass that overrides just one of the two appendItem overloads hides the other for calls
    // through its own type. The same holds for insertItem and removeItem.
    virtual void appendItem(FfVideoModelItem* item);
    virtual void insertItem(int row, const QList<FfVideoModelItem*>& items);
    virtual void insertItem(int row, FfVideoModelItem* item);
    virtual void removeItem(FfVideoModelItem* item);
    // In a container, removal does not delete the row; the caller becomes responsible for it.
    virtual void removeItem(int row);
    // With false the rows are dropped from the list but stay alive, so the caller must already
    // hold pointers to them.
    virtual void removeAll(bool deleteItems);
    virtual ItemType itemType() const;
    virtual int index() const;
    virtual void setIndex(int row);
    virtual Qt::CheckState checkState() const;
    // Goes through applyCheckState() once the value differs. A container first passes a full check
    // or uncheck on to its children.
    virtual void setCheckState(Qt::CheckState state);
    virtual QString name() const;
    virtual void setName(const QString& name);
    virtual bool isDecorationThumbnailValid() const;
    virtual QImage decorationThumbnail() const;
    virtual void setDecorationThumbnail(const QImage& image);
    virtual void setDecorationThumbnailByFile(const QString& path);
    virtual QImage thumbnail() const;
    virtual void setThumbnail(const QImage& image);
    virtual void setThumbnailByFile(const QString& path);
    // Tells a picture of the video from the model's default one, as judged by the last
    // setThumbnail() call.
    virtual bool isRealThumbnail() const;
    virtual QModelIndex profileIndex() const;
    virtual bool checkProfileUsablity(PresetryItem* profile, bool autoSelectAudio, bool showMessage, QString& error);
    virtual bool setProfileIndex(const QModelIndex& profileIndex, bool autoSelectAudio, bool quiet, QString& error);
    virtual CIInput* input();
    virtual FfCropHelper* ffCropHelper();
    virtual FfWatermarkHelper* ffWatermarkHelper();
    virtual int inputList(CIInput* buffer, int capacity);
    virtual int outputCount(bool checkedOnly) const;
    virtual COOutput* output(int i, bool checkedOnly);
    virtual bool onPrevOutputItemChanged(FfVideoModelItem* output, PresetryItem* profile, bool autoSelectAudio,
                                         bool quiet, QString& error);
    virtual int getKeepOriginalFrameRateValue();
    // Writes the picture into the snapshot folder; false when it could not be written.
    virtual bool saveSnapshotPicture(QImage picture, bool useAsThumbnail);
    virtual ProcessState processState() const;
    virtual void setProcessState(ProcessState state);
    virtual int processPercentage() const;
    virtual void setProcessPercentage(int percentage);
    virtual PlayState playState() const;
    virtual void setPlayState(PlayState state);
    virtual bool setAudioTrack(int streamId);
    virtual bool setSubtitleTrack(int streamId);
    // The column is given by its text key, not by a number, so a row does not depend on the order
    // of visible columns.
    virtual QVariant data(const QString& columnKey, int role) const = 0;
    virtual bool setData(const QString& columnKey, const QVariant& value, int role) = 0;
    virtual Qt::ItemFlags flags(const QString& columnKey) const = 0;
    // Hands out the address of a map, not a copy. The base sets it to null, so callers must check
    // before they dereference it.
    virtual void getAudioInputsEx(QMap<int, CI_AudioInfo>** out);
    virtual void getSubtitleEx(QMap<int, CI_Subtitle>** out);
    // The asker is the row that wants the name. A container leaves it out, so a row does not clash
    // with itself.
    virtual bool checkOutputFileNameUsablity(FfVideoModelItem* asker, const QString& fileName) const;
    virtual bool isConvertExecutable(QString& reason);
    virtual bool prepareConvert(const QString& outputFolder, QWidget* parent);
    virtual double calcConvertTime();
    // What the source checks read of output i (see output()); false when the
    // item has no such output. The output kinds answer it from their record.
    virtual bool outputFacts(int i, bool checkedOnly, FfOutputFacts& facts) const;

    // The 48 x 36 picture (times the zoom factor) shown in a row.
    static QImage scaledForDecoration(const QImage& image);

protected:
    // Both bounds are inclusive: one row inserted at 3 has first and last equal to 3.
    void modelBeginInsertRows(FfVideoModelItem* parent, int first, int last);
    void modelEndInsertRows();
    void modelBeginRemoveRows(FfVideoModelItem* parent, int first, int last);
    void modelEndRemoveRows();
    void notifyNameCell();
    // Stores the check state and tells the model and the parent.
    void applyCheckState(Qt::CheckState state);
    void storeThumbnails(const QImage& thumbnail, const QImage* decoration);

private:
    // Not owned. It has no default value here because the constructor always sets it.
    FfVideoModel* m_model;
    // Null for a row without a parent item; index() is then -1 and setIndex() does nothing.
    FfVideoModelItem* m_parentItem = nullptr;
    // New rows start checked, and so do new containers, so a container filled with fresh rows
    // already agrees with them.
    Qt::CheckState m_checkState = Qt::Checked;
    QString m_name;
    QImage m_thumbnail;
    // Null means that the row's picture is derived from m_thumbnail on demand.
    QImage m_decorationThumbnail;
    // Written by setThumbnail() alone; storeThumbnails() leaves it as it was.
    bool m_realThumbnail = false;
    PlayState m_playState = PlayState_Stopped;
};
