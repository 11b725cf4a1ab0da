#pragma once

#include <QCoreApplication>
#include <QList>

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QPushButton;
class QWidget;

// The widgets of the tag editor, under the object names the skin's style
// sheet addresses. The dialog owns the widgets; this only builds and names
// them.
class ID3InfoForm
{
    Q_DECLARE_TR_FUNCTIONS(ID3InfoDlg)

public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    // The 29 genres as stored in tags, in the list's order.
    static const QList<const char*>& genreNames();

    QFrame* frmTopPadding = nullptr;
    QTabWidget* ID3tabWidget = nullptr;
    QFrame* frmButtonBoxBackGround = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    QWidget* pgSummary = nullptr;
    QLabel* lblSImage = nullptr;
    QLabel* lblSName = nullptr;
    QLabel* lblSArtist = nullptr;
    QLabel* lblSAlbum = nullptr;
    // Caption and value labels of the Summary grids, pairs 1 to 9.
    QLabel* leftCaptions[9] = {};
    QLabel* leftValues[9] = {};
    QLabel* rightCaptions[9] = {};
    QLabel* rightValues[9] = {};

    QWidget* pgInfo = nullptr;
    QLineEdit* lineEditName = nullptr;
    QLineEdit* lineEditArtist = nullptr;
    QLineEdit* lineEditYear = nullptr;
    QLineEdit* lineEditAlbumArtist = nullptr;
    QLineEdit* lineEditTrackNumber = nullptr;
    QLineEdit* lineEditMaxTrackNumber = nullptr;
    QLineEdit* lineEditAlbum = nullptr;
    QLineEdit* lineEditDiscNumber = nullptr;
    QLineEdit* lineEditMaxDiscNumber = nullptr;
    QLineEdit* lineEditGrouping = nullptr;
    QLineEdit* lineEditBPM = nullptr;
    QLineEdit* lineEditComposer = nullptr;
    QPlainTextEdit* textEditComments = nullptr;
    QComboBox* cmbGenre = nullptr;
    QCheckBox* cbPartof = nullptr;

    QWidget* tab = nullptr;
    QLineEdit* sorttab_NamelineEdit = nullptr;
    QLineEdit* sorttab_sortNamelineEdit = nullptr;
    QLineEdit* sorttab_ArtiselineEdit = nullptr;
    QLineEdit* sorttab_sortArtistlineEdit = nullptr;
    QLineEdit* sorttab_ablumlineEdit = nullptr;
    QLineEdit* sorttab_sortablumlineEdit = nullptr;
    QLineEdit* sorttab_albumartistlineEdit = nullptr;
    QLineEdit* sorttab_sortAlbumArtistlineEdit = nullptr;
    QLineEdit* sorttab_composerlineEdit = nullptr;
    QLineEdit* sorttab_sortcomposerlineEdit = nullptr;

    QWidget* tab_lyrics = nullptr;
    QPlainTextEdit* lyricstextEdit = nullptr;

    QWidget* pgArtwork = nullptr;
    QLabel* artworklabelImage = nullptr;
    QToolButton* btnAddImage = nullptr;
    QToolButton* btnDeleteImage = nullptr;

private:
    QList<QLabel*> m_captions;  // with their source texts as properties
};
