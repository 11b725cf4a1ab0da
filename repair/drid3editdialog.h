#pragma once

#include <QDialog>

class DRTrack;
class DRTrackModel;
class FileThumbnailThread;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// "ID3 Edit" for the files the repair scan found: edits the record the rebuild
// will write, one file at a time, with Previous and Next through the table.
// Number fields take digits only; a save writes only the fields that changed.
class DRID3EditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DRID3EditDialog(QWidget* parent = nullptr);
    ~DRID3EditDialog() override;

    void connectThumbnailThread(FileThumbnailThread* thread);
    void setTrack(DRTrackModel* model, int row, DRTrack* track);
    DRTrackModel* model() const { return m_model; }
    int row() const { return m_row; }
    bool isModified() const { return m_modified; }

signals:
    void editNextID3(DRID3EditDialog* dialog);
    void editPrevID3(DRID3EditDialog* dialog);

public slots:
    void accept() override;
    void reject() override;
    void onGotTrackThumbnail(DRTrack* track);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void dataChanged();
    bool alertDataChange();
    void saveID3Info();
    void onEditNext();
    void onEditPrev();
    void showArtwork();

private:
    enum TextField {
        Title,
        Artist,
        AlbumArtist,
        Album,
        Grouping,
        Composer,
        TextFieldCount
    };
    enum NumberField {
        Year,
        TrackNumber,
        TrackCount,
        DiscNumber,
        DiscCount,
        Bpm,
        NumberFieldCount
    };

    void setupUi();
    void retranslateUi();
    void fillGenres();
    void loadValues();
    static QString loadingPicture(const char* name);

    DRTrackModel* m_model = nullptr;
    int m_row = -1;
    bool m_loading = false;
    bool m_modified = false;
    DRTrack* m_track = nullptr;
    QLineEdit* m_texts[TextFieldCount] = {};
    QLineEdit* m_numbers[NumberFieldCount] = {};
    QLabel* m_captions[12] = {};
    QLabel* m_ofTrack = nullptr;
    QLabel* m_ofDisc = nullptr;
    QTextEdit* m_comments = nullptr;
    QComboBox* m_genre = nullptr;
    QLabel* m_artwork = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    // What the fields showed when the file was loaded, to leave unchanged fields alone.
    QString m_loadedTexts[TextFieldCount];
    QString m_loadedNumbers[NumberFieldCount];
    QString m_loadedComments;
};
