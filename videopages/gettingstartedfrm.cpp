/*
 * Builds a panel of short how-to notes from a static table and shows or hides whole notes to suit
 * the host's mode. Construction first creates the widgets without text and then fills them in from
 * the recorded source strings, a step that runs again on a language change. Mode changes find
 * their widgets by object name, so the names in the table, in the two mode lists and in the mode
 * functions must agree. No note is hidden until a mode is set. Dragged files take a separate path:
 * anything carrying URLs is welcomed, and the drop is reduced to local paths and signalled once.
 */
#include "videopages/gettingstartedfrm.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSpacerItem>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "zuproductinfo.h"

#include "core/settings/productswitches.h"

namespace {

// One piece of a note's row: a text, or a step button when it has a button name.
struct PieceSpec
{
    // Untranslated source text; it stays in this form because tr() needs it as the lookup key each
    // time the language changes.
    const char* text;
    // Null makes setupUi() build a label; otherwise this becomes the button's object name.
    const char* buttonName;
    // Read for labels alone. Null lets setupUi() generate a name, so set it when code has to find
    // the label later, as with label_10.
    const char* labelName;
};

// The pieces lie in the row from left to right in the order given. The list's backing array lives
// as long as kNotes, which is a namespace-scope constant, so the pointers inside stay valid for
// the whole run.
struct NoteSpec
{
    const char* frameName;
    const char* iconName;
    std::initializer_list<PieceSpec> pieces;
};

// Leaves buttonName null, the mark by which setupUi() tells a label from a button.
PieceSpec text(const char* words, const char* labelName = nullptr)
{
    return {words, nullptr, labelName};
}

// The button name must not be null, or the piece would turn into a plain label.
PieceSpec step(const char* words, const char* buttonName)
{
    return {words, buttonName, nullptr};
}

// Marks the words for translation but yields the literal unchanged; the lookup happens in
// retranslateUi(). The context must equal the class name, because tr() searches under that name.
#define GS_TR(words) QT_TRANSLATE_NOOP("GettingStartedFrm", words)

// The table order is the order of the notes on screen. A new note also belongs in kVideoNotes or
// kRingtoneNotes and, if it depends on the video mode, in setDVDRipMode(); otherwise it stays
// visible where it should not.
const NoteSpec kNotes[] = {
    {"frmVideoNote1",
     "lblico_1",
     {text(GS_TR("Click ")), step(GS_TR("Add Video"), "lblBtnAddFile"), text(GS_TR(" to add video and audio files."))}},
    {"frmVideoNote1_2",
     "lblico_15",
     {text(GS_TR("Click ")), step(GS_TR("Add Video"), "lblBtnAddFiles"), text(GS_TR(" , ")),
      step(GS_TR("Add Video"), "lblBtnAddFolder"), text(GS_TR(" to add video and audio files."))}},
    {"frmBDNote1",
     "lblico_2",
     {text(GS_TR("Click ")), step(GS_TR("Load Blu-ray"), "lblBtnLoadBD"), text(GS_TR(" to load Blu-ray."))}},
    {"frmDVDNote1",
     "lblico_3",
     {text(GS_TR("Click ")), step(GS_TR("Load DVD"), "lblBtnLoadDVD"), text(GS_TR(" to load DVD."))}},
    {"frmDVDNote1_2",
     "lblico_16",
     {text(GS_TR("Click ")), step(GS_TR("Load DVD "), "lblBtnLoadDVDRom"), text(GS_TR(" , ")),
      step(GS_TR("Load DVD"), "lblBtnLoadDVDfolder"), text(GS_TR(" , ")), step(GS_TR("Load DVD"), "lblBtnLoadDVDIfos"),
      text(GS_TR(" to load DVD."))}},
    {"frmEditNote",
     "lblico_4",
     {text(GS_TR("Click ")), step(GS_TR("Effect"), "lblBtnEffect"), text(GS_TR(" , ")),
      step(GS_TR("Trim"), "lblBtnTrim"), text(GS_TR(" , ")), step(GS_TR("Crop"), "lblBtnCrop"),
      text(GS_TR(" , "), "label_10"), step(GS_TR("Watermark"), "lblBtnwatermark"),
      text(GS_TR(" to edit video file."))}},
    {"frmEditNote2",
     "lblico_5",
     {text(GS_TR("Click ")), step(GS_TR("Edit"), "lblBtnEdit"), text(GS_TR(" to edit video file."))}},
    {"frmDevice",
     "lblico_6",
     {text(GS_TR("Click "), "lblDevNumber"), step(GS_TR("to Device"), "lblBtnToDev"),
      text(GS_TR(" to convert file(s) to iPod,iPhone or iPad."))}},
    {"frmCache",
     "lblico_7",
     {text(GS_TR("Click "), "lblCacheNumber"), step(GS_TR("to My Cache"), "lblBtnToMyCache"),
      text(GS_TR(" to convert file(s) to My Cache."))}},
    {"frmiTunes",
     "lblico_8",
     {text(GS_TR("Click "), "lbliTunesNumber"), step(GS_TR("to iTunes"), "lblBtnToiTunes"),
      text(GS_TR(" to convert file(s) to iTunes library."))}},
    {"frmRingtoneNote1",
     "lblico_19",
     {text(GS_TR("1. Click ")), step(GS_TR("Add File"), "lblBtnRingtoneAddFiles"), text(GS_TR(" , ")),
      step(GS_TR("Load DVD"), "lblBtnRingtoneLoadDVD"), text(GS_TR(" to add files."))}},
    {"frmRingtoneNote2", "lblico_21", {text(GS_TR("2. Select file(s) to play or set the output settings."))}},
    {"frmRingtoneNote3", "lblico_17", {text(GS_TR("3. Choose target device from \"Add to iPhone\" drop-down list."))}},
    {"frmRingtoneNote4",
     "lblico_20",
     {text(GS_TR("4. Click ")), step(GS_TR("Generate"), "lblBtnGenerate"), text(GS_TR(" to make ringtone."))}},
    {"frmRingtoneNote5",
     "lblico_18",
     {text(GS_TR("5. Click ")), step(GS_TR("Ringtone Manage"), "lblBtnRingtoneManage"),
      text(GS_TR(" to manage ringtone(s)."))}},
};

#undef GS_TR

// The brands whose products leave the watermark editor out.
const char* const kBrandsWithoutWatermark[] = {"Sixtune", "Bramblix", "Quorvel"};

// The notes the ringtone mode hides; it shows the five ringtone notes.
const char* const kVideoNotes[] = {"frmVideoNote1", "frmVideoNote1_2", "frmDVDNote1", "frmDVDNote1_2", "frmBDNote1",
                                   "frmEditNote",   "frmEditNote2",    "frmDevice",   "frmCache",      "frmiTunes"};
// Hidden by setDVDRipMode() and shown by setRingtoneMode().
const char* const kRingtoneNotes[] = {"frmRingtoneNote1", "frmRingtoneNote2", "frmRingtoneNote3", "frmRingtoneNote4",
                                      "frmRingtoneNote5"};

// On only when the parameter reads as the number 1: " 1 " passes after trimming, while an empty
// value or "true" converts to 0 and counts as off.
bool productSwitch(const char* key)
{
    return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt() == 1;
}

// Also used for the two logos. Without a focus policy the buttons stay out of the tab order, which
// suits widgets that only illustrate a command.
QToolButton* stepButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// setupUi() has to come first: retranslateUi() and the logo lines use pointers that are null until
// then.
GettingStartedFrm::GettingStartedFrm(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslateUi();
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    lblCUDALogo->setVisible(productSwitch("showCUDAControls"));
    lblATILogo->setVisible(productSwitch("showATIControls"));
}

GettingStartedFrm::~GettingStartedFrm() = default;

void GettingStartedFrm::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GettingStartedFrm"));
    resize(728, 551);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Four expanding spacers surround cell (1, 1), so the content frame placed there stays centred
    // as the panel grows.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    auto* information = new QFrame(this);
    information->setObjectName(QStringLiteral("frmInfomation"));
    auto* column = new QVBoxLayout(information);
    column->setObjectName(QStringLiteral("verticalLayout"));
    grid->addWidget(information, 1, 1);

    auto* title = new QFrame(information);
    title->setObjectName(QStringLiteral("frmGettingStartedTitle"));
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setContentsMargins(0, 0, 0, 0);
    lblGettingStarted = new QLabel(title);
    lblGettingStarted->setObjectName(QStringLiteral("lblGettingStarted"));
    titleRow->addWidget(lblGettingStarted);
    // The stretch pushes the logos to the right edge, away from the title.
    titleRow->addStretch(1);
    lblCUDALogo = stepButton(title, "lblCUDALogo");
    lblATILogo = stepButton(title, "lblATILogo");
    // The skin gives the logos their pictures; without one, no empty frame shows.
    lblCUDALogo->setAutoRaise(true);
    lblATILogo->setAutoRaise(true);
    titleRow->addWidget(lblCUDALogo);
    titleRow->addWidget(lblATILogo);
    column->addWidget(title);

    auto* line = new QFrame(information);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    auto* tips = new QFrame(information);
    tips->setObjectName(QStringLiteral("frmOperateTips"));
    auto* notes = new QVBoxLayout(tips);
    notes->setObjectName(QStringLiteral("verticalLayout_2"));
    notes->setContentsMargins(0, 0, 0, 0);
    for (const NoteSpec& spec : kNotes) {
        auto* note = new QFrame(tips);
        note->setObjectName(QLatin1String(spec.frameName));
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        // With no spacing between pieces, the gaps come from the blanks inside the texts, such as
        // "Click " and " , ". Trimming those strings would glue the words to the buttons.
        row->setSpacing(0);
        auto* icon = new QLabel(note);
        icon->setObjectName(QLatin1String(spec.iconName));
        row->addWidget(icon);
        // Counts only labels without a name of their own, and restarts for each note. In
        // frmEditNote the texts become frmEditNote_text1 to frmEditNote_text3, then label_10,
        // which takes no number, then frmEditNote_text4.
        int unnamed = 0;
        for (const PieceSpec& piece : spec.pieces) {
            // Exactly one of label and button gets set; retranslateUi() relies on that. The
            // widgets belong to the note frame, so the list holds plain pointers without owning
            // them.
            Part part;
            part.text = piece.text;
            if (piece.buttonName) {
                part.button = stepButton(note, piece.buttonName);
                row->addWidget(part.button);
            } else {
                part.label = new QLabel(note);
                part.label->setObjectName(
                    piece.labelName ? QLatin1String(piece.labelName)
                                    : QStringLiteral("%1_text%2").arg(QLatin1String(spec.frameName)).arg(++unnamed));
                row->addWidget(part.label);
            }
            m_parts.append(part);
        }
        // Takes up the spare width so that the pieces stay together on the left.
        row->addStretch(1);
        notes->addWidget(note);
    }
    column->addWidget(tips);
}

// Translates from the stored source text rather than from what the widgets show, so it can run any
// number of times.
void GettingStartedFrm::retranslateUi()
{
    lblGettingStarted->setText(tr("Getting Started"));
    for (const Part& part : std::as_const(m_parts)) {
        if (part.button)
            part.button->setText(tr(part.text));
        else
            part.label->setText(tr(part.text));
    }
}

void GettingStartedFrm::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Brands are compared exactly, including case; a brand that matches no entry keeps the default of
// true for watermarkBrand.
GettingStartedFrm::Switches GettingStartedFrm::productSwitches()
{
    Switches switches;
    switches.expandedInput = ExpandInputBtn;
    switches.blurayInput = productSwitch("enableBDInput");
    const QString brand = ZuProductInfo::instance()->brand();
    for (const char* word : kBrandsWithoutWatermark) {
        if (brand == QLatin1String(word))
            switches.watermarkBrand = false;
    }
    return switches;
}

// Searches all descendants and does nothing when the name is unknown, so a misspelt name goes
// unnoticed. QLabel is a QFrame too, so a label must not share a note's name.
void GettingStartedFrm::showNote(const char* frameName, bool shown)
{
    if (auto* note = findChild<QFrame*>(QLatin1String(frameName)))
        note->setVisible(shown);
}

// Reads the product's switches afresh on each call; the overload takes them from the caller
// instead.
void GettingStartedFrm::setDVDRipMode(bool ripMode)
{
    setDVDRipMode(ripMode, productSwitches());
}

// The expanded layout replaces notes rather than adding to them. With ripMode true and
// expandedInput false, frmDVDNote1 and frmEditNote2 show, plus frmBDNote1 if blurayInput is set.
// With both true, only frmDVDNote1_2 is shown, whatever blurayInput says.
void GettingStartedFrm::setDVDRipMode(bool ripMode, const Switches& switches)
{
    const bool expanded = switches.expandedInput;
    showNote("frmVideoNote1", !ripMode && !expanded);
    showNote("frmVideoNote1_2", !ripMode && expanded);
    showNote("frmDVDNote1", ripMode && !expanded);
    showNote("frmDVDNote1_2", ripMode && expanded);
    showNote("frmBDNote1", ripMode && !expanded && switches.blurayInput);
    showNote("frmEditNote", !ripMode && !expanded);
    showNote("frmEditNote2", ripMode && !expanded);
    for (const char* note : kRingtoneNotes)
        showNote(note, false);
    // The comma before the watermark button goes along with it, so the note then reads "Click
    // Effect , Trim , Crop to edit video file." without a stray separator.
    for (const char* name : {"label_10", "lblBtnwatermark"}) {
        if (auto* widget = findChild<QWidget*>(QLatin1String(name)))
            widget->setVisible(switches.watermarkBrand);
    }
}

// This also hides frmDevice, frmCache and frmiTunes, which a later setDVDRipMode() does not bring
// back.
void GettingStartedFrm::setRingtoneMode()
{
    for (const char* note : kVideoNotes)
        showNote(note, false);
    for (const char* note : kRingtoneNotes)
        showNote(note, true);
}

// Only the presence of URLs is tested here; whether they name local files is settled in
// dropEvent().
void GettingStartedFrm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Sets copy whatever the source proposed, so the source is not told that its files were moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Gives the same answer as dragEnterEvent() while the pointer moves, keeping the copy action in
// force.
void GettingStartedFrm::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Nothing to undo, since entering and moving keep no state.
void GettingStartedFrm::dragLeaveEvent(QDragLeaveEvent*)
{
}

// Addresses that name no local file (a web link dragged from a browser) have
// no path to hand on.
void GettingStartedFrm::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.append(path);
    }
    if (!paths.isEmpty())
        emit fileDropped(paths);
}
