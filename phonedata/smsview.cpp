/*
 * Runs the SMS page: conversations on the left, the messages of the chosen one on the right, edit
 * bars above. Records come from one source at a time, a device store or a backup reader; the rows
 * only point at them, so they are cleared before the source is closed or released. Making a row
 * current fills the chat. A deletion goes to the source, which is then reloaded and the lists
 * rebuilt. Exports of a chat, a list or an attachment run on an SmsSaveThread behind a modal
 * dialog, and results are read after it ends.
 */
#include "phonedata/smsview.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "iipod.h"
#include "phonedata.h"
#include "zucontainers.h"
#include "zumessagebox.h"

#include "core/controller/devicemodel.h"
#include "core/devices/attachment.h"
#include "core/services/photoviewerlauncher.h"
#include "core/services/sharedhelpers.h"
#include "core/settings/preferencevalues.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonedata/model/smsexportwriter.h"
#include "phonedata/model/smsrecords.h"
#include "phonedata/smschartdelegate.h"
#include "phonedata/smscontactdelegate.h"
#include "phonedata/smscontactitem.h"
#include "phonedata/smsplayhelper.h"
#include "phonedata/smssavemegtypedialog.h"
#include "phonedata/smssavethread.h"
#include "tasks/iphonetransferresultdlg.h"
#include "tracks/id3saveprocessdialog.h"
#include "videopages/optiondialog.h"

namespace {

QToolButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QFrame* makeFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

void setUpList(QAbstractItemView* list)
{
    list->setFrameShape(QFrame::NoFrame);
    list->setFrameShadow(QFrame::Plain);
    // Scrolling by pixel lets a row taller than the view, such as a long message, be read in full
    // instead of jumping from row to row.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Newest first; conversations without messages go last.
bool conversationNewerThan(const sms_conversation_st* a, const sms_conversation_st* b)
{
    // A conversation with a message goes before one without; two without compare as equal, which
    // the sort needs for a consistent order.
    if (!a->latest || !b->latest)
        return a->latest && !b->latest;
    return b->latest->date < a->latest->date;
}

}  // namespace

SmsView::SmsView(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    connect(m_contactList, &QListWidget::currentItemChanged, this, &SmsView::onContactCurrentItemChanged);
    connect(m_btnContactEdit, &QToolButton::clicked, this, &SmsView::onContactEditClicked);
    connect(m_btnContactCompleted, &QToolButton::clicked, this, &SmsView::onContactCompleteClicked);
    connect(m_btnChartEdit, &QToolButton::clicked, this, &SmsView::onChartEditClicked);
    connect(m_btnChartCancel, &QToolButton::clicked, this, &SmsView::onChartCancelClicked);
    connect(m_btnChartDelete, &QToolButton::clicked, this, &SmsView::onChartDeleteClicked);
    connect(m_contactList, &QWidget::customContextMenuRequested, this, &SmsView::onSMSContactContextMenu);
    connect(m_chatList, &QWidget::customContextMenuRequested, this, &SmsView::onSMSChartContextMenu);

    m_chartModel = DeviceModel::instance()->smsChartModel();
    m_btnChartTransfer->hide();
    setEditBarsVisible(false);

    auto* contactDelegate = new SMSContactDelegate(this);
    contactDelegate->setView(this);
    m_contactList->setItemDelegate(contactDelegate);
    auto* chartDelegate = new SMSChartDelegate(this);
    chartDelegate->setView(this);
    chartDelegate->setChartModel(m_chartModel);
    m_chatList->setItemDelegate(chartDelegate);
    // The view is set on the source model and not on the filtering one, so its indexes are source
    // indexes, the kind SmsPlayHelper::rowAfter() maps from.
    m_chatList->setModel(m_chartModel->sourceModel());
    m_chatList->setMouseTracking(true);
    m_playHelper = new SmsPlayHelper(m_chatList, m_chartModel);
    // setModel() gives the view a new selection model, so these connections have to follow it.
    connect(m_chatList->selectionModel(), &QItemSelectionModel::selectionChanged, m_chartModel,
            &SmsChartModel::onSelectionChanged);
    connect(m_chatList->selectionModel(), &QItemSelectionModel::currentChanged, m_chartModel,
            &SmsChartModel::onCurrentChanged);
    // Whatever empties the chat lets go of the conversation it showed.
    connect(m_chartModel, &SmsChartModel::modelSourcePreChanged, this, [this] {
        m_shownConversation = nullptr;
        m_chatTitle->clear();
        m_chatTitle->setToolTip(QString());
    });
}

SmsView::~SmsView()
{
    // The rows and the source go first, while the helper still exists. The helper is deleted by
    // hand so that its reader thread ends before the base class deletes the chat view.
    clearMessages();
    delete m_playHelper;
}

void SmsView::setupUi()
{
    setObjectName(QStringLiteral("SmsView"));
    resize(534, 230);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_contactBar = makeFrame(this, "frmSmsContactBar");
    auto* contactBarLayout = new QHBoxLayout(m_contactBar);
    contactBarLayout->setSpacing(0);
    contactBarLayout->addStretch();
    m_btnContactCompleted = makeButton(m_contactBar, "btnContactCompleted");
    m_btnContactEdit = makeButton(m_contactBar, "btnContactEdit");
    contactBarLayout->addWidget(m_btnContactCompleted);
    contactBarLayout->addWidget(m_btnContactEdit);

    m_chartBar = makeFrame(this, "frmSmsChartBar");
    auto* chartBarLayout = new QHBoxLayout(m_chartBar);
    chartBarLayout->setSpacing(0);
    m_btnChartTransfer = makeButton(m_chartBar, "btnChartTransfer");
    m_btnChartDelete = makeButton(m_chartBar, "btnChartDelete");
    m_btnChartDelete->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnChartCancel = makeButton(m_chartBar, "btnChartCancel");
    m_btnChartEdit = makeButton(m_chartBar, "btnChartEdit");
    chartBarLayout->addWidget(m_btnChartTransfer);
    chartBarLayout->addWidget(m_btnChartDelete);
    chartBarLayout->addStretch();
    chartBarLayout->addWidget(m_btnChartCancel);
    chartBarLayout->addWidget(m_btnChartEdit);

    m_contactList = new QListWidget(this);
    m_contactList->setObjectName(QStringLiteral("listSMSContact"));
    setUpList(m_contactList);
    // Whom the chat is with, as a phone heads it.
    m_chatTitle = new QLabel(this);
    m_chatTitle->setObjectName(QStringLiteral("lblChatTitle"));
    m_chatTitle->setAlignment(Qt::AlignCenter);
    m_chatTitle->setContentsMargins(8, 6, 8, 6);
    QFont titleFont = m_chatTitle->font();
    titleFont.setBold(true);
    m_chatTitle->setFont(titleFont);
    m_chatList = new QListView(this);
    m_chatList->setObjectName(QStringLiteral("listSMSChart"));
    setUpList(m_chatList);
    // A long conversation is laid out a batch at a time between events, not in one stall.
    m_chatList->setLayoutMode(QListView::Batched);
    m_chatList->setBatchSize(200);

    grid->addWidget(m_contactBar, 0, 0);
    grid->addWidget(m_chartBar, 0, 1);
    // The conversation list spans rows 1 and 2, so the title heads the chat alone.
    grid->addWidget(m_contactList, 1, 0, 2, 1);
    grid->addWidget(m_chatTitle, 1, 1);
    grid->addWidget(m_chatList, 2, 1);
    // Width is shared 3 to 4: of 700 pixels the list gets 300 and the chat 400, unless minimum
    // sizes demand otherwise.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 4);
    retranslateUi();
}

void SmsView::retranslateUi()
{
    m_btnContactCompleted->setText(tr("Done"));
    m_btnContactEdit->setText(tr("Edit"));
    m_btnChartTransfer->setText(tr("Transfer"));
    m_btnChartDelete->setText(tr("Delete"));
    m_btnChartCancel->setText(tr("Cancel"));
    m_btnChartEdit->setText(tr("Edit"));
    // The plain Delete text set above would lose the count of checked messages, so it is worked
    // out again after a change of language.
    updateDeleteButton();
}

void SmsView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Shows the bars for a backup and hides them for a device. The three buttons that belong to a
// running edit mode are hidden in both cases, since a newly loaded source starts outside edit
// mode.
void SmsView::setEditBarsVisible(bool on)
{
    m_contactBar->setVisible(on);
    m_chartBar->setVisible(on);
    m_btnContactCompleted->hide();
    m_btnChartCancel->hide();
    m_btnChartDelete->hide();
}

// Asks the active source for its list each time instead of keeping the pointer, because
// reloadSource() may make an older one stale. Null when no source is loaded.
sms_conversation_list_st* SmsView::shownConversationList() const
{
    void* list = nullptr;
    if (m_backupShown) {
        if (m_reader)
            m_reader->currentList(&list);
    } else if (m_store) {
        list = m_store->list();
    }
    return static_cast<sms_conversation_list_st*>(list);
}

bool SmsView::loadDeviceMessages(IIPod* device, phone_data_provider* provider)
{
    // The former source is let go before a new one is asked for, so at most one is held. If no
    // store comes back, the page stays empty.
    clearMessages();
    phone_data_store* store = Attachment::loadedDeviceStore(this, provider);
    if (!store)
        return false;
    m_store = store;
    m_backupShown = false;
    setEditBarsVisible(false);
    const bool ok = fillContactList(shownConversationList(), false);
    // Making the row current fires onContactCurrentItemChanged(), which fills the chat. With an
    // empty list the key is -1 and nothing is selected.
    selectConversation(firstConversationId());
    m_device = device;
    return ok;
}

bool SmsView::loadBackupMessages(backup_reader* reader, const QString& backupFolder)
{
    clearMessages();
    if (!reader)
        return false;
    // Reader and flag are set before open(), so after a failed open the next clearMessages() still
    // closes the reader.
    m_reader = reader;
    m_backupShown = true;
    m_backupFolder = backupFolder;
    setEditBarsVisible(true);
    void* out = nullptr;
    if (!reader->open(backupFolder.toUtf8().constData(), &out, PhoneDataSms))
        return false;
    auto* list = static_cast<sms_conversation_list_st*>(out);
    // An opened backup without conversations counts as not loaded: the page is empty and the
    // result is false.
    const bool ok = list && list->first;
    if (ok)
        fillContactList(list, false);
    selectConversation(firstConversationId());
    QString name = backupFolder;
    // Both kinds of slash are accepted, so "D:\Backups\phone1" gives "phone1". A name without a
    // slash is taken whole.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    m_sourceName = slash > 0 ? name.mid(slash + 1) : name;
    m_device = nullptr;
    return ok;
}

void SmsView::clearMessages()
{
    m_btnContactCompleted->hide();
    m_btnContactEdit->show();
    // Edit modes end while the rows are still there to be switched back; the rows go next and the
    // source they point into last.
    setConversationEditMode(false);
    m_contactEdit = false;
    updateEditButtons();
    leaveChatEditMode();

    // Clearing the list makes it announce a change of current row. The flag keeps
    // onContactCurrentItemChanged() from filling the chat from a row that is about to be deleted.
    m_clearing = true;
    m_contactList->clear();
    m_chartModel->clear();
    m_clearing = false;

    // A backup reader is closed and a device store released; both pointers are then dropped, so a
    // second call finds nothing to let go.
    if (m_backupShown && m_reader)
        m_reader->close();
    else if (m_store)
        m_store->release();
    m_store = nullptr;
    m_reader = nullptr;
    m_backupShown = false;
    m_currentKey = -1;
    setEditBarsVisible(false);
}

bool SmsView::fillContactList(sms_conversation_list_st* list, bool editMode)
{
    if (!list || !list->first)
        return false;
    QList<sms_conversation_st*> conversations;
    for (sms_conversation_st* c = list->first; c; c = c->next)
        conversations.append(c);
    // The sort is stable, so conversations whose latest messages have the same date keep the order
    // of the source.
    std::stable_sort(conversations.begin(), conversations.end(), conversationNewerThan);
    for (sms_conversation_st* conversation : std::as_const(conversations)) {
        // Constructing an item with the list as parent appends it, so the rows follow the sorted
        // order and row 0 holds the newest conversation.
        auto* row = new SMSContactItem(m_contactList);
        row->setConversation(conversation, editMode);
    }
    return true;
}

// Turns a conversation into chat rows: a date row at each change of day, then one or more rows per
// message. Callers empty the model first, because emptying it also resets m_shownConversation and
// the title set here.
bool SmsView::fillChatModel(sms_conversation_st* conversation, bool editMode)
{
    if (!conversation)
        return false;
    m_shownConversation = conversation;
    const QString title = participantTitle(conversation);
    m_chatTitle->setText(title);
    m_chatTitle->setToolTip(title);
    QDateTime day;
    QList<QStandardItem*> rows;
    for (sms_message_st* message : conversationMessages(conversation)) {
        const QDateTime date = QDateTime::fromSecsSinceEpoch(message->date);
        // The first message gets a date row because day is still invalid. After that the calendar
        // date in local time decides: messages at 23:50 and 00:10 are twenty minutes apart but get
        // separate date rows.
        if (!day.isValid() || date.date() != day.date()) {
            day = date;
            auto* separator = new SMSChartItem;
            separator->setDate(day, editMode);
            rows.append(separator);
            m_chartModel->countSeparatorRow();
        }
        // A message with text takes a single row, and its attachments get none of their own.
        if (message->text) {
            auto* row = new SMSChartItem;
            row->setMessage(message, editMode, nullptr, false);
            rows.append(row);
            continue;
        }
        // Without text, variant 0 adds a row for the message itself before those of its
        // attachments: with two attachments that makes three rows, and for another variant two.
        if (message->variant == 0) {
            auto* row = new SMSChartItem;
            row->setMessage(message, editMode, nullptr, true);
            rows.append(row);
        }
        for (sms_attachment_st* attachment : messageAttachments(conversation, message)) {
            auto* row = new SMSChartItem;
            row->setMessage(message, editMode, attachment, false);
            rows.append(row);
        }
    }
    // The rows are collected and handed over together, so the model is not extended once per
    // message.
    m_chartModel->appendRows(rows);
    return true;
}

SMSContactItem* SmsView::rowOf(const QModelIndex& index) const
{
    QListWidgetItem* item = index.isValid() ? m_contactList->item(index.row()) : nullptr;
    // The type is checked before the cast, since only items built as SMSContactItem carry UserType
    // here.
    return item && item->type() == QListWidgetItem::UserType ? static_cast<SMSContactItem*>(item) : nullptr;
}

// Looks through the rows one by one and returns the first with this key, or null. Pointers to rows
// do not outlive a rebuild of the list, so code that spans one keeps keys and comes back here.
SMSContactItem* SmsView::rowWithKey(int key) const
{
    for (int row = 0; row < m_contactList->count(); ++row) {
        auto* item = static_cast<SMSContactItem*>(m_contactList->item(row));
        if (item->conversationKey() == key)
            return item;
    }
    return nullptr;
}

int SmsView::firstConversationId() const
{
    return m_contactList->count() ? static_cast<SMSContactItem*>(m_contactList->item(0))->conversationKey() : -1;
}

bool SmsView::hasConversation(int key) const
{
    return rowWithKey(key) != nullptr;
}

void SmsView::selectConversation(int key)
{
    // An unknown key, such as the -1 used for none, leaves the current row as it is.
    if (SMSContactItem* item = rowWithKey(key))
        m_contactList->setCurrentItem(item);
}

int SmsView::neighbourConversationId(int key) const
{
    SMSContactItem* item = rowWithKey(key);
    const int count = m_contactList->count();
    if (!item || count < 2)
        return -1;
    const int row = m_contactList->row(item);
    // The row below is preferred and the one above is used for the last row: of three rows, row 0
    // gives 1, row 1 gives 2 and row 2 gives 1. It must be asked before the deletion, while the
    // key still has a row.
    const int neighbour = row + 1 < count ? row + 1 : row - 1;
    return static_cast<SMSContactItem*>(m_contactList->item(neighbour))->conversationKey();
}

void SmsView::leaveChatEditMode()
{
    m_btnChartCancel->hide();
    m_btnChartDelete->hide();
    m_btnChartEdit->show();
    // The rows leave edit mode before the buttons are updated, because updateEditButtons() counts
    // the rows that are still checked.
    setChatEditMode(false);
    m_chatEdit = false;
    updateEditButtons();
}

void SmsView::onContactCurrentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    // Comes before the test below, so chat editing ends even when the list is being cleared or no
    // row is current.
    leaveChatEditMode();
    if (!current || m_clearing)
        return;
    auto* row = static_cast<SMSContactItem*>(current);
    m_currentKey = row->conversationKey();
    // The old rows must go before the new ones are filled in: clearing resets the shown
    // conversation and title, and afterwards it would wipe what fillChatModel() has just set.
    m_chartModel->clear();
    fillChatModel(row->conversation(), false);
    m_chatList->scrollToBottom();
}

void SmsView::onContactEditClicked()
{
    // The two edit modes exclude each other; updateEditButtons() disables the other Edit button,
    // and this test covers calls that do not come from a click.
    if (m_chatEdit)
        return;
    m_btnContactEdit->hide();
    m_btnContactCompleted->show();
    setConversationEditMode(true);
    m_contactEdit = true;
    updateEditButtons();
}

void SmsView::onContactCompleteClicked()
{
    m_btnContactCompleted->hide();
    m_btnContactEdit->show();
    setConversationEditMode(false);
    m_contactEdit = false;
    updateEditButtons();
}

void SmsView::onChartEditClicked()
{
    // The counterpart of the test in onContactEditClicked(): no chat editing while conversations
    // are being edited.
    if (m_contactEdit)
        return;
    m_btnChartEdit->hide();
    m_btnChartCancel->show();
    m_btnChartDelete->show();
    m_btnChartDelete->setEnabled(false);
    setChatEditMode(true);
    m_chatEdit = true;
    updateEditButtons();
}

void SmsView::onChartCancelClicked()
{
    leaveChatEditMode();
}

void SmsView::updateEditButtons()
{
    m_btnChartEdit->setEnabled(!m_contactEdit);
    m_btnContactEdit->setEnabled(!m_chatEdit);
    updateDeleteButton();
}

void SmsView::updateDeleteButton()
{
    int checked = 0;
    // setupUi() gets here through retranslateUi() before the constructor has fetched the model,
    // hence the test for it. State 2 is the one deleteCheckedMessages() acts on, so the number
    // shown matches: three such rows give "Delete (3)".
    for (int row = 0; m_chartModel && row < m_chartModel->rowCount(); ++row)
        checked += m_chartModel->item(row)->checkState() == 2 ? 1 : 0;
    m_btnChartDelete->setText(checked > 0 ? tr("Delete (%1)").arg(checked) : tr("Delete"));
    m_btnChartDelete->setEnabled(checked > 0);
}

void SmsView::setConversationEditMode(bool on)
{
    for (int row = 0; row < m_contactList->count(); ++row)
        static_cast<SMSContactItem*>(m_contactList->item(row))->setEditMode(on);
    // SMSContactItem::setEditMode() changes plain members and sends no signal, so the view has to
    // be told to repaint.
    m_contactList->viewport()->update();
}

void SmsView::setChatEditMode(bool on)
{
    for (int row = 0; m_chartModel && row < m_chartModel->rowCount(); ++row)
        m_chartModel->item(row)->setEditMode(on);
    m_chatList->viewport()->update();
}

void SmsView::onChartItemCheckStateChanged(const QModelIndex& index)
{
    if (!m_chartModel->itemFromIndex(index))
        return;
    m_chatList->update(index);
    updateDeleteButton();
}

void SmsView::onContactItemHLineClicked(const QModelIndex& index)
{
    SMSContactItem* item = rowOf(index);
    if (!item)
        return;
    // At most one row has its Delete button armed. As that holds before each call, the search can
    // stop at the first other armed row it finds.
    for (int row = 0; row < m_contactList->count(); ++row) {
        auto* other = static_cast<SMSContactItem*>(m_contactList->item(row));
        if (other != item && other->isDeleteArmed()) {
            other->setDeleteArmed(false);
            m_contactList->update(m_contactList->model()->index(row, 0));
            break;
        }
    }
    item->setDeleteArmed(true);
    m_contactList->update(index);
}

void SmsView::onContactItemVLineClicked(const QModelIndex& index)
{
    if (SMSContactItem* item = rowOf(index)) {
        item->setDeleteArmed(false);
        m_contactList->update(index);
    }
}

void SmsView::onContactItemDeleteClicked(const QModelIndex& index)
{
    SMSContactItem* item = rowOf(index);
    if (!item)
        return;
    // Keys are kept instead of the index or the row, because neither survives the rebuild. The
    // neighbour is looked up now, while the row to delete still has a place in the list.
    m_pendingDeleteKey = item->conversationKey();
    m_pendingNeighbourKey = neighbourConversationId(m_pendingDeleteKey);
    // After the delegate's event handling: the rows are rebuilt.
    QTimer::singleShot(1, this, &SmsView::onContactItemDeleteProc);
}

void SmsView::reportDeleteFailure()
{
    // The explanation comes from whichever source is active. It may be null or empty, and then the
    // general sentence stands alone.
    const char* reason =
        m_backupShown ? (m_reader ? m_reader->message() : nullptr) : (m_store ? m_store->message() : nullptr);
    QString text = tr("The messages could not be deleted.");
    if (reason && *reason)
        text += QLatin1Char('\n') + QString::fromUtf8(reason);
    ZuMessageBox::warning(this, tr("Delete"), text);
}

// Makes the source read its records anew after a deletion. The rows are cleared first because they
// point at the old records, and callers follow with refillConversationList() to show the new ones.
void SmsView::reloadSource()
{
    m_clearing = true;
    m_contactList->clear();
    m_chartModel->clear();
    m_clearing = false;
    if (m_backupShown && m_reader) {
        m_reader->close();
        void* list = nullptr;
        // The list given back here is not used; shownConversationList() asks the reader for it
        // when the rows are refilled.
        m_reader->open(m_backupFolder.toUtf8().constData(), &list, PhoneDataSms);
    } else if (m_store) {
        m_store->release();
    }
}

void SmsView::onContactItemDeleteProc()
{
    const int key = m_pendingDeleteKey;
    const int neighbour = m_pendingNeighbourKey;
    // The keys are taken and reset at once, so if two clicks have started two timers, the second
    // run finds -1 and does nothing.
    m_pendingDeleteKey = m_pendingNeighbourKey = -1;
    if (key == -1)
        return;
    bool deleted = false;
    if (m_backupShown)
        deleted = m_reader && m_reader->deleteConversation(key, 1);
    else
        deleted = m_store && m_store->deleteConversation(key, 1);
    // On failure the rows and the source are left as they were, and the user gets the reason.
    if (!deleted) {
        reportDeleteFailure();
        return;
    }
    const int current = m_currentKey;
    reloadSource();
    refillConversationList();
    // Deleting a conversation that is not shown keeps the shown one selected. Deleting the shown
    // one moves on to its neighbour, or to the first row when it had none.
    if (current != key)
        selectConversation(current);
    else
        selectConversation(neighbour > 0 ? neighbour : firstConversationId());
    // If nothing could be selected, for instance after the last conversation was deleted,
    // m_currentKey still names the old one; it is reset and the chat emptied.
    if (!hasConversation(m_currentKey) || m_currentKey == key) {
        m_currentKey = -1;
        m_chartModel->clear();
    }
}

bool SmsView::refillConversationList()
{
    m_clearing = true;
    m_contactList->clear();
    m_chartModel->clear();
    m_clearing = false;
    sms_conversation_list_st* list = shownConversationList();
    if (!list || !list->first)
        return false;
    // Passing the current mode keeps the list in edit mode after a deletion, so that several
    // conversations can be removed in turn.
    return fillContactList(list, m_contactEdit);
}

void SmsView::onChartDeleteClicked()
{
    // Puts the work off until the click has been handled, since deleting rebuilds the rows and
    // changes the buttons.
    QTimer::singleShot(1, this, &SmsView::onChartDeleteClickedProc);
}

void SmsView::onChartDeleteClickedProc()
{
    const int current = m_currentKey;
    // Looked up before the deletion: if the last message goes, the conversation may vanish from
    // the list and its neighbour is shown instead.
    const int neighbour = neighbourConversationId(current);
    if (!deleteCheckedMessages()) {
        reportDeleteFailure();
        return;
    }
    reloadSource();
    refillConversationList();
    if (hasConversation(current)) {
        m_currentKey = -1;
        selectConversation(current);
        // Selecting the row has just ended edit mode through onContactCurrentItemChanged(), so it
        // is entered again afterwards and the user can go on deleting.
        onChartEditClicked();
    } else {
        m_currentKey = -1;
        selectConversation(neighbour);
    }
}

// Deletes the checked rows through the active source. False means that nothing was checked or that
// the source refused, and the caller then rebuilds nothing.
bool SmsView::deleteCheckedMessages()
{
    QList<SMSChartItem*> checked;
    bool allVariant = true;
    for (int row = 0; row < m_chartModel->rowCount(); ++row) {
        SMSChartItem* item = m_chartModel->item(row);
        // Date rows have no message and are passed over even when checked.
        if (item->checkState() != 2 || !item->message())
            continue;
        checked.append(item);
        allVariant = allVariant && item->variant() != 0;
    }
    if (checked.isEmpty())
        return false;
    // The chat shows one conversation at a time, so the key of any checked message serves for all.
    const int key = checked.last()->message()->conversationKey;
    QVector<int> ids;
    QVector<int> partIds;
    for (SMSChartItem* item : std::as_const(checked)) {
        ids.append(item->message()->id);
        const sms_attachment_st* part = item->attachment();
        // The two arrays run in parallel. Text message 12 and attachment 7 of message 15 give ids
        // 12, 15 and part ids -1, 7, where -1 marks a row without an attachment id.
        partIds.append(part && part->id > 0 ? part->id : -1);
    }
    const int n = int(ids.size());
    // When every message row of a backup chat is checked and none has variant 0, the whole
    // conversation is deleted instead of its messages one by one.
    if (n == m_chartModel->messageRowCount() && allVariant && m_backupShown && m_reader)
        return m_reader->deleteConversation(key, 1);
    if (m_backupShown)
        return m_reader && m_reader->deleteMessages(ids.data(), partIds.data(), n);
    return m_store && m_store->deleteMessages(ids.data(), partIds.data(), n);
}

void SmsView::requestDelayedPlay(const QModelIndex& index)
{
    if (!index.isValid() || !index.model())
        return;
    ++m_delayedPlayCount;
    if (isSupportPlay)
        QTimer::singleShot(1000, this, &SmsView::onDelayedEmitPlaySignal);
}

void SmsView::onDelayedEmitPlaySignal()
{
    // Requests within the same second give one signal: with two at 0 and 300 ms, the timer at 1000
    // ms emits and resets the count, and the one at 1300 ms finds 0.
    if (m_delayedPlayCount > 0)
        emit playselection();
    m_delayedPlayCount = 0;
}

void SmsView::showPicture(const QModelIndex& index)
{
    PhotoViewerLauncher::instance()->showSmsImage(this, index);
}

QString SmsView::borderText(const QMargins& m)
{
    // The text lists top, right, bottom, left, the order in which readBorder() takes it apart.
    return QStringLiteral("%1,%2,%3,%4").arg(m.top()).arg(m.right()).arg(m.bottom()).arg(m.left());
}

void SmsView::readBorder(const QString& text, QMargins* margins)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    // Text that is empty or has fewer than four parts leaves the margins alone. QMargins wants the
    // left side first, so "1,2,3,4" becomes left 4, top 1, right 2, bottom 3; a part that is no
    // number counts as 0.
    if (parts.size() < 4)
        return;
    *margins = QMargins(parts[3].trimmed().toInt(), parts[0].trimmed().toInt(), parts[1].trimmed().toInt(),
                        parts[2].trimmed().toInt());
}

void SmsView::setPictures(QString* text, const QString& value, QPixmap* pictures, int count)
{
    *text = value;
    const QStringList parts = value.split(QLatin1Char('*'));
    // Too few parts leave the pictures as they were.
    if (parts.size() < count)
        return;
    // Just the first count parts are loaded: "a.png*b.png*c.png" with a count of 2 ignores the
    // last.
    for (int i = 0; i < count; ++i)
        pictures[i].load(parts[i]);
}

void SmsView::setChartEditLineImage(const QString& value)
{
    m_chartEditLineImage = value;
    m_chartEditLine.load(value);
}

QMenu* SmsView::conversationContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Export all messages of the contact."), this, &SmsView::transfergroupmsg);
    return menu;
}

QMenu* SmsView::chatContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Export the current message."), this, &SmsView::transferitemmsg);
    return menu;
}

void SmsView::onSMSContactContextMenu(const QPoint&)
{
    QMenu* menu = conversationContextMenu();
    menu->exec(QCursor::pos());
    // A new menu is built for each request with the page as parent, so without this they would
    // pile up until the page is destroyed.
    menu->deleteLater();
}

void SmsView::onSMSChartContextMenu(const QPoint&)
{
    QMenu* menu = chatContextMenu();
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

// Goes by the selected row, not by m_currentKey. Empty when nothing is selected, which the export
// methods take as a reason to stop.
QString SmsView::selectedConversationTitle() const
{
    const QList<QListWidgetItem*> selected = m_contactList->selectedItems();
    if (selected.isEmpty() || selected.first()->type() != QListWidgetItem::UserType)
        return QString();
    return participantTitle(static_cast<SMSContactItem*>(selected.first())->conversation());
}

QString SmsView::groupSenderName(const sms_message_st* message) const
{
    const sms_conversation_st* conversation = m_shownConversation;
    if (!conversation || !message || !message->address || !*message->address)
        return QString();
    // A second participant makes it a group. In a chat with one person the result is empty, as the
    // title already names them.
    const bool group = conversation->participants && conversation->participants->next;
    if (!group)
        return QString();
    const QString handle = QString::fromUtf8(message->address);
    const QString name = participantName(conversation, handle);
    // A sender without a known name is shown by address.
    return name.isEmpty() ? handle : name;
}

const sms_conversation_st* SmsView::selectedConversation() const
{
    const QList<QListWidgetItem*> selected = m_contactList->selectedItems();
    if (selected.isEmpty() || selected.first()->type() != QListWidgetItem::UserType)
        return nullptr;
    return static_cast<SMSContactItem*>(selected.first())->conversation();
}

QString SmsView::shownSourceName() const
{
    // With a device the name is its own, made fit for a file name; otherwise it is the last part
    // of the backup folder's path.
    return m_device ? makeValidFileName(deviceText(m_device, &IIPod::deviceName)) : m_sourceName;
}

// Gives the "SMS" folder below the chosen one, so "D:/Out" leads to "D:/Out/SMS", and creates it.
// An empty result means that no folder is set or the user cancelled, and callers then stop.
QString SmsView::chooseExportFolder()
{
    QString folder;
    if (takesToolbarOutputFolder(ProductType)) {
        if (toolbarOutputFolder.isEmpty())
            return QString();
        folder = toolbarOutputFolder + QStringLiteral("/SMS");
    } else {
        const QString chosen =
            smsSaveMegTypeDialog::chooseWritableFolder(this, smsSaveMegTypeDialog::defaultExportFolder());
        if (chosen.isEmpty())
            return QString();
        OptionDialog::setLastVideoFolder(chosen);
        folder = chosen + QStringLiteral("/SMS");
    }
    QDir().mkpath(folder);
    return folder;
}

void SmsView::transferitemmsg()
{
    const QString folder = chooseExportFolder();
    if (folder.isEmpty())
        return;
    const QString title = selectedConversationTitle();
    if (title.isEmpty())
        return;
    const QList<QModelIndex> rows = m_chartModel->selectedIndexes();
    // With several rows selected, the first alone is exported.
    SMSChartItem* item = rows.isEmpty() ? nullptr : m_chartModel->itemFromIndex(rows.first());
    if (!item)
        return;
    exportMessage(item, item->row(), title, folder);
}

void SmsView::exportMessage(SMSChartItem* row, int rowNumber, const QString& title, const QString& folder)
{
    const sms_message_st* message = row ? row->message() : nullptr;
    if (!message)
        return;
    bool ok = false;
    QStringList failed;
    // Text is written directly here, being a single small file; an attachment goes through the
    // save thread. A row with neither has nothing to export, so no result is shown.
    if (message->text || row->usesAlternativeText() || SmsExportWriter::isTextPart(row->attachment())) {
        // The row number and time stamp keep exports of different messages in one chat apart, as
        // in "SMS_title_4_stamp.txt" for row 4.
        const QString file = folder + QStringLiteral("/SMS_") + SmsExportWriter::fileNamePart(title) + QLatin1Char('_')
            + QString::number(rowNumber) + QLatin1Char('_') + SmsExportWriter::timeStamp() + QStringLiteral(".txt");
        SmsExportWriter writer(SmsExportWriter::TextOnly);
        writer.setConversation(selectedConversation());
        ok = writer.exportChatRowText(row, file, title);
        failed = writer.failedPaths();
    } else if (SmsExportWriter::hasData(row->attachment())) {
        ok = !saveAttachmentWithThread(row->attachment(), title, folder).isEmpty();
        failed = m_lastFailedPaths;
    } else {
        return;
    }
    showTransferResult(ok, failed, folder);
}

void SmsView::transfergroupmsg()
{
    const QString title = selectedConversationTitle();
    if (title.isEmpty())
        return;
    int code = 0;
    {
        // The inner block destroys the dialog before the progress dialog of the export opens.
        ZuDialogContainer<smsSaveMegTypeDialog> frame(this, true);
        frame.setModal(true);
        frame.show();
        code = frame.exec();
    }
    // The dialog leaves the folder in toolbarOutputFolder, so an empty one means there is nowhere
    // to write.
    if (code < SmsExportWriter::TextOnly || code > SmsExportWriter::Everything || toolbarOutputFolder.isEmpty())
        return;
    const QString folder = toolbarOutputFolder + QStringLiteral("/SMS");
    QDir().mkpath(folder);
    const QString base = folder + QStringLiteral("/SMS_") + SmsExportWriter::fileNamePart(title) + QLatin1Char('_')
        + SmsExportWriter::timeStamp();
    SmsSaveThread thread;
    // The text file and the folder for the job share one base name, the file adding ".txt", so the
    // parts of an export sit side by side.
    thread.setJob(this, base + QStringLiteral(".txt"), title, base, code, SmsSaveThread::SaveChatRows);
    // The signal is emitted in run() on the other thread while the page lives on this one, so Qt
    // queues the call and the dialog is ended on the GUI thread.
    connect(&thread, &SmsSaveThread::transferResult, this, qOverload<bool>(&SmsView::endSaveProcessDlg));
    runSaveThread(&thread);
    showTransferResult(thread.succeeded(), thread.failedPaths(), folder);
}

bool SmsView::saveConversationsToFile(sms_conversation_list_st* list, IIPod* device, const QString& path,
                                      int exportType)
{
    SmsSaveThread thread;
    thread.setConversationsJob(list, device, path, exportType);
    connect(&thread, &SmsSaveThread::transferResult, this, qOverload<bool>(&SmsView::endSaveProcessDlg));
    runSaveThread(&thread);
    // Kept in a member because the thread object ends with this function.
    m_lastFailedPaths = thread.failedPaths();
    return thread.succeeded();
}

bool SmsView::saveShownConversations(const QString& path, int exportType)
{
    return saveConversationsToFile(shownConversationList(), m_device, path, exportType);
}

QString SmsView::saveAttachmentWithThread(sms_attachment_st* attachment, const QString& title, const QString& folder)
{
    SmsSaveThread thread;
    thread.setAttachmentJob(attachment, m_device, title, folder);
    // An attachment job reports a path instead of a flag, so the other overload is connected.
    connect(&thread, &SmsSaveThread::SaveBFResult, this, qOverload<const QString&>(&SmsView::endSaveProcessDlg));
    runSaveThread(&thread);
    m_lastSavedPath = thread.savedPath();
    m_lastFailedPaths = thread.failedPaths();
    return m_lastSavedPath;
}

void SmsView::runSaveThread(SmsSaveThread* thread)
{
    ZuDialogContainer<ID3SaveProcessDialog> frame(this, true);
    frame.contentWidget()->setWindowTitle(tr("Processing"));
    // Set before the thread starts, so that the result finds a dialog to end.
    m_runningDialog = frame.contentWidget();
    // The result arrives queued, so not before the dialog's loop runs.
    thread->start(QThread::InheritPriority);
    frame.setModal(true);
    frame.show();
    frame.exec();
    // This point is also reached if the user closes the dialog early. A result still queued then
    // finds no dialog, and the wait() below holds the caller until run() has stopped using the
    // records.
    m_runningDialog = nullptr;
    // The results are read from the thread itself once it has ended.
    thread->wait();
}

void SmsView::endSaveProcessDlg(bool ok)
{
    if (QDialog* dialog = m_runningDialog.data()) {
        // Cleared before done(), so a second result cannot end the dialog again.
        m_runningDialog = nullptr;
        dialog->done(ok ? 1 : 0);
    }
}

void SmsView::endSaveProcessDlg(const QString& path)
{
    m_lastSavedPath = path;
    if (QDialog* dialog = m_runningDialog.data()) {
        m_runningDialog = nullptr;
        // Ends with 1 even for an empty path; saveAttachmentWithThread() returns the path, and its
        // caller takes an empty one as failure.
        dialog->done(1);
    }
}

void SmsView::showTransferResult(bool ok, const QStringList& failedPaths, const QString& folder)
{
    const QString name = shownSourceName();
    QString text;
    if (ok) {
        text = tr("Transfer SMS in %1 Successfully.\n").arg(name);
    } else {
        text = tr("Failed to transfer SMS in %1.\n").arg(name);
        // Each file that could not be written gets a line of its own; without such paths the
        // general failure line stands alone.
        for (const QString& path : failedPaths)
            text += tr("Could not write \"%1\".").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n');
    }
    ZuDialogContainer<IPhoneTransferResultDlg> frame(this, true);
    frame.contentWidget()->setResult(tr("Transfer Results"), text, false);
    frame.contentWidget()->setFolder(folder);
    frame.setModal(true);
    frame.show();
    frame.exec();
}
