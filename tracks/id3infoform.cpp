/*
 * Builds the widget tree of the tag editor in code, five tab pages between a top strip and a
 * button row, and puts the fixed texts on it. setupUi creates the widgets, stores them in the
 * form's public members and ends by calling retranslateUi, which relies on those pointers and on
 * the order of the tabs. Caption labels carry their untranslated text with them and are gathered
 * in one list, so a language change can translate them again without rebuilding anything. No track
 * data is read and no signal is connected here.
 */
#include "tracks/id3infoform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dynamic property under which a caption label keeps its source text; setupUi writes it and
// retranslateUi reads it back.
const char* const kCaptionText = "captionText";

// A new widget under its object name, added to layout when one is given.
template <class T> T* named(QWidget* parent, const char* name, QBoxLayout* layout = nullptr)
{
    // The parent may be null, as it is for the tab pages, which get their parent when they are
    // added to the tab widget.
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if (layout)
        layout->addWidget(widget);
    return widget;
}

}  // namespace

// QT_TR_NOOP only marks a string for translation and yields it unchanged, so the list holds source
// texts; a caller that shows them has to translate each one itself.
const QList<const char*>& ID3InfoForm::genreNames()
{
    static const QList<const char*> names = {
        QT_TR_NOOP("Alternative"),    QT_TR_NOOP("Blues/R&B"),
        QT_TR_NOOP("Books & Spoken"), QT_TR_NOOP("Children's Music"),
        QT_TR_NOOP("Classical"),      QT_TR_NOOP("Country"),
        QT_TR_NOOP("Dance"),          QT_TR_NOOP("Easy Listening"),
        QT_TR_NOOP("Electronic"),     QT_TR_NOOP("Folk"),
        QT_TR_NOOP("Hip Hop/Rap"),    QT_TR_NOOP("Holiday"),
        QT_TR_NOOP("House"),          QT_TR_NOOP("Industrial"),
        QT_TR_NOOP("iTunes\u00a0U"),  QT_TR_NOOP("Jazz"),
        QT_TR_NOOP("New Age"),        QT_TR_NOOP("Other"),
        QT_TR_NOOP("Podcast"),        QT_TR_NOOP("Pop"),
        QT_TR_NOOP("Religious"),      QT_TR_NOOP("Rock"),
        QT_TR_NOOP("Soundtrack"),     QT_TR_NOOP("Techno"),
        QT_TR_NOOP("Trance"),         QT_TR_NOOP("Unclassifiable"),
        QT_TR_NOOP("Voice Memo"),     QT_TR_NOOP("World"),
        QT_TR_NOOP("Custom"),
    };
    return names;
}

// Call it once per form, on a dialog that has no layout yet: the member pointers are null before
// it, and m_captions only grows.
void ID3InfoForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ID3InfoDlg"));
    dialog->resize(500, 502);
    // Only the width gets a fixed floor; a height of 0 counts as unset, so the layout works out
    // the minimum height from its contents.
    dialog->setMinimumSize(500, 0);
    auto* main = new QVBoxLayout(dialog);
    main->setSpacing(0);
    // Without margins and spacing the three strips touch each other and the dialog's edges.
    main->setContentsMargins(0, 0, 0, 0);
    frmTopPadding = named<QFrame>(dialog, "frmTopPadding", main);
    ID3tabWidget = named<QTabWidget>(dialog, "ID3tabWidget", main);
    frmButtonBoxBackGround = named<QFrame>(dialog, "frmButtonBoxBackGround", main);

    auto* buttons = new QHBoxLayout(frmButtonBoxBackGround);
    btnPrevious = named<QPushButton>(frmButtonBoxBackGround, "btnPrevious");
    btnNext = named<QPushButton>(frmButtonBoxBackGround, "btnNext");
    buttonBox = named<QDialogButtonBox>(frmButtonBoxBackGround, "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    // The stretch takes the spare width, which keeps Previous and Next at the left and the button
    // box at the right.
    buttons->addStretch();
    buttons->addWidget(buttonBox);

    // Creates a label that is still blank; its text appears when retranslateUi walks m_captions.
    // Callers wrap the text in QT_TR_NOOP, since the translation tools cannot find a string that
    // reaches tr() only through a variable.
    auto caption = [this](QWidget* parent, const char* name, const char* text) {
        QLabel* label = named<QLabel>(parent, name);
        label->setProperty(kCaptionText, QByteArray(text));
        m_captions.append(label);
        return label;
    };

    // Summary.
    pgSummary = named<QWidget>(nullptr, "pgSummary");
    auto* summaryLayout = new QVBoxLayout(pgSummary);
    QFrame* frmSummary = named<QFrame>(pgSummary, "frmSummary");
    summaryLayout->addWidget(frmSummary);
    auto* parts = new QVBoxLayout(frmSummary);
    QFrame* part1 = named<QFrame>(frmSummary, "frmPart_1", parts);
    QFrame* part2 = named<QFrame>(frmSummary, "frmPart_2", parts);
    QFrame* part3 = named<QFrame>(frmSummary, "frmPart_3", parts);
    // Beyond these caps, extra height goes to the first part with the picture and the name lines.
    part2->setMaximumHeight(250);
    part3->setMaximumHeight(100);
    auto* top = new QHBoxLayout(part1);
    lblSImage = named<QLabel>(part1, "lblSImage");
    lblSImage->setMinimumSize(100, 150);
    lblSImage->setMaximumSize(180, 200);
    lblSImage->setFrameShape(QFrame::Box);
    lblSImage->setFrameShadow(QFrame::Sunken);
    // The pixmap is stretched to the label's inner area without regard to its proportions; a
    // picture that must keep them has to be fitted beforehand.
    lblSImage->setScaledContents(true);
    lblSImage->setAlignment(Qt::AlignCenter);
    lblSImage->setMargin(10);
    top->addWidget(lblSImage);
    auto* lines = new QVBoxLayout;
    lblSName = named<QLabel>(part1, "lblSName", lines);
    lblSArtist = named<QLabel>(part1, "lblSArtist", lines);
    lblSAlbum = named<QLabel>(part1, "lblSAlbum", lines);
    // Stretch 1 gives the text lines the width that the picture leaves over.
    top->addLayout(lines, 1);
    auto* grids = new QHBoxLayout(part2);
    // Fills one grid of nine caption and value pairs, so both arrays need nine elements. Names
    // count from 1 and indexes from 0: with prefix "lblL", index 0 gets "lblL1" and "lblL1V",
    // index 8 gets "lblL9" and "lblL9V". These captions bypass caption(), so retranslateUi does
    // not reach them and their texts must be set by whoever fills the page.
    auto fillGrid = [&](const char* prefix, QLabel** captions, QLabel** values) {
        auto* grid = new QGridLayout;
        for (int i = 0; i < 9; ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(i + 1);
            captions[i] = named<QLabel>(part2, name.constData());
            QFont bold = captions[i]->font();
            bold.setWeight(QFont::Bold);
            captions[i]->setFont(bold);
            captions[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            values[i] = named<QLabel>(part2, (name + "V").constData());
            grid->addWidget(captions[i], i, 0);
            grid->addWidget(values[i], i, 1);
        }
        grids->addLayout(grid);
    };
    // The order of the calls decides the sides, because each one appends its grid to the row.
    fillGrid("lblL", leftCaptions, leftValues);
    fillGrid("lblR", rightCaptions, rightValues);

    // Info.
    pgInfo = named<QWidget>(nullptr, "pgInfo");
    auto* infoLayout = new QVBoxLayout(pgInfo);
    QFrame* frmInfo = named<QFrame>(pgInfo, "frmInfo");
    infoLayout->addWidget(frmInfo);
    // Each caption sits in an even row with its field in the odd row below. Texts use column 0 and
    // numbers column 1; Name, Composer, Comments and the genre row span both columns.
    auto* info = new QGridLayout(frmInfo);
    auto edit = [](QWidget* parent, const char* name) { return named<QLineEdit>(parent, name); };
    info->addWidget(caption(frmInfo, "lblName", QT_TR_NOOP("Name:")), 0, 0, 1, 2);
    // The assignment inside the call stores the new edit in its member and hands the same pointer
    // to the layout.
    info->addWidget(lineEditName = edit(frmInfo, "lineEditName"), 1, 0, 1, 2);
    info->addWidget(caption(frmInfo, "lblArtist", QT_TR_NOOP("Artist:")), 2, 0);
    info->addWidget(lineEditArtist = edit(frmInfo, "lineEditArtist"), 3, 0);
    info->addWidget(caption(frmInfo, "lblYear", QT_TR_NOOP("Year:")), 2, 1);
    info->addWidget(lineEditYear = edit(frmInfo, "lineEditYear"), 3, 1);
    info->addWidget(caption(frmInfo, "lblAlbumArtist", QT_TR_NOOP("Album Artist:")), 4, 0);
    info->addWidget(lineEditAlbumArtist = edit(frmInfo, "lineEditAlbumArtist"), 5, 0);
    // "Track Number:" and "Disc Number:": the number "of" the count.
    auto countedNumber = [&](int row, const char* captionName, const char* text, const char* ofName,
                             const char* numberName, const char* countName, QLineEdit** number, QLineEdit** count) {
        // With row 4 the caption lands in row 4 and the pair of edits in row 5, both in column 1.
        // The edits come back through pointers to the members, which are still null at this point.
        info->addWidget(caption(frmInfo, captionName, text), row, 1);
        auto* line = new QHBoxLayout;
        line->addWidget(*number = edit(frmInfo, numberName));
        line->addWidget(caption(frmInfo, ofName, QT_TR_NOOP("of")));
        line->addWidget(*count = edit(frmInfo, countName));
        info->addLayout(line, row + 1, 1);
    };
    countedNumber(4, "lblTrackNumber", QT_TR_NOOP("Track Number:"), "lblTrackOf", "lineEditTrackNumber",
                  "lineEditMaxTrackNumber", &lineEditTrackNumber, &lineEditMaxTrackNumber);
    info->addWidget(caption(frmInfo, "lblAlbum", QT_TR_NOOP("Album:")), 6, 0);
    info->addWidget(lineEditAlbum = edit(frmInfo, "lineEditAlbum"), 7, 0);
    countedNumber(6, "lblDiscNumber", QT_TR_NOOP("Disc Number:"), "lblDiscOf", "lineEditDiscNumber",
                  "lineEditMaxDiscNumber", &lineEditDiscNumber, &lineEditMaxDiscNumber);
    info->addWidget(caption(frmInfo, "lblGrouping", QT_TR_NOOP("Grouping:")), 8, 0);
    info->addWidget(lineEditGrouping = edit(frmInfo, "lineEditGrouping"), 9, 0);
    info->addWidget(caption(frmInfo, "lblBPM", QT_TR_NOOP("BPM:")), 8, 1);
    info->addWidget(lineEditBPM = edit(frmInfo, "lineEditBPM"), 9, 1);
    info->addWidget(caption(frmInfo, "lblComposer", QT_TR_NOOP("Composer:")), 10, 0);
    info->addWidget(lineEditComposer = edit(frmInfo, "lineEditComposer"), 11, 0, 1, 2);
    info->addWidget(caption(frmInfo, "lblComments", QT_TR_NOOP("Comments:")), 12, 0);
    textEditComments = named<QPlainTextEdit>(frmInfo, "textEditComments");
    textEditComments->setMaximumHeight(80);
    info->addWidget(textEditComments, 13, 0, 1, 2);
    info->addWidget(caption(frmInfo, "lblGenre", QT_TR_NOOP("Genre:")), 14, 0);
    auto* genreRow = new QHBoxLayout;
    genreRow->addWidget(cmbGenre = named<QComboBox>(frmInfo, "cmbGenre"), 1);
    genreRow->addWidget(cbPartof = named<QCheckBox>(frmInfo, "cbPartof"));
    info->addLayout(genreRow, 15, 0, 1, 2);
    // Row 16 is the first one below the genre row; it absorbs spare height so that the fields stay
    // packed at the top.
    info->setRowStretch(16, 1);
    // The user can only pick existing items, so a genre outside the list shows up only after it
    // has been added as an item.
    cmbGenre->setEditable(false);
    // Numbers only: a text that is no number would otherwise be written as 0.
    for (QLineEdit* number : {lineEditYear, lineEditTrackNumber, lineEditMaxTrackNumber, lineEditDiscNumber,
                              lineEditMaxDiscNumber, lineEditBPM})
        number->setValidator(new QIntValidator(0, 32767, number));

    // Sorting.
    tab = named<QWidget>(nullptr, "tab");
    auto* sortLayout = new QVBoxLayout(tab);
    QFrame* frame = named<QFrame>(tab, "frame");
    sortLayout->addWidget(frame);
    auto* sorting = new QGridLayout(frame);
    // One line of the Sorting page: a plain field and its sort field. The last two members point
    // at the form's pointers, so the loop below can fill them in.
    struct SortRow
    {
        const char* text;
        const char* editName;
        const char* sortText;
        const char* sortEditName;
        QLineEdit** edit;
        QLineEdit** sortEdit;
    };
    // The order here is the order on the page. The object names are what style sheets select by,
    // so their spelling has to stay as it is.
    const SortRow sortRows[] = {
        {QT_TR_NOOP("Name"), "sorttab_NamelineEdit", QT_TR_NOOP("Sort Name"), "sorttab_sortNamelineEdit",
         &sorttab_NamelineEdit, &sorttab_sortNamelineEdit},
        {QT_TR_NOOP("Artist"), "sorttab_ArtiselineEdit", QT_TR_NOOP("Sort Artist"), "sorttab_sortArtistlineEdit",
         &sorttab_ArtiselineEdit, &sorttab_sortArtistlineEdit},
        {QT_TR_NOOP("Album"), "sorttab_ablumlineEdit", QT_TR_NOOP("Sort Album"), "sorttab_sortablumlineEdit",
         &sorttab_ablumlineEdit, &sorttab_sortablumlineEdit},
        {QT_TR_NOOP("Album Artist"), "sorttab_albumartistlineEdit", QT_TR_NOOP("Sort Album Artist"),
         "sorttab_sortAlbumArtistlineEdit", &sorttab_albumartistlineEdit, &sorttab_sortAlbumArtistlineEdit},
        {QT_TR_NOOP("Composer"), "sorttab_composerlineEdit", QT_TR_NOOP("Sort Composer"),
         "sorttab_sortcomposerlineEdit", &sorttab_composerlineEdit, &sorttab_sortcomposerlineEdit},
    };
    int row = 0;
    // Each entry takes two rows, captions above edits: Name uses rows 0 and 1, Artist 2 and 3,
    // Composer 8 and 9. The loop leaves row at 10, the empty row that gets the stretch.
    for (const SortRow& r : sortRows) {
        // These captions have an empty object name, so a style sheet cannot address them one by
        // one; their texts still come through m_captions.
        sorting->addWidget(caption(frame, "", r.text), row, 0);
        sorting->addWidget(caption(frame, "", r.sortText), row, 1);
        sorting->addWidget(*r.edit = edit(frame, r.editName), row + 1, 0);
        sorting->addWidget(*r.sortEdit = edit(frame, r.sortEditName), row + 1, 1);
        row += 2;
    }
    sorting->setRowStretch(row, 1);

    // Lyrics.
    tab_lyrics = named<QWidget>(nullptr, "tab_lyrics");
    auto* lyricsLayout = new QVBoxLayout(tab_lyrics);
    lyricsLayout->addWidget(lyricstextEdit = named<QPlainTextEdit>(tab_lyrics, "lyricstextEdit"));

    // Artwork.
    pgArtwork = named<QWidget>(nullptr, "pgArtwork");
    auto* artworkLayout = new QVBoxLayout(pgArtwork);
    QFrame* frmArtwork = named<QFrame>(pgArtwork, "frmArtwork");
    artworkLayout->addWidget(frmArtwork);
    auto* artwork = new QVBoxLayout(frmArtwork);
    QFrame* frmImage = named<QFrame>(frmArtwork, "frmImage");
    artwork->addWidget(frmImage);
    auto* image = new QHBoxLayout(frmImage);
    artworklabelImage = named<QLabel>(frmImage, "artworklabelImage");
    // With the margin of 10 on each side and no frame, the picture is scaled to 280 by 280, before
    // any style sheet padding.
    artworklabelImage->setFixedSize(300, 300);
    artworklabelImage->setFrameShape(QFrame::NoFrame);
    artworklabelImage->setScaledContents(true);
    artworklabelImage->setAlignment(Qt::AlignCenter);
    artworklabelImage->setMargin(10);
    image->addStretch();
    image->addWidget(artworklabelImage);
    image->addStretch();
    auto* artworkButtons = new QHBoxLayout;
    artworkButtons->addStretch();
    artworkButtons->addWidget(btnAddImage = named<QToolButton>(frmArtwork, "btnAddImage"));
    artworkButtons->addWidget(btnDeleteImage = named<QToolButton>(frmArtwork, "btnDeleteImage"));
    artworkButtons->addStretch();
    artwork->addLayout(artworkButtons);

    for (QWidget* page : {pgSummary, pgInfo, tab, tab_lyrics, pgArtwork})
        ID3tabWidget->addTab(page, QString());
    // Has to come last: it dereferences the buttons and captions, and it titles the tabs by index,
    // which has no effect on a tab that is not there yet.
    retranslateUi(dialog);
}

// Can run again after each language change, once setupUi has run. Tab indexes 0 to 4 follow the
// order in which setupUi adds the pages, so moving a page means changing both places. Genre items,
// Summary grid captions and the window title are not touched here.
void ID3InfoForm::retranslateUi(QDialog* dialog)
{
    Q_UNUSED(dialog);
    btnPrevious->setText(tr("Previous"));
    btnNext->setText(tr("Next"));
    ID3tabWidget->setTabText(0, tr("Summary"));
    ID3tabWidget->setTabText(1, tr("Info"));
    ID3tabWidget->setTabText(2, tr("Sorting"));
    ID3tabWidget->setTabText(3, tr("Lyrics"));
    ID3tabWidget->setTabText(4, tr("Artwork"));
    cbPartof->setText(tr("Part of a compilation"));
    btnAddImage->setText(tr("Add..."));
    btnDeleteImage->setText(tr("Delete"));
    // Each lookup starts from the stored source text, not from what the label shows, so switching
    // languages repeatedly works; a text without a translation appears as its source.
    // std::as_const keeps the loop from detaching the shared list.
    for (QLabel* label : std::as_const(m_captions))
        label->setText(tr(label->property(kCaptionText).toByteArray().constData()));
}
