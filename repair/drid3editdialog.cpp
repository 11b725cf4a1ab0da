/*
 * Shows one record of the found files in a form and writes the user's edits back to it.
 * loadValues() fills the widgets and keeps the texts they were given; saveID3Info() uses these to
 * find what changed, stores it and loads again. User edits raise m_modified through dataChanged(),
 * while m_loading keeps the form's own filling from doing so. Previous, Next, OK, Cancel and
 * closing the window go by m_modified. Previous and Next only save and emit a signal; the receiver
 * has to call setTrack() with the new row.
 */
#include "repair/drid3editdialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "restoreitem.h"
#include "zumessagebox.h"
#include "zuresourcemgr.h"

#include "core/controller/devicemodel.h"
#include "repair/filethumbnailthread.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackmodel.h"
#include "repair/repairformparts.h"

using repairform::named;

namespace {

// The form's texts are filed under this context name; tr() would look under the class name instead
// and not find them.
QString formText(const char* text)
{
    return QCoreApplication::translate("DRID3EditDialogClass", text);
}

// The bytes \xc2\xa0 are a UTF-8 no-break space, so a record that spells this genre with a plain
// space does not match the entry.
const char* const kGenres[] = {"Alternative", "Blues/R&B",      "Books & Spoken",  "Children's Music",
                               "Classical",   "Country",        "Dance",           "Easy Listening",
                               "Electronic",  "Folk",           "Hip Hop/Rap",     "Holiday",
                               "House",       "Industrial",     "iTunes\xc2\xa0U", "Jazz",
                               "New Age",     "Other",          "Podcast",         "Pop",
                               "Religious",   "Rock",           "Soundtrack",      "Techno",
                               "Trance",      "Unclassifiable", "Voice Memo",      "World",
                               "Custom"};

// A missing text becomes a null QString, which compares equal to an empty field, so leaving the
// field empty does not count as a change.
QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The order has to follow NumberField, as the enum value is the index: Bpm is 5 and picks the
// sixth entry. The index is not checked. The pointer leads into the record, for reading and for
// writing.
int32_t* numberOf(RestoreItem* item, int field)
{
    int32_t* const fields[] = {&item->year,       &item->trackNumber, &item->trackCount,
                               &item->discNumber, &item->discCount,   &item->bpm};
    return fields[field];
}

// Same rule for TextField: AlbumArtist is 2 and picks the third entry. A text may be null, which
// utf8() handles.
char* textOf(const RestoreItem* item, int field)
{
    char* const fields[] = {item->title, item->artist, item->albumArtist, item->album, item->grouping, item->composer};
    return fields[field];
}

}  // namespace

DRID3EditDialog::DRID3EditDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    // textEdited comes only from the user's typing, not from setText(), so filling these fields
    // raises no change.
    for (QLineEdit* edit : m_texts)
        connect(edit, &QLineEdit::textEdited, this, &DRID3EditDialog::dataChanged);
    for (QLineEdit* edit : m_numbers)
        connect(edit, &QLineEdit::textEdited, this, &DRID3EditDialog::dataChanged);
    // textChanged and the box's currentIndexChanged also fire when the code sets a value;
    // dataChanged() tells the two apart by m_loading.
    connect(m_comments, &QTextEdit::textChanged, this, &DRID3EditDialog::dataChanged);
    connect(m_genre, &QComboBox::currentIndexChanged, this, &DRID3EditDialog::dataChanged);
    connect(m_prev, &QPushButton::clicked, this, &DRID3EditDialog::onEditPrev);
    connect(m_next, &QPushButton::clicked, this, &DRID3EditDialog::onEditNext);
}

DRID3EditDialog::~DRID3EditDialog() = default;

void DRID3EditDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRID3EditDialogClass"));
    resize(556, 452);
    auto* outer = repairform::bare(new QVBoxLayout(this), "verticalLayout");
    auto* info = named(this, "frmID3Info");
    auto* grid = new QGridLayout(info);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);

    // This list and the one in retranslateUi() share their index, which is also the index into
    // m_captions: entry 5 is the album label here and "Album:" there. A new caption has to go to
    // the same place in both.
    const char* const captions[] = {"lblName",
                                    "label_ID3_Arist",
                                    "label_ID3_Year",
                                    "label_ID3_AblumArist",
                                    "label_ID3_TrackNumber",
                                    "label_ID3_Ablum",
                                    "label_ID3_DiscNumber",
                                    "label_ID3_Grouping",
                                    "label_ID3_BPM",
                                    "lblComposer",
                                    "lblComments",
                                    "lblGenre"};
    for (int i = 0; i < 12; ++i)
        m_captions[i] = named<QLabel>(info, captions[i]);
    const char* const texts[] = {"lineEditName",  "lineEditArtist",   "lineEditAlbumArtist",
                                 "lineEditAlbum", "lineEditGrouping", "lineEditComposer"};
    for (int i = 0; i < TextFieldCount; ++i) {
        m_texts[i] = named<QLineEdit>(info, texts[i]);
        m_texts[i]->setMaxLength(512);
    }
    const char* const numbers[] = {"lineEditYear",       "lineEditTrackNumber",   "lineEditMaxTrackNumber",
                                   "lineEditDiscNumber", "lineEditMaxDiscNumber", "lineEditBPM"};
    // Digits only, within the record's range: no text can turn into 0 and no negative hides behind an empty field.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this);
    for (int i = 0; i < NumberFieldCount; ++i) {
        m_numbers[i] = named<QLineEdit>(info, numbers[i]);
        m_numbers[i]->setMaxLength(32);
        // Nine digits end at 999999999, below the int32_t limit of 2147483647, so toInt() cannot
        // overflow when the field is saved. One validator, owned by the dialog, serves the six
        // fields.
        m_numbers[i]->setValidator(digits);
    }
    // Builds a row such as "3 of 12". The label goes out through the pointer because
    // retranslateUi() sets its text later; the row has no parent until addLayout() takes it over.
    auto numberPair = [info](QLineEdit* first, QLabel** of, const char* ofName, QLineEdit* second) {
        auto* row = new QHBoxLayout;
        *of = named<QLabel>(info, ofName);
        row->addWidget(first);
        row->addWidget(*of);
        row->addWidget(second);
        return row;
    };
    grid->addWidget(m_captions[0], 0, 0, 1, 3);
    grid->addWidget(m_texts[Title], 1, 0, 1, 3);
    grid->addWidget(m_captions[1], 2, 0, 1, 2);
    grid->addWidget(m_captions[2], 2, 2);
    grid->addWidget(m_texts[Artist], 3, 0, 1, 2);
    grid->addWidget(m_numbers[Year], 3, 2);
    grid->addWidget(m_captions[3], 4, 0, 1, 2);
    grid->addWidget(m_captions[4], 4, 2);
    grid->addWidget(m_texts[AlbumArtist], 5, 0, 1, 2);
    grid->addLayout(numberPair(m_numbers[TrackNumber], &m_ofTrack, "label_43", m_numbers[TrackCount]), 5, 2);
    grid->addWidget(m_captions[5], 6, 0, 1, 2);
    grid->addWidget(m_captions[6], 6, 2);
    grid->addWidget(m_texts[Album], 7, 0, 1, 2);
    grid->addLayout(numberPair(m_numbers[DiscNumber], &m_ofDisc, "label_45", m_numbers[DiscCount]), 7, 2);
    grid->addWidget(m_captions[7], 8, 0, 1, 2);
    grid->addWidget(m_captions[8], 8, 2);
    grid->addWidget(m_texts[Grouping], 9, 0, 1, 2);
    grid->addWidget(m_numbers[Bpm], 9, 2);
    grid->addWidget(m_captions[9], 10, 0, 1, 3);
    grid->addWidget(m_texts[Composer], 11, 0, 1, 3);
    grid->addWidget(m_captions[10], 12, 0, 1, 2);
    m_comments = named<QTextEdit>(info, "textEditComments");
    m_comments->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_comments, 13, 0, 1, 2);
    auto* artworkFrame = named(info, "frameBG");
    m_artwork = named<QLabel>(artworkFrame, "labelArtwork");
    repairform::bare(new QVBoxLayout(artworkFrame), "verticalLayout_2")
        ->addWidget(m_artwork, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    // Covers rows 13 to 15 of the third column, beside the comments, the genre caption and the
    // genre box.
    grid->addWidget(artworkFrame, 13, 2, 3, 1);
    grid->addWidget(m_captions[11], 14, 0, 1, 2);
    m_genre = named<QComboBox>(info, "cmbGenre");
    m_genre->setEditable(false);
    grid->addWidget(m_genre, 15, 0, 1, 2);
    outer->addWidget(info);

    auto* buttons = named(this, "frmButtonBoxBackGround");
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(buttons);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    m_prev = named<QPushButton>(buttons, "pushButtonPrev");
    m_next = named<QPushButton>(buttons, "pushButtonNext");
    auto* box = named<QDialogButtonBox>(buttons, "buttonBox");
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &DRID3EditDialog::accept);
    connect(box->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &DRID3EditDialog::reject);
    row->addWidget(m_prev);
    row->addWidget(m_next);
    row->addWidget(box);
    outer->addWidget(buttons);
    // Has to come last, as it writes to the labels, buttons and genre box made above.
    retranslateUi();
}

void DRID3EditDialog::retranslateUi()
{
    setWindowTitle(formText("ID3 Edit"));
    const char* const captions[] = {"Title:",       "Artist:",   "Year:", "Album Artist:", "Track Number:", "Album:",
                                    "Disc Number:", "Grouping:", "BPM:",  "Composer:",     "Comments:",     "Genre:"};
    for (int i = 0; i < 12; ++i)
        m_captions[i]->setText(formText(captions[i]));
    m_ofTrack->setText(formText("of"));
    m_ofDisc->setText(formText("of"));
    m_prev->setText(formText("Previous"));
    m_next->setText(formText("Next"));
    fillGenres();
}

// Clearing and filling the box changes its current entry, which would mark the record as modified,
// hence m_loading around it. The refill loses the chosen entry, so loadValues() selects the
// record's genre again; during construction there is no track yet and it returns at once.
void DRID3EditDialog::fillGenres()
{
    const bool loading = m_loading;
    m_loading = true;
    m_genre->clear();
    for (const char* genre : kGenres)
        m_genre->addItem(formText(genre));
    m_loading = loading;
    loadValues();
}

// A null thread is accepted and leaves the artwork to the delayed call in loadValues(). Call it
// once per dialog, since a second call would connect the slot twice.
void DRID3EditDialog::connectThumbnailThread(FileThumbnailThread* thread)
{
    if (thread)
        connect(thread, &FileThumbnailThread::thumbnailDone, this, &DRID3EditDialog::onGotTrackThumbnail);
}

// The track has to be set before loadValues(), which reads it. m_modified is not reset here:
// onEditNext() and onEditPrev() save first, and that clears it.
void DRID3EditDialog::setTrack(DRTrackModel* model, int row, DRTrack* track)
{
    m_model = model;
    m_row = row;
    m_track = track;
    loadValues();
    // In a table of three rows, row 0 offers only Next, row 2 only Previous and row 1 both.
    // Without a model Next stays off.
    m_prev->setEnabled(row > 0);
    m_next->setEnabled(model && row < model->model()->rowCount() - 1);
}

void DRID3EditDialog::loadValues()
{
    RestoreItem* item = m_track ? m_track->item() : nullptr;
    if (!item)
        return;
    // Raised until the last widget is filled, or the comments and the genre would mark a freshly
    // loaded record as modified.
    m_loading = true;
    for (int i = 0; i < TextFieldCount; ++i) {
        m_loadedTexts[i] = utf8(textOf(item, i));
        m_texts[i]->setText(m_loadedTexts[i]);
    }
    for (int i = 0; i < NumberFieldCount; ++i) {
        const int32_t value = *numberOf(item, i);
        // Zero and negative values show as an empty field. An untouched empty field equals its
        // loaded text, so the stored 0 or -1 survives a save.
        m_loadedNumbers[i] = value > 0 ? QString::number(value) : QString();
        m_numbers[i]->setText(m_loadedNumbers[i]);
    }
    m_loadedComments = utf8(item->comments);
    m_comments->setPlainText(m_loadedComments);
    const QString genre = utf8(item->genre);
    // An empty genre gives -1, which leaves the box without a selection; saving turns that back
    // into an empty text.
    int index = genre.isEmpty() ? -1 : m_genre->findText(genre, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A genre outside the list is appended, so the box can show it and a save keeps it. The match
    // is case-sensitive: "jazz" does not find "Jazz" and becomes entry 29 after the fixed entries
    // 0 to 28.
    if (!genre.isEmpty() && index < 0) {
        m_genre->addItem(genre);
        index = m_genre->count() - 1;
    }
    m_genre->setCurrentIndex(index);
    // showArtwork() scales to the label's current size, which is settled only once the dialog has
    // been laid out. With this as context, the call is dropped if the dialog is destroyed before.
    QTimer::singleShot(100, this, &DRID3EditDialog::showArtwork);
    m_loading = false;
}

void DRID3EditDialog::dataChanged()
{
    if (!m_loading)
        m_modified = true;
}

// Writes the form into the record and refreshes its table row; without a record it does nothing
// and m_modified stays as it was.
void DRID3EditDialog::saveID3Info()
{
    RestoreItem* item = m_track ? m_track->item() : nullptr;
    if (!item)
        return;
    // The track's own setters pass an unchanged text over.
    m_track->setTitle(m_texts[Title]->text().trimmed());
    m_track->setArtist(m_texts[Artist]->text().trimmed());
    m_track->setAlbum(m_texts[Album]->text().trimmed());
    m_track->setGenre(m_genre->currentIndex() < 0 ? QString() : m_genre->currentText().trimmed());
    // The field travels with its setter, so that each text is compared with its own loaded value.
    const std::pair<TextField, int (*)(RestoreItem*, const char*)> setters[] = {
        {AlbumArtist, setAlbumartist}, {Grouping, ::setGrouping}, {Composer, ::setComposer}};
    for (const auto& [field, setter] : setters) {
        const QString text = m_texts[field]->text().trimmed();
        // The UTF-8 bytes passed on live only until the end of the call's statement.
        if (text != m_loadedTexts[field])
            setter(item, text.toUtf8().constData());
    }
    const QString comments = m_comments->toPlainText().trimmed();
    if (comments != m_loadedComments)
        setComments(item, comments.toUtf8().constData());
    for (int i = 0; i < NumberFieldCount; ++i) {
        const QString text = m_numbers[i]->text().trimmed();
        // Compared as text, not as number. With 1999 loaded, typing 2001 stores 2001, and clearing
        // the field stores 0, because toInt() of an empty text is 0.
        if (text != m_loadedNumbers[i])
            *numberOf(item, i) = text.toInt();
    }
    if (m_model)
        m_model->refreshRow(m_row, m_track);
    m_modified = false;
    // What was saved is the baseline for the next save of this file.
    loadValues();
}

// Saves without asking, so the receiver may load another track at once. The dialog passes itself
// along, so that the receiver can read its model() and row().
void DRID3EditDialog::onEditNext()
{
    if (m_modified)
        saveID3Info();
    emit editNextID3(this);
}

void DRID3EditDialog::onEditPrev()
{
    if (m_modified)
        saveID3Info();
    emit editPrevID3(this);
}

// OK counts as consent: edits are saved without the question that Cancel brings up.
void DRID3EditDialog::accept()
{
    if (m_modified)
        saveID3Info();
    QDialog::accept();
}

// Cancel and the Escape key end here. The dialog may stay open afterwards, as alertDataChange()
// closes it only if the user does not back out.
void DRID3EditDialog::reject()
{
    alertDataChange();
}

// Ignoring the event keeps the window open when the user answers the question with Cancel.
void DRID3EditDialog::closeEvent(QCloseEvent* event)
{
    if (!alertDataChange())
        event->ignore();
}

// Returns true once the dialog has been finished, false if it is to stay open. The result code is
// 1 after a save and 0 when nothing was saved here.
bool DRID3EditDialog::alertDataChange()
{
    if (!m_modified) {
        // done() and not reject(), which is overridden to call this method and would recurse.
        done(0);
        return true;
    }
    const QDialogButtonBox::StandardButton answer = ZuMessageBox::question(
        this, tr("Warning"), tr("ID3 data has been modified. Do you want to save?"),
        QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
    if (answer == QDialogButtonBox::Yes) {
        saveID3Info();
        done(1);
        return true;
    }
    if (answer == QDialogButtonBox::No) {
        done(0);
        return true;
    }
    // Cancel and any answer other than Yes or No keep the edits and the dialog.
    return false;
}

// With language "de", "loading_artwork" is looked for as loading_artwork_de.png and falls back to
// loading_artwork_en.png. The fallback is not checked for existence, so the caller has to cope
// with a picture that fails to load.
QString DRID3EditDialog::loadingPicture(const char* name)
{
    DeviceModel* model = DeviceModel::instance();
    const QString root = model ? model->productResourceRoot() : QString();
    const QString language = ZuResourceMgr::instance()->currentLanguage();
    const QString own = QStringLiteral("%1/device_ico/%2_%3.png").arg(root, QLatin1String(name), language);
    return QFile::exists(own) ? own : QStringLiteral("%1/device_ico/%2_en.png").arg(root, QLatin1String(name));
}

// Chooses between three pictures: the loading sign until the artwork has been read, the no-artwork
// sign if it was read and is null, otherwise the artwork.
void DRID3EditDialog::showArtwork()
{
    if (!m_track)
        return;
    const QSize size = m_artwork->size();
    if (!m_track->isArtworkLoaded() || m_track->artwork().isNull()) {
        const QImage picture(loadingPicture(m_track->isArtworkLoaded() ? "no_artwork_big" : "loading_artwork"));
        // A picture that could not be read is passed on as it is and leaves the label empty; a
        // readable one is stretched to fill it.
        m_artwork->setPixmap(
            QPixmap::fromImage(picture.isNull() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio)));
        return;
    }
    // The artwork keeps its shape on a black ground of the label's size. For a 200x200 label, a
    // 400x300 artwork shrinks to 200x150 and is drawn at 0, 25.
    QImage canvas(size, QImage::Format_RGB888);
    canvas.fill(Qt::black);
    const QImage scaled = m_track->artwork().scaled(size, Qt::KeepAspectRatio);
    QPainter painter(&canvas);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    // The painter has to let go of the canvas before its pixels are turned into a pixmap.
    painter.end();
    m_artwork->setPixmap(QPixmap::fromImage(canvas));
}

// The worker reports each track it finishes, so results for tracks other than the one on show are
// passed over.
void DRID3EditDialog::onGotTrackThumbnail(DRTrack* track)
{
    if (track && track == m_track)
        showArtwork();
}

void DRID3EditDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
