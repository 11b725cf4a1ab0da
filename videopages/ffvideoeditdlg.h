#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class Clipwright;
class QAbstractButton;
class QCloseEvent;
class QEvent;
class QFrame;
class QModelIndex;
class QShowEvent;

// "Edit": the editor of one video list row in a dialog with OK, Cancel and
// Restore Defaults. It never writes into the row: it ends Accepted exactly
// when the caller is to take the edits with GetEditParams (OK, or Yes when
// asked about unsaved changes on the way out).
//
// Caller: setPreviewVolume, Init, exec (through ZuDialogContainer),
// previewVolume for the next dialog, and on Accepted GetEditParams.
class FfVideoEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FfVideoEditDlg(QWidget* parent = nullptr);
    ~FfVideoEditDlg() override;

    void setPreviewVolume(bool soundOn, int volume);
    // Binds the editor to the row and shows page `page` (0 effect, 1 trim,
    // 2 crop, 3 watermark); the preview starts once the dialog's loop runs.
    // Products without video output ("isOnlyAudioOutput" 1) get the effect
    // and trim pages only.
    bool Init(const QModelIndex& index, int page);
    // `volume` gets the preview volume; true while its sound is on.
    bool previewVolume(int& volume);
    bool GetEditParams(const QModelIndex& index, bool& applyAll);

    Clipwright* editor() const { return m_editor; }

public slots:
    void on_buttonBoxClicked(QAbstractButton* button);
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    // No, without asking, when nothing was changed.
    QDialogButtonBox::StandardButton askSaveChanges();

    Clipwright* m_editor = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
