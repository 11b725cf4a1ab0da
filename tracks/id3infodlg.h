#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include "id3info.h"
#include "iipod.h"
#include "tracks/id3fieldvalues.h"
#include "tracks/id3infoform.h"

class IPodMediaItem;
class QImage;
class QLineEdit;
class SaveID3Thread;
struct ID3SummaryFacts;

// The modal tag editor of one track: a device track through its media item,
// a My Cache file through a tag handle. Tabs: Summary, Info, Sorting, Lyrics,
// Artwork. Saving runs on a worker behind the "Saving..." wait; a failed
// write is reported and the edits stay.
class ID3InfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ID3InfoDlg(QWidget* parent = nullptr);
    ~ID3InfoDlg() override;

    void loadTrack(QObject* track);
    QObject* track() const;
    // The id of the loaded track; it names the track across a reload of
    // its list, which replaces the track objects.
    qint64 trackId() const;
    void setCurrentTab(int index);
    bool isModified() const;
    // The save prompt: QDialogButtonBox::Yes, No or Cancel, or -1 when
    // nothing was modified.
    int askSaveChanges(bool withCancel);

signals:
    void getNextMateID3Info(ID3InfoDlg* self);
    void getPriorMateID3Info(ID3InfoDlg* self);

public slots:
    void saveID3Info();
    void exitDlg();
    void addArtwork();
    void deleteArtwork();
    void next();
    void prior();
    void needSave(const QString& text);
    void isChange();
    void isStatesChange(int state);
    void onTabCurrentChanged(int index);
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillSummaryPage();
    void showSummary(const ID3SummaryFacts& facts);
    void loadArtwork();
    // The line edits and the fields they hold; the twins pair each Info
    // edit with its Sorting page copy.
    QList<std::pair<QLineEdit*, ID3Text>> textEdits() const;
    QList<std::pair<QLineEdit*, QLineEdit*>> twinEdits() const;
    QList<std::pair<QLineEdit*, ID3Number>> numberEdits() const;
    void fillFields();
    void fillGenres();
    void selectGenre(const QString& genre);
    void setChangeTracking(bool on);
    ID3FieldValues fieldValues() const;
    // False (edits kept, user told) when the current device may not be
    // edited; the title of that message differs by caller.
    bool mayEdit(const QString& title);
    // True when written; otherwise the user has been told why.
    bool saveWithProgress();
    void onDeviceLeaving(IIPod* iPod);
    void onTrackDestroyed();
    void releaseHandle();
    void setPictures();

    ID3InfoForm m_form;
    QPointer<QObject> m_track;
    qint64 m_trackId = 0;
    IPodMediaItem* m_mediaItem = nullptr;
    bool m_artworkPresent = false;
    ID3Handle m_tagHandle = nullptr;
    QImage* m_coverImage = nullptr;
    QString m_newArtworkPath;
    bool m_artworkDeleted = false;
    bool m_modified = false;
    QPixmap m_defaultPicture;
    QPixmap m_summaryPicture;
    QPixmap m_artworkPicture;
    bool m_loading = false;
    QString m_defaultPicturePath;
    SaveID3Thread* m_saveThread = nullptr;
    IIPod* m_savingDevice = nullptr;
    QList<QMetaObject::Connection> m_tracking;
};
