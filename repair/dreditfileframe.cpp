/*
 * Lists the files found on a device in a table, where they can be checked, previewed and edited
 * before the rebuild. setList() brings in a RestoreItemList that the page owns until takeList()
 * gives it away or the destructor frees it. The rows, the preview and the thumbnail thread may all
 * use records of that list, so preview and thread are quieted before the list is freed or handed
 * over. Selecting a row leads to showTrack(), which updates preview, status text and ID3 button
 * and requests missing artwork; the thread answers later by signal.
 */
#include "repair/dreditfileframe.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "zucontainers.h"
#include "zumessagebox.h"

#include "core/library/trackselectmsgdata.h"
#include "repair/dredittableview.h"
#include "repair/drid3editdialog.h"
#include "repair/drpreviewplayer.h"
#include "repair/drtrackitemdelegate.h"
#include "repair/filethumbnailthread.h"
#include "repair/model/drtrack.h"
#include "repair/model/drtrackmodel.h"
#include "repair/repairformparts.h"

using repairform::bare;
using repairform::horizontalGap;
using repairform::named;

namespace {

// Stretches to fill the table, and is also the column used to address a row when the current index
// is set.
constexpr int kTitleColumn = 2;

// Gives free functions such as repairTitle() the translation context of the class. Inside member
// functions the class's own tr() is found first.
QString tr(const char* text)
{
    return QCoreApplication::translate("DREditFileFrame", text);
}

QString repairTitle()
{
    return tr("Repair Device");
}

}  // namespace

DREditFileFrame::DREditFileFrame(QWidget* parent)
    : QFrame(parent)
{
    // The order of these steps matters: setupUi() creates the table and the preview frame, and the
    // model has to exist before setupView() gives it to the table.
    setupUi();
    m_thumbnails = new FileThumbnailThread(this);
    // When the worker emits this, the call is queued to the page's thread. The selection may have
    // moved on by then, which is why the slot compares the track with the current row.
    connect(m_thumbnails, &FileThumbnailThread::thumbnailDone, this, &DREditFileFrame::onTrackThumbnailDone);
    m_thumbnails->start(QThread::InheritPriority);
    m_model = new DRTrackModel(this);
    m_model->setHeaderLabels();
    setupView();
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &DREditFileFrame::cancelFromEditResult);
    connect(m_toolButtonContinue, &QToolButton::clicked, this, &DREditFileFrame::internalOnContinue);
    connect(m_toolButtonID3, &QToolButton::clicked, this, &DREditFileFrame::onID3EditCurrentTrack);
    m_toolButtonID3->setEnabled(false);
    // Needs the table and the preview frame from setupUi(). The retranslateUi() call in there runs
    // before the player exists, hence its test of m_player.
    m_player = new DRPreviewPlayer(m_previewFrame, m_table, this);
}

DREditFileFrame::~DREditFileFrame()
{
    // The preview closes its file and drops its record before the rows go.
    m_player->setPlayMediaPath(nullptr);
    // The worker may be reading a track's record: it ends before tracks and records go.
    m_thumbnails->stop();
    m_thumbnails->wait();
    // The rows go before the list whose records they may borrow.
    m_model->clear();
    // Null when no list was set or takeList() has passed it on; in the latter case the new owner
    // has to free it.
    if (m_list)
        freeRestoreItemList(m_list);
}

void DREditFileFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DREditFileFrameClass"));
    resize(610, 463);
    auto* outer = bare(new QVBoxLayout(this), "verticalLayout");
    auto* content = named<QWidget>(this, "widget_2");
    auto* contentRow = bare(new QHBoxLayout(content), "horizontalLayout_5");
    auto* frameList = named(content, "frameList");
    m_table = named<dredittableview>(frameList, "tableViewInDB");
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFrameShadow(QFrame::Plain);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setAlternatingRowColors(true);
    // One whole row at a time, because showTrack() and the ID3 editor work from a single current
    // row.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    bare(new QVBoxLayout(frameList), "verticalLayout_8")->addWidget(m_table);
    // The table takes what the status and preview column leaves.
    contentRow->addWidget(frameList, 1);

    auto* frameRight = named(content, "frameRight");
    auto* rightContent = named(frameRight, "frameRightContent");
    // Together with the maximum on the outer frame this keeps the right column between 200 and 320
    // pixels wide.
    rightContent->setMinimumWidth(200);
    frameRight->setMaximumWidth(320);
    bare(new QVBoxLayout(frameRight), "verticalLayout_7")->addWidget(rightContent);
    auto* rightColumn = bare(new QVBoxLayout(rightContent), "verticalLayout_6");
    auto* status = named(rightContent, "frame");
    auto* statusColumn = bare(new QVBoxLayout(status), "verticalLayout_9");
    m_label = named<QLabel>(status, "label");
    m_textEdit = named<QTextEdit>(status, "textEdit");
    m_textEdit->setReadOnly(true);
    statusColumn->addWidget(m_label);
    statusColumn->addWidget(m_textEdit);
    rightColumn->addWidget(status);
    rightColumn->addItem(repairform::verticalGap());
    m_previewFrame = named(rightContent, "PreviewMainFrame");
    rightColumn->addWidget(m_previewFrame);
    contentRow->addWidget(frameRight);
    outer->addWidget(content);

    auto* bottom = named(this, "bottomToolBar");
    auto* buttons = bare(new QHBoxLayout(bottom), "horizontalLayout");
    buttons->addItem(horizontalGap(40));
    // Pairs the address of each member with its object name, so one loop creates the buttons;
    // their order here is their order on screen.
    for (auto [button, name] :
         {std::pair {&m_toolButtonID3, "toolButtonID3"}, std::pair {&m_toolButtonCancel, "toolButtonCancel"},
          std::pair {&m_toolButtonContinue, "toolButtonContinue"}}) {
        *button = named<QToolButton>(bottom, name);
        (*button)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttons->addWidget(*button);
    }
    buttons->addItem(horizontalGap(40));
    outer->addWidget(bottom);
    retranslateUi();
}

void DREditFileFrame::retranslateUi()
{
    // The form's texts have a translation context of their own, apart from the messages that tr()
    // looks up under DREditFileFrame.
    auto text = [](const char* source) { return QCoreApplication::translate("DREditFileFrameClass", source); };
    m_label->setText(text("File Status:"));
    m_toolButtonID3->setText(text("ID3 Edit"));
    m_toolButtonCancel->setText(text("Cancel"));
    m_toolButtonContinue->setText(text("Continue"));
    if (m_player)
        m_player->retranslateUi();
}

void DREditFileFrame::setupView()
{
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without mouse tracking the view emits entered() only while a mouse button is down, and
    // showToolTip() would not run on plain hovering.
    m_table->setMouseTracking(true);
    connect(m_table, &QTableView::entered, this, &DREditFileFrame::showToolTip);
    connect(m_table, &QTableView::doubleClicked, this, &DREditFileFrame::onTrackDoubleClicked);
    // setModel() gives the view a new selection model, so the connect to selectionModel() below
    // has to come after it.
    m_table->setModel(m_model->model());
    setColumnWidths();
    m_table->setItemDelegate(new DRTrackItemDelegate(m_table));
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DREditFileFrame::onTrackSelectionChanged);
}

void DREditFileFrame::setColumnWidths()
{
    // Runs once for the empty table and again in setList(), when there are rows whose content can
    // decide the widths.
    QHeaderView* header = m_table->horizontalHeader();
    // Fixed only stops the user from dragging the section; the calls below can still set its
    // width.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    // The title gives way so that size and duration stay in view.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kTitleColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
    for (int column : {0, 1, 3, 4})
        m_table->resizeColumnToContents(column);
    // The database columns hold only icons: their labels, on two lines,
    // decide their widths, and leave the title room.
    for (int column : {3, 4}) {
        QString label = m_table->model()->headerData(column, Qt::Horizontal).toString();
        const int space = label.lastIndexOf(QLatin1Char(' '));
        // Breaks at the last space, so "A B C" becomes "A B" above "C". A label with no space, or
        // with its only space at the start, stays on one line.
        if (space > 0) {
            label[space] = QLatin1Char('\n');
            m_table->model()->setHeaderData(column, Qt::Horizontal, label);
        }
        // Takes the wider of the content and the header's own hint, so that neither the icons nor
        // the broken label are cut off.
        m_table->setColumnWidth(column, qMax(m_table->columnWidth(column), header->sectionSizeHint(column)));
    }
    m_table->setColumnWidth(kTitleColumn, 148);
    m_table->setColumnWidth(5, 86);
    m_table->setColumnWidth(6, 70);
    m_table->resizeRowsToContents();
}

void DREditFileFrame::setExistImage(const QString& path)
{
    m_existImage = path;
    m_model->setExistIcon(path);
}

void DREditFileFrame::setNonExistImage(const QString& path)
{
    m_nonExistImage = path;
    m_model->setNonExistIcon(path);
}

// Takes ownership of the list. It must not be the one already held, since that one is freed before
// the new pointer is stored.
void DREditFileFrame::setList(IIPod* device, RestoreItemList* list, bool iTunesDamaged)
{
    // The rows of an earlier list borrow its records: they go first, after any artwork load and preview of theirs.
    setPlayMediaPath(nullptr);
    waitForArtworkLoad();
    m_model->clear();
    if (m_list)
        freeRestoreItemList(m_list);
    m_list = list;
    m_device = device;
    m_model->setTrackList(device, list);
    setColumnWidths();
    QStandardItemModel* items = m_model->model();
    // Nothing needs a rebuild here, so the page says so and leaves through the cancel signal. A
    // damaged iTunes database keeps the page open even when all files agree, because it has to be
    // rebuilt anyway.
    if (!iTunesDamaged && m_model->isAllConsistent()) {
        m_table->selectRow(0);
        ZuMessageBox::information(this, repairTitle(),
                                  tr("iTunes Database is consistent with Device Database. No repair is needed."),
                                  QDialogButtonBox::Ok, QDialogButtonBox::NoButton);
        emit cancelFromEditResult();
    }
    // Setting the current index also selects the row, which runs onTrackSelectionChanged() and
    // fills the preview and the status text. An empty list has no row to select.
    if (items->rowCount() > 0)
        m_table->setCurrentIndex(items->index(0, kTitleColumn));
}

void DREditFileFrame::waitForArtworkLoad()
{
    // A thread that has already ended cannot be reading a record, and it is not started again
    // here.
    if (!m_thumbnails->isRunning())
        return;
    m_thumbnails->stop();
    m_thumbnails->wait();
    // The page stays in use after this, so the worker is needed again for the next rows.
    m_thumbnails->restart();
}

// Passes ownership of the list to the caller, without the items that were left unchecked. Returns
// null when no list is held.
RestoreItemList* DREditFileFrame::takeList()
{
    // The rebuild frees the list when it ends; no artwork load may still read its records,
    // and the preview lets go of the file it plays before the rebuild writes the device.
    m_player->stopPlayback();
    // Unlike in waitForArtworkLoad(), the thread is not restarted, because the records now leave
    // the page.
    m_thumbnails->stop();
    m_thumbnails->wait();
    RestoreItemList* list = m_list;
    if (list)
        m_model->cutUncheckedItems(list);
    // Keeps the destructor and the next setList() from freeing a list that belongs to the caller.
    m_list = nullptr;
    return list;
}

QString DREditFileFrame::cancelWarning() const
{
    // An empty text tells the caller that there is nothing to warn about.
    if (m_model->isAllConsistent())
        return QString();
    return tr("Some files in device need repair. If don't repair it, the files in device may be lost when the "
              "program doing editing operation (import, delete, edit ID3, edit Playlist) or running iTunes "
              "automatically synchronize Device Database.");
}

QModelIndex DREditFileFrame::currentSelectedIndex() const
{
    QItemSelectionModel* selection = m_table->selectionModel();
    // A view can have a current index without a selected row, so the selection is tested first.
    // Without one the result is an invalid index, which showTrack() handles as no track.
    return selection && selection->hasSelection() ? m_table->currentIndex() : QModelIndex();
}

QString DREditFileFrame::statusText(const DRTrack* track)
{
    // The order of the tests decides the text. Size comes first, since a missing file cannot be
    // repaired whichever database lists it, and "both" has to come before the single databases. A
    // track of 5000 bytes known only to the Device Database fails the first three tests and gets
    // the fourth text.
    if (track->size() <= 0)
        return tr("This file exists in iTunes Database or Device Database, not in device file catalogue. The program "
                  "cannot repair this file.");
    if (track->inITunesDatabase() && track->inDeviceDatabase())
        return tr("This file exists in iTunes Database and Device Database.");
    if (track->inITunesDatabase())
        return tr("This file exists in iTunes Database, not in Device Database. Only after the program repairing and "
                  "synchronizing Device Database, can lost files in Device Database be displayed in device.");
    if (track->inDeviceDatabase())
        return tr("This file exists in Device Database, not in iTunes Database. If don't repair it, the files in "
                  "device cannot be displayed when the program doing editing operation (import, delete, edit ID3, "
                  "edit Playlist) or after the program synchronize Device Database. But the files still exist in "
                  "the device file catalogue.");
    return tr("This file exists in device file catalogue, not in iTunes Database or Device Database. If don't repair "
              "it, the file cannot be displayed in device and also will occupy the device storing space. After "
              "repair, the file can be displayed in device, and the program can delete it to clear device space.");
}

void DREditFileFrame::showTrack(const QModelIndex& index)
{
    DRTrack* track = m_model->trackForIndex(index);
    TrackSelectMsgData* record = nullptr;
    // Without a track the record stays null, which empties the preview, and the status text and
    // ID3 button follow suit below.
    if (track) {
        record = track->previewData();
        // sibling() returns an invalid index beyond the table. With three rows, row 0 has a next
        // but no previous track, row 1 has both, and row 2 has only a previous one.
        record->hasNext = index.sibling(index.row() + 1, index.column()).isValid() ? 1 : 0;
        record->hasPrevious = index.sibling(index.row() - 1, index.column()).isValid() ? 1 : 0;
        // Artwork is requested only once a row is selected; the preview starts without it and
        // onTrackThumbnailDone() adds it later.
        if (!track->isArtworkLoaded())
            m_thumbnails->setPendingTrack(track);
    }
    setPlayMediaPath(record);
    // Editing tags needs a file with content that is not a book; moveEditor() passes over books
    // for the same reason.
    m_toolButtonID3->setEnabled(track && track->size() > 0 && !track->isBook());
    m_textEdit->setPlainText(track ? statusText(track) : QString());
}

void DREditFileFrame::setPlayMediaPath(TrackSelectMsgData* record)
{
    m_player->setPlayMediaPath(record);
}

void DREditFileFrame::toggleStopState()
{
    // Only asks for a stop; nothing here starts playback again.
    m_player->stopPlayback();
}

void DREditFileFrame::onTrackThumbnailDone(DRTrack* track)
{
    // Artwork of a row that is no longer current waits until the row is selected again.
    if (track && track == m_model->trackForIndex(currentSelectedIndex()))
        m_player->showArtworkPicture(track->artwork());
}

void DREditFileFrame::onTrackSelectionChanged(const QItemSelection&, const QItemSelection&)
{
    // The signal's two arguments describe only what changed, so the selected row is read from the
    // view instead.
    showTrack(currentSelectedIndex());
}

void DREditFileFrame::onTrackDoubleClicked(const QModelIndex&)
{
}

void DREditFileFrame::onHeaderCheckStateChanged(Qt::CheckState state)
{
    // A partly checked header gives no answer for the single rows, so that state changes none of
    // them.
    if (state == Qt::Checked)
        m_model->checkAll();
    else if (state == Qt::Unchecked)
        m_model->uncheckAll();
}

void DREditFileFrame::showToolTip(const QModelIndex& index)
{
    // The table is found as the sender of entered(). In a direct call there is no sender, the cast
    // gives null and no tip is shown.
    auto* view = qobject_cast<QTableView*>(sender());
    if (!index.isValid() || !view)
        return;
    // Removes the tip of the cell just left, also when the new cell needs none.
    QToolTip::hideText();
    // Only text that is cut off gets a tip: a hint of 200 pixels in a cell 148 wide shows one, a
    // hint of 100 does not.
    if (view->visualRect(index).width() < view->sizeHintForIndex(index).width())
        QToolTip::showText(QCursor::pos(), index.data(Qt::DisplayRole).toString());
}

void DREditFileFrame::internalOnContinue()
{
    // Having no file checked is allowed: the rebuild then just creates a new database, and the
    // question says so.
    const int checked = m_model->checkedCount();
    // The inner arg() puts the count into the red font tag and the outer one puts that into the
    // sentence, so the translated text holds no markup.
    const QString text = checked > 0
        ? tr("%1 files need to be repaired. The process may take a long time and cannot be terminated. Please wait "
             "patiently.")
              .arg(QStringLiteral("<font color=\"#ff0000\">%1</font>").arg(checked))
        : tr("The program will generate a brand new iTunes Database for the device. The process may take a long "
             "time and cannot be terminated. Please wait patiently.");
    if (ZuMessageBox::information(this, repairTitle(), text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                  QDialogButtonBox::Yes)
        == QDialogButtonBox::Yes) {
        // Playback is stopped before the signal, so the preview is already quiet when the
        // receivers start their work.
        toggleStopState();
        emit continueFromEditResult();
    }
}

void DREditFileFrame::onID3EditCurrentTrack()
{
    const QModelIndex index = currentSelectedIndex();
    DRTrack* track = m_model->trackForIndex(index);
    if (!track)
        return;
    // The dialog lives on the stack and exec() blocks until it is closed, so its connections to
    // this page end with this call.
    ZuDialogContainer<DRID3EditDialog> frame(this, true);
    DRID3EditDialog* dialog = frame.contentWidget();
    dialog->connectThumbnailThread(m_thumbnails);
    dialog->setTrack(m_model, index.row(), track);
    // The dialog only asks for a neighbour; the page picks it, because it knows the rows and has
    // to move its own selection as well.
    connect(dialog, &DRID3EditDialog::editPrevID3, this, &DREditFileFrame::onEditPrevID3);
    connect(dialog, &DRID3EditDialog::editNextID3, this, &DREditFileFrame::onEditNextID3);
    frame.exec();
}

void DREditFileFrame::onEditNextID3(DRID3EditDialog* dialog)
{
    moveEditor(dialog, 1);
}

void DREditFileFrame::onEditPrevID3(DRID3EditDialog* dialog)
{
    moveEditor(dialog, -1);
}

void DREditFileFrame::moveEditor(DRID3EditDialog* dialog, int step)
{
    QStandardItemModel* items = m_model->model();
    // The step is 1 or -1. Past the first or last row the index is invalid, and the dialog keeps
    // the track it has.
    QModelIndex index = items->index(dialog->row() + step, kTitleColumn);
    if (!index.isValid())
        return;
    // Goes on in the same direction over books, which have no ID3 editing. With the rows song,
    // book, song, a step of 1 from row 0 passes row 1 and stops at row 2.
    for (DRTrack* track = m_model->trackForIndex(index); track && track->isBook() && index.isValid();
         track = m_model->trackForIndex(index))
        index = items->index(index.row() + step, kTitleColumn);
    // Moves the table along with the dialog, so that selection, preview and status text belong to
    // the track being edited.
    m_table->setCurrentIndex(index);
    dialog->setTrack(m_model, index.row(), m_model->trackForIndex(index));
}

void DREditFileFrame::changeEvent(QEvent* event)
{
    // The base class sees the event first; after a language change retranslateUi() renews the
    // form's texts and also passes the change on to the player.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
