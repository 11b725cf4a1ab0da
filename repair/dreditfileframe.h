#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QString>

#include "restoreitem.h"

class DRID3EditDialog;
class DRPreviewPlayer;
class DRTrack;
class DRTrackModel;
class FileThumbnailThread;
class IIPod;
class QItemSelection;
class QLabel;
class QTextEdit;
class QToolButton;
class TrackSelectMsgData;
class dredittableview;

// The repair wizard's found-file page: the check table of what the scan
// found, the status and a preview of the selected file, and "Continue" to the
// rebuild once the user confirmed. The page owns the list from setList() to
// takeList(); the preview lets go of its file before the list is handed on.
class DREditFileFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString existImage READ existImage WRITE setExistImage)
    Q_PROPERTY(QString nonExistImage READ nonExistImage WRITE setNonExistImage)

public:
    explicit DREditFileFrame(QWidget* parent = nullptr);
    ~DREditFileFrame() override;

    void setList(IIPod* device, RestoreItemList* list, bool iTunesDamaged);
    // The list with the records of unchecked rows cut out; the caller owns it.
    RestoreItemList* takeList();
    QString cancelWarning() const;
    // The status text of a found file.
    static QString statusText(const DRTrack* track);

    DRTrackModel* trackModel() const { return m_model; }
    FileThumbnailThread* thumbnailThread() const { return m_thumbnails; }
    DRPreviewPlayer* previewPlayer() const { return m_player; }
    QModelIndex currentSelectedIndex() const;

    QString existImage() const { return m_existImage; }
    void setExistImage(const QString& path);
    QString nonExistImage() const { return m_nonExistImage; }
    void setNonExistImage(const QString& path);

signals:
    void cancelFromEditResult();
    void continueFromEditResult();

public slots:
    void showToolTip(const QModelIndex& index);
    void onTrackSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onTrackDoubleClicked(const QModelIndex& index);
    void onHeaderCheckStateChanged(Qt::CheckState state);
    // Takes the record over (null allowed) and shows it in the preview.
    void setPlayMediaPath(TrackSelectMsgData* record);
    // Stops the preview at once; its file is closed on return.
    void toggleStopState();

private slots:
    void internalOnContinue();
    void onID3EditCurrentTrack();
    void onEditNextID3(DRID3EditDialog* dialog);
    void onEditPrevID3(DRID3EditDialog* dialog);
    void onTrackThumbnailDone(DRTrack* track);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void setupView();
    void setColumnWidths();
    void showTrack(const QModelIndex& index);
    // Returns once no artwork load runs; the worker then serves new requests again.
    void waitForArtworkLoad();
    // Moves the tag editor by step rows, passing over books.
    void moveEditor(DRID3EditDialog* dialog, int step);

    DRTrackModel* m_model = nullptr;
    FileThumbnailThread* m_thumbnails = nullptr;
    DRPreviewPlayer* m_player = nullptr;
    RestoreItemList* m_list = nullptr;
    IIPod* m_device = nullptr;
    QString m_existImage;
    QString m_nonExistImage;
    dredittableview* m_table = nullptr;
    QFrame* m_previewFrame = nullptr;
    QLabel* m_label = nullptr;
    QTextEdit* m_textEdit = nullptr;
    QToolButton* m_toolButtonID3 = nullptr;
    QToolButton* m_toolButtonCancel = nullptr;
    QToolButton* m_toolButtonContinue = nullptr;
};
