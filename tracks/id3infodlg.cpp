/*
 * Shows and edits the tags and artwork of one track at a time. loadTrack takes either the media
 * item of a device track or a tag handle for a cached file, and ID3TagAccess gives the pages one
 * way to read both. Edits set m_modified, and the ways out through OK, Cancel, closing, next and
 * prior consult it. A save copies the fields into ID3FieldValues and runs in a SaveID3Thread;
 * m_saveThread and m_savingDevice tell the device and track notices that one is running.
 */
#include "tracks/id3infodlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVarLengthArray>

#include "ipodmediaitem.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/library/mediatrackcache.h"
#include "core/library/mediatrackmeta.h"
#include "core/services/sharedhelpers.h"
#include "core/services/userprompter.h"
#include "tracks/id3summarylayout.h"
#include "tracks/saveid3thread.h"
#include "videopages/optiondialog.h"

namespace {

// Values below 1 count as not set and show as an empty field; numberOf turns that empty field back
// into 0, so an unset number survives a load and a save.
QString numberText(int value)
{
    return value < 1 ? QString() : QString::number(value);
}

// Reads decimal digits; an empty field or text such as "12a" fails to parse and gives 0.
int numberOf(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString editText(const QLineEdit* edit)
{
    return edit->text().trimmed();
}

}  // namespace

ID3InfoDlg::ID3InfoDlg(QWidget* parent)
    : QDialog(parent)
{
    m_form.setupUi(this);
    fillGenres();
    // The dialog paints both pictures itself in eventFilter, so the labels serve as frames.
    m_form.lblSImage->installEventFilter(this);
    m_form.artworklabelImage->installEventFilter(this);

    const QString root = ::productResourceRoot();
    m_defaultPicturePath =
        QStringLiteral("%1/device_ico/noartwork_%2.png").arg(root, ZuResourceMgr::instance()->currentLanguage());
    // Not each display language need have its own picture; the English one is the fallback.
    if (!QFileInfo::exists(m_defaultPicturePath))
        m_defaultPicturePath = QStringLiteral("%1/device_ico/noartwork_en.png").arg(root);
    m_defaultPicture = QPixmap(m_defaultPicturePath);
    m_summaryPicture = m_defaultPicture;
    m_artworkPicture = m_defaultPicture;
    // Owned by the dialog through a raw pointer, freed in loadTrack and in the destructor.
    m_coverImage = new QImage(m_defaultPicturePath);
    m_form.lblSImage->update();
    m_form.artworklabelImage->update();

    // The width is scaled with the display: a zoom of 1.5 gives 795 pixels.
    setMinimumWidth(int(530 * ZuResourceMgr::getZoomDPI()));

    // OK runs the save first and accepts the dialog afterwards, so a failed save can keep it open.
    connect(m_form.buttonBox->button(QDialogButtonBox::Ok), &QAbstractButton::clicked, this, &ID3InfoDlg::saveID3Info);
    connect(m_form.buttonBox->button(QDialogButtonBox::Cancel), &QAbstractButton::clicked, this, &ID3InfoDlg::exitDlg);
    connect(m_form.btnAddImage, &QAbstractButton::clicked, this, &ID3InfoDlg::addArtwork);
    connect(m_form.btnDeleteImage, &QAbstractButton::clicked, this, &ID3InfoDlg::deleteArtwork);
    connect(m_form.btnNext, &QAbstractButton::clicked, this, &ID3InfoDlg::next);
    connect(m_form.btnPrevious, &QAbstractButton::clicked, this, &ID3InfoDlg::prior);
    connect(m_form.ID3tabWidget, &QTabWidget::currentChanged, this, &ID3InfoDlg::onTabCurrentChanged);
    // The layer waits in its leaving notice until this returns, so the
    // device outlives a save that is still writing to it.
    if (DeviceModel* controller = DeviceModel::existingInstance())
        connect(controller, &DeviceModel::internalDeviceDeleting, this, &ID3InfoDlg::onDeviceLeaving,
                Qt::BlockingQueuedConnection);
}

ID3InfoDlg::~ID3InfoDlg()
{
    delete m_coverImage;
    releaseHandle();
}

QObject* ID3InfoDlg::track() const
{
    return m_track;
}

qint64 ID3InfoDlg::trackId() const
{
    return m_trackId;
}

bool ID3InfoDlg::isModified() const
{
    return m_modified;
}

void ID3InfoDlg::setCurrentTab(int index)
{
    m_form.ID3tabWidget->setCurrentIndex(index);
}

// Clearing the pointer makes a second call harmless, as happens when loadTrack and later the
// destructor both release.
void ID3InfoDlg::releaseHandle()
{
    if (m_tagHandle)
        freeID3Info(m_tagHandle);
    m_tagHandle = nullptr;
}

// Replaces the shown track: drops all that belongs to the previous one, opens the new source, then
// fills the pages. A null track leaves both sources empty. m_modified is not reset here; next and
// prior have settled it before they ask for another track.
void ID3InfoDlg::loadTrack(QObject* track)
{
    m_loading = true;
    // Filling the text boxes and the check box emits the same signals as a user's edit, so
    // tracking stays off until the pages are complete.
    setChangeTracking(false);
    delete m_coverImage;
    // loadArtwork assigns this pointer without freeing an old image and tests it for null, so it
    // must start empty.
    m_coverImage = nullptr;
    m_artworkPresent = false;
    // Without this, the end of a track shown earlier would close the dialog on the current one.
    if (m_track)
        disconnect(m_track, &QObject::destroyed, this, &ID3InfoDlg::onTrackDestroyed);
    m_track = track;
    auto* media = qobject_cast<MediaTrack*>(track);
    m_trackId = media ? media->id() : 0;
    m_mediaItem = nullptr;
    // Must precede loadID3Info below, which would overwrite the old handle and leak it.
    releaseHandle();
    m_newArtworkPath.clear();
    m_artworkDeleted = false;

    // At most one source is set: a device track supplies its media item, a cached file a handle
    // that this dialog has to free.
    if (auto* meta = qobject_cast<MediaTrackMeta*>(track))
        m_mediaItem = meta->mediaItem();
    else if (auto* cache = qobject_cast<MediaTrackCache*>(track))
        m_tagHandle = loadID3Info(cache->filePath().toUtf8().constData());
    if (track)
        connect(track, &QObject::destroyed, this, &ID3InfoDlg::onTrackDestroyed);

    // Decides m_artworkPresent and the cover image, which setPictures and the Delete button below
    // depend on.
    loadArtwork();
    fillSummaryPage();
    setPictures();
    fillFields();
    m_form.artworklabelImage->clear();
    m_form.artworklabelImage->update();
    m_form.btnDeleteImage->setEnabled(m_artworkPresent);
    setChangeTracking(true);
    m_loading = false;
}

// Finds the cover by source: video on a device, other media on a device, or a file's tag.
// m_coverImage may stay null, and setPictures then uses the default picture. m_artworkPresent
// tells whether there is artwork to delete, which is not the same as having an image to show.
void ID3InfoDlg::loadArtwork()
{
    if (m_mediaItem && m_mediaItem->mediaType() == 2) {
        // One element more than the 500 passed to location() stays zero, so the text is terminated
        // for fromWCharArray, which reads up to the first zero.
        QVarLengthArray<wchar_t, 512> buffer(501);
        std::fill(buffer.begin(), buffer.end(), L'\0');
        if (!m_mediaItem->location(buffer.data(), 500))
            return;
        const QByteArray location = QString::fromWCharArray(buffer.data()).toUtf8();
        unsigned char* data = nullptr;
        int size = 0;
        int width = 0;
        int height = 0;
        // The data is an encoded picture that QImage decodes, so the returned width and height are
        // not needed here.
        if (getArtworkForVideo(location.constData(), &data, &size, &width, &height) == 1) {
            QImage image = QImage::fromData(data, size);
            // Artwork that cannot be decoded is shown as the default picture but still counts as
            // present, so it can be deleted.
            if (image.isNull())
                image = QImage(m_defaultPicturePath);
            m_coverImage = new QImage(image);
            freeVideoArtwork(data);
            m_artworkPresent = true;
        } else if (getartworkForVideoMeta(location.constData(), &data, &size, &width, &height) == 1) {
            // A frame of the video stands in on the Summary page; there is no artwork to delete.
            m_coverImage = artworkImage(2, data, width, height);
            freeVideoArtwork(data);
        }
        return;
    }
    if (m_mediaItem) {
        unsigned char* data = nullptr;
        int width = 0;
        int height = 0;
        if (m_mediaItem->artwork(&data, &width, &height)) {
            m_coverImage = artworkImage(m_mediaItem->mediaType(), data, width, height);
            m_mediaItem->freeArtwork(data);
            m_artworkPresent = m_coverImage != nullptr;
        }
        // The default picture stands in while m_artworkPresent stays false, which leaves the
        // Delete button disabled.
        if (!m_coverImage)
            m_coverImage = new QImage(m_defaultPicturePath);
        return;
    }
    if (m_tagHandle) {
        const unsigned char* data = getartworkbuf(m_tagHandle);
        const int width = getartworkwidth(m_tagHandle);
        const int height = getartworkheight(m_tagHandle);
        // A tag without a picture, or one with a zero side, is passed over and leaves the cover
        // null.
        if (data && width && height) {
            m_coverImage = artworkImage(1, data, width, height);
            m_artworkPresent = m_coverImage != nullptr;
        }
    }
}

// The two pages can differ: a video frame standing in as the cover appears on the Summary page,
// while the Artwork page shows the default picture because there is no real artwork.
void ID3InfoDlg::setPictures()
{
    m_form.lblSImage->clear();
    if (m_coverImage) {
        m_summaryPicture = QPixmap::fromImage(*m_coverImage);
        m_artworkPicture = m_artworkPresent ? m_summaryPicture : QPixmap(m_defaultPicturePath);
    } else {
        m_summaryPicture = m_defaultPicture;
        m_artworkPicture = m_defaultPicture;
    }
    m_form.lblSImage->update();
    m_form.artworklabelImage->update();
}

void ID3InfoDlg::fillSummaryPage()
{
    showSummary(ID3TagAccess(m_mediaItem, m_tagHandle).summary());
}

// The layout object composes the texts; this method places them in the labels.
void ID3InfoDlg::showSummary(const ID3SummaryFacts& facts)
{
    const ID3SummaryLayout layout(facts);
    m_form.lblSName->setText(layout.nameLine);
    m_form.lblSArtist->setText(layout.artistLine);
    m_form.lblSAlbum->setText(layout.albumLine);
    auto fill = [](QLabel* const* captions, QLabel* const* values, const QList<ID3SummaryLayout::Row>& rows) {
        // Each column has nine label pairs. Unused ones are blanked, so with 6 rows the pairs 6 to
        // 8 lose the text of the previous track; rows past the ninth are not shown.
        for (int i = 0; i < 9; ++i) {
            captions[i]->setText(i < rows.size() ? rows.at(i).caption : QString());
            values[i]->setText(i < rows.size() ? rows.at(i).value : QString());
        }
    };
    fill(m_form.leftCaptions, m_form.leftValues, layout.left);
    fill(m_form.rightCaptions, m_form.rightValues, layout.right);
}

// Links line edits to tag fields for both directions: fillFields loads through this list and
// fieldValues saves through it, so an entry added here takes part in both. Comments, lyrics and
// genre use other widgets and are handled separately there.
QList<std::pair<QLineEdit*, ID3Text>> ID3InfoDlg::textEdits() const
{
    return {
        {m_form.lineEditName, ID3Text::Name},
        {m_form.lineEditArtist, ID3Text::Artist},
        {m_form.lineEditAlbumArtist, ID3Text::AlbumArtist},
        {m_form.lineEditAlbum, ID3Text::Album},
        {m_form.lineEditGrouping, ID3Text::Grouping},
        {m_form.lineEditComposer, ID3Text::Composer},
        {m_form.sorttab_sortNamelineEdit, ID3Text::SortName},
        {m_form.sorttab_sortArtistlineEdit, ID3Text::SortArtist},
        {m_form.sorttab_sortablumlineEdit, ID3Text::SortAlbum},
        {m_form.sorttab_sortAlbumArtistlineEdit, ID3Text::SortAlbumArtist},
        {m_form.sorttab_sortcomposerlineEdit, ID3Text::SortComposer},
    };
}

// Pairs the Info page's edits with their copies on the Sorting page. fieldValues writes the second
// of each pair by index into an array of five, so a sixth pair needs a larger array.
QList<std::pair<QLineEdit*, QLineEdit*>> ID3InfoDlg::twinEdits() const
{
    // In the order of ID3FieldValues::sortingTexts.
    return {
        {m_form.lineEditName, m_form.sorttab_NamelineEdit},
        {m_form.lineEditArtist, m_form.sorttab_ArtiselineEdit},
        {m_form.lineEditAlbum, m_form.sorttab_ablumlineEdit},
        {m_form.lineEditAlbumArtist, m_form.sorttab_albumartistlineEdit},
        {m_form.lineEditComposer, m_form.sorttab_composerlineEdit},
    };
}

// Serves loading and saving alike. The compilation flag is a check box and is treated apart in
// both.
QList<std::pair<QLineEdit*, ID3Number>> ID3InfoDlg::numberEdits() const
{
    return {
        {m_form.lineEditYear, ID3Number::Year},
        {m_form.lineEditTrackNumber, ID3Number::TrackNumber},
        {m_form.lineEditMaxTrackNumber, ID3Number::TrackCount},
        {m_form.lineEditDiscNumber, ID3Number::DiscNumber},
        {m_form.lineEditMaxDiscNumber, ID3Number::DiscCount},
        {m_form.lineEditBPM, ID3Number::Bpm},
    };
}

void ID3InfoDlg::fillFields()
{
    const ID3TagAccess tags(m_mediaItem, m_tagHandle);
    for (const auto& [edit, field] : textEdits())
        edit->setText(tags.text(field));
    // Copies from the Info edits, so it has to follow the loop that fills them. setText emits
    // textChanged but not textEdited, so needSave is not called.
    for (const auto& [info, sorting] : twinEdits())
        sorting->setText(info->text());
    for (const auto& [edit, field] : numberEdits())
        edit->setText(numberText(tags.number(field)));
    m_form.textEditComments->setPlainText(tags.text(ID3Text::Comments));
    m_form.cbPartof->setChecked(tags.number(ID3Number::Compilation) != 0);
    m_form.lyricstextEdit->clear();
    const QString lyrics = tags.text(ID3Text::Lyrics);
    if (!lyrics.isEmpty())
        m_form.lyricstextEdit->setPlainText(lyrics);
    selectGenre(tags.text(ID3Text::Genre));
}

// Runs at construction and again after a language change. Genres that selectGenre appended lie
// behind the built-in names; they are collected before the clear and added again, and the
// selection is found again by its stored name, since its display text may have changed.
void ID3InfoDlg::fillGenres()
{
    // Each entry keeps the stored genre name as its data: that is what is
    // written, whatever the display language.
    QComboBox* box = m_form.cmbGenre;
    const QVariant current = box->currentIndex() >= 0 ? box->currentData() : QVariant();
    QStringList appended;
    const QList<const char*>& names = ID3InfoForm::genreNames();
    for (int i = names.size(); i < box->count(); ++i)
        appended << box->itemData(i).toString();
    // Clearing and refilling would emit currentTextChanged and mark the track as modified.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const char* name : names)
        box->addItem(tr(name), QString::fromUtf8(name));
    for (const QString& genre : std::as_const(appended))
        box->addItem(genre, genre);
    box->setCurrentIndex(current.isValid() ? box->findData(current) : -1);
}

void ID3InfoDlg::selectGenre(const QString& genre)
{
    QComboBox* box = m_form.cmbGenre;
    // A track without a genre gets no selection, and fieldValues then leaves the genre text empty.
    if (genre.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // The match is exact and case-sensitive: a stored "rock" does not select "Rock" but gets an
    // entry of its own, so saving does not alter its spelling.
    int index = box->findData(genre, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(genre, genre);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

// Connects or disconnects the edit signals as a group. Old connections are dropped first in either
// case, so switching on twice does not double them.
void ID3InfoDlg::setChangeTracking(bool on)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_tracking))
        disconnect(connection);
    m_tracking.clear();
    if (!on)
        return;
    // Line edits report textEdited, which is emitted for typing and not for setText. Searching the
    // page picks up the edits on it without a list to maintain.
    for (QLineEdit* edit : m_form.pgInfo->findChildren<QLineEdit*>())
        m_tracking << connect(edit, &QLineEdit::textEdited, this, &ID3InfoDlg::needSave);
    for (QLineEdit* edit : m_form.tab->findChildren<QLineEdit*>())
        m_tracking << connect(edit, &QLineEdit::textEdited, this, &ID3InfoDlg::needSave);
    // These signals also fire when the program sets the contents, which is why loadTrack has to
    // switch tracking off.
    m_tracking << connect(m_form.textEditComments, &QPlainTextEdit::textChanged, this, &ID3InfoDlg::isChange);
    m_tracking << connect(m_form.lyricstextEdit, &QPlainTextEdit::textChanged, this, &ID3InfoDlg::isChange);
    m_tracking << connect(m_form.cbPartof, &QCheckBox::stateChanged, this, &ID3InfoDlg::isStatesChange);
    m_tracking << connect(m_form.cmbGenre, &QComboBox::currentTextChanged, this, &ID3InfoDlg::needSave);
}

// Marks the track as modified and mirrors the text into the twin on the other page. The mirrored
// setText emits no textEdited, so the two edits do not call each other in turn. The genre box is
// connected here too; it has no twin and just sets the flag.
void ID3InfoDlg::needSave(const QString& text)
{
    QObject* from = sender();
    for (const auto& [info, sorting] : twinEdits()) {
        if (from == info)
            sorting->setText(text);
        else if (from == sorting)
            info->setText(text);
    }
    m_modified = true;
}

void ID3InfoDlg::isChange()
{
    if (!m_loading)
        m_modified = true;
}

void ID3InfoDlg::isStatesChange(int state)
{
    Q_UNUSED(state);
    m_modified = true;
}

void ID3InfoDlg::onTabCurrentChanged(int index)
{
    Q_UNUSED(index);
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

// Copies the widgets' contents into plain values, which lets the save run without touching the
// widgets from its thread.
ID3FieldValues ID3InfoDlg::fieldValues() const
{
    ID3FieldValues values;
    for (const auto& [edit, field] : textEdits())
        values.texts[int(field)] = editText(edit);
    values.texts[int(ID3Text::Comments)] = m_form.textEditComments->toPlainText().trimmed();
    // Takes the stored genre name and not the displayed one, which may be translated.
    if (m_form.cmbGenre->currentIndex() >= 0)
        values.texts[int(ID3Text::Genre)] = m_form.cmbGenre->currentData().toString().trimmed();
    values.texts[int(ID3Text::Lyrics)] = m_form.lyricstextEdit->toPlainText().trimmed();
    // Fields that are empty or not numeric are saved as 0.
    for (const auto& [edit, field] : numberEdits())
        values.numbers[int(field)] = numberOf(edit);
    values.numbers[int(ID3Number::Compilation)] = m_form.cbPartof->isChecked() ? 1 : 0;

    // Index 2 is the position of the Sorting page, so moving or inserting tabs before it means
    // changing this number.
    values.sortingPageCurrent = m_form.ID3tabWidget->currentIndex() == 2;
    const QList<std::pair<QLineEdit*, QLineEdit*>> twins = twinEdits();
    for (int i = 0; i < twins.size(); ++i)
        values.sortingTexts[i] = editText(twins.at(i).second);
    values.newArtworkPath = m_newArtworkPath;
    values.artworkDeleted = m_artworkDeleted;
    return values;
}

// Asks the controller whether the current device may be edited and, if not, tells the user under
// the given title. The version check has to finish first because the permission is read right
// after it.
bool ID3InfoDlg::mayEdit(const QString& title)
{
    DeviceModel* controller = DeviceModel::instance();
    controller->waitForVersionCheck();
    if (controller->canEditCurrentDevice())
        return true;
    ZuMessageBox::information(this, title,
                              tr("For the current iOS version of the device, the program does not support the editing "
                                 "functions (import files, delete files, edit ID3 and Playlist) temporarily."),
                              QDialogButtonBox::Ok);
    return false;
}

// Writes the fields in a worker thread and reports failures to the user. False means the caller
// must not go on: either the save failed, or the device left and the dialog has already been
// closed here.
bool ID3InfoDlg::saveWithProgress()
{
    auto* device = qobject_cast<AppleDevice*>(DeviceModel::instance()->currentDevice());
    if (!device)
        return true;
    // Set for device tracks alone; a cached file is saved with a null iPod, so the checks for a
    // departed device are skipped.
    IIPod* iPod = m_mediaItem ? device->iPod() : nullptr;
    // The controller deletes the device's node when the device leaves.
    const QPointer<AppleDevice> target = iPod ? device : nullptr;
    // Lives on this stack frame, and fieldValues is read here, before the worker starts.
    SaveID3Thread thread(ID3SaveJob(ID3TagAccess(m_mediaItem, m_tagHandle), iPod, fieldValues()));
    // Lets onDeviceLeaving and onTrackDestroyed see the running save; it points to a local object,
    // so it must be cleared before this method returns.
    m_saveThread = &thread;
    m_savingDevice = iPod;
    UserPrompter::instance()->runWorkerWait(this, &thread);
    // The thread must have ended before its result is read and before the object goes out of
    // scope.
    thread.wait();
    m_saveThread = nullptr;
    m_savingDevice = nullptr;

    // The guarded pointer has become null, so the device was deleted during the save. The outcome
    // is reported, and clearing m_modified lets the dialog close without asking about changes that
    // no longer have a target.
    if (iPod && !target) {
        const QString outcome = thread.succeeded() ? tr("The changes were written before it left.")
                                                   : tr("The changes were not saved: %1").arg(thread.job().error());
        ZuMessageBox::warning(this, tr("Warning"),
                              tr("The device was disconnected while the ID3 info was being saved. %1").arg(outcome));
        m_modified = false;
        done(0);
        return false;
    }
    // m_modified stays set, so the edits remain in the fields and the user can try again.
    if (!thread.succeeded()) {
        ZuMessageBox::warning(this, tr("Warning"), tr("The ID3 info could not be saved: %1").arg(thread.job().error()));
        return false;
    }
    return true;
}

// Holds up the departure while the save is writing to that same device: the sender is blocked
// until this slot returns. The notice for another device returns at once.
void ID3InfoDlg::onDeviceLeaving(IIPod* iPod)
{
    if (m_saveThread && iPod == m_savingDevice)
        m_saveThread->wait();
}

void ID3InfoDlg::onTrackDestroyed()
{
    // The track went with its list or device (a database write reloads the
    // lists); its media item is not to be used any more.
    m_mediaItem = nullptr;
    // A save still has the worker on its stack, and its own code decides how the dialog ends, so
    // it is not closed here.
    if (m_saveThread)
        return;
    m_modified = false;
    done(0);
}

// Offers to save pending edits and tells the caller how it went. It returns -1 when there was
// nothing to save, Yes after a successful save, No when the edits are dropped, and Cancel when the
// dialog should stay open. Cancel also covers a refused edit and a failed save, so it can come
// back even when no Cancel button was offered.
int ID3InfoDlg::askSaveChanges(bool withCancel)
{
    if (!m_modified)
        return -1;
    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
    if (withCancel)
        buttons |= QDialogButtonBox::Cancel;
    const QDialogButtonBox::StandardButton answer = ZuMessageBox::information(
        nullptr, tr("Warning"), tr("You have modified some ID3 info. Do you want to save?"), buttons);
    if (answer != QDialogButtonBox::Yes) {
        // Cancel keeps the edits pending; any other refusal gives them up.
        if (answer != QDialogButtonBox::Cancel)
            m_modified = false;
        return answer;
    }
    if (!mayEdit(tr("Information"))) {
        // The device does not allow editing, so the flag is dropped and the question is not put
        // again for these edits.
        m_modified = false;
        return QDialogButtonBox::Cancel;
    }
    if (!saveWithProgress())
        return QDialogButtonBox::Cancel;
    m_modified = false;
    return QDialogButtonBox::Yes;
}

// Without changes it simply accepts. A refused edit or a failed save returns early, leaving the
// dialog open with m_modified still set.
void ID3InfoDlg::saveID3Info()
{
    if (m_modified) {
        if (!mayEdit(tr("Message")))
            return;
        if (!saveWithProgress())
            return;
        m_modified = false;
    }
    accept();
}

void ID3InfoDlg::exitDlg()
{
    // Answering No accepts too, since the edits have been dropped by then and the flag is clear; a
    // later closeEvent then has nothing to ask.
    if (askSaveChanges(true) != QDialogButtonBox::Cancel)
        accept();
}

void ID3InfoDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the user cancels or the save fails.
    if (askSaveChanges(true) == QDialogButtonBox::Cancel)
        event->ignore();
    else
        event->accept();
}

// QDialog calls this for Escape. Closing the top-level window takes a surrounding frame along,
// where the base version would hide just the dialog.
void ID3InfoDlg::reject()
{
    window()->close();
}

// Moves on when there was nothing to save or the save succeeded, so the following loadTrack does
// not overwrite edits still waiting. A failed save comes back as Cancel and keeps the current
// track.
void ID3InfoDlg::next()
{
    const int answer = askSaveChanges(false);
    if (answer == QDialogButtonBox::Yes || answer == -1)
        emit getNextMateID3Info(this);
}

void ID3InfoDlg::prior()
{
    const int answer = askSaveChanges(false);
    if (answer == QDialogButtonBox::Yes || answer == -1)
        emit getPriorMateID3Info(this);
}

// Takes a picture from the user for the next save. It changes the Artwork page's picture and
// leaves the Summary picture as it was loaded.
void ID3InfoDlg::addArtwork()
{
    const QString start = QFileInfo(OptionDialog::lastVideoFilePath()).absolutePath();
    const QString file = UserPrompter::instance()->chooseFile(this, tr("Select File"), start,
                                                              QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
    if (file.isEmpty())
        return;
    OptionDialog::setLastVideoFilePath(file);
    const QPixmap picture(file);
    // An unreadable file leaves the artwork and the modified flag unchanged.
    if (picture.isNull()) {
        ZuMessageBox::information(this, tr("Information"),
                                  tr("Invalid file(s) or unsupported format. Please select file(s) again."),
                                  QDialogButtonBox::Ok);
        return;
    }
    // The save is given this path, while the decoded pixmap serves the display.
    m_newArtworkPath = file;
    m_artworkPicture = picture;
    m_artworkPresent = true;
    m_form.lblSImage->update();
    m_form.artworklabelImage->update();
    m_form.btnDeleteImage->setEnabled(true);
    m_modified = true;
}

// Marks the artwork for removal; the tag itself changes at the next save. A picture chosen earlier
// but not yet saved is forgotten along with it.
void ID3InfoDlg::deleteArtwork()
{
    m_form.lblSImage->clear();
    m_form.artworklabelImage->clear();
    m_newArtworkPath.clear();
    m_artworkDeleted = true;
    m_form.btnDeleteImage->setEnabled(false);
    m_artworkPicture = m_defaultPicture;
    m_artworkPresent = false;
    m_form.lblSImage->update();
    m_form.artworklabelImage->update();
    m_modified = true;
}

// Paints the two picture labels in place of QLabel. All other events and objects go to the base
// class.
bool ID3InfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool summary = watched == m_form.lblSImage;
    if (event->type() != QEvent::Paint || (!summary && watched != m_form.artworklabelImage))
        return QDialog::eventFilter(watched, event);
    auto* label = static_cast<QLabel*>(watched);
    const QPixmap& picture = summary ? m_summaryPicture : m_artworkPicture;
    if (!picture.isNull()) {
        const QSize frame = label->frameSize();
        // Scales to fit and centres the rest: a 400 by 200 picture in a 100 by 100 label becomes
        // 100 by 50 and is drawn 25 pixels down.
        const QPixmap scaled = picture.scaled(frame, Qt::KeepAspectRatio, Qt::FastTransformation);
        QPainter painter(label);
        painter.drawPixmap(qMax(0, (frame.width() - scaled.width()) / 2),
                           qMax(0, (frame.height() - scaled.height()) / 2), scaled);
    }
    // Stops the label's own paint handler, which would otherwise draw over the picture.
    return true;
}

void ID3InfoDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_form.retranslateUi(this);
        // The genre names are translated as they are added to the box, so retranslating the form
        // alone would leave them in the old language.
        fillGenres();
    }
}
