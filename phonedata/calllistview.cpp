/*
 * Shows a phone's call history in a table, read either from a connected device or from a backup,
 * and writes such a list to a text file. Both load methods first call clearCalls(), then remember
 * their source and pass its linked list to fillCallRows(), which makes one row per record.
 * m_backupSource tells clearCalls() whether to close the reader or release the store. The All and
 * Missed buttons hide rows rather than reload them, with m_showAll holding the filter in force.
 * The table and the export share the helpers for time, duration and kind of call.
 */
#include "phonedata/calllistview.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/devices/attachment.h"
#include "phonedata.h"
#include "phonedata/model/contactnames.h"
#include "zuresourcemgr.h"

namespace {

constexpr int kRightCentred = Qt::AlignRight | Qt::AlignVCenter;

// startTime counts seconds since 1970 in UTC and is shown in the computer's local time, on a
// 24-hour clock because the pattern has no AM/PM part.
QString timeText(const call_record_st* call)
{
    return QDateTime::fromSecsSinceEpoch(call->startTime).toLocalTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

// Null both for a call without a contact link and for a link without a record; callers then show
// the number alone.
const contact_record_st* contactOf(const call_record_st* call)
{
    return call->contact ? call->contact->record : nullptr;
}

QString numberOf(const call_record_st* call)
{
    return call->number ? QString::fromUtf8(call->number) : QString();
}

QString exportKindText(CalllistView::CallKind kind)
{
    switch (kind) {
    case CalllistView::Outgoing:
        return CalllistView::tr("Outgoing Call");
    case CalllistView::Missed:
        return CalllistView::tr("Missed Call");
    case CalllistView::Incoming:
        return CalllistView::tr("Incoming Call");
    default:
        return {};
    }
}

QIcon kindIcon(CalllistView::CallKind kind)
{
    const char* file = kind == CalllistView::Outgoing ? "phone_out.png"
        : kind == CalllistView::Missed                ? "phone_ignore.png"
        : kind == CalllistView::Incoming              ? "phone_in.png"
                                                      : nullptr;
    if (!file)
        return {};
    const QIcon skin(ZuResourceMgr::instance()->productResourceRoot() + QStringLiteral("/device_ico/")
                     + QString::fromLatin1(file));
    // A QIcon built from a missing file is not null, so the lack of sizes is what shows that the
    // picture did not load.
    if (!skin.availableSizes().isEmpty())
        return skin;
    // Without the skin's pictures: an arrow out (green) or in (blue, red when missed).
    constexpr int side = 32;
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = kind == CalllistView::Outgoing ? QColor(0x2e, 0x9e, 0x4f)
        : kind == CalllistView::Missed                   ? QColor(0xd0, 0x3b, 0x3b)
                                                         : QColor(0x1e, 0x7c, 0xf2);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const bool out = kind == CalllistView::Outgoing;
    // y grows downwards, so (8,24) to (24,8) points up and to the right for an outgoing call, with
    // the head running through (14,8), (24,8) and (24,18); the other kinds use the same line
    // reversed.
    const QPointF tail = out ? QPointF(8, 24) : QPointF(24, 8);
    const QPointF tip = out ? QPointF(24, 8) : QPointF(8, 24);
    painter.drawLine(tail, tip);
    const QPointF head[3] = {tip + (out ? QPointF(-10, 0) : QPointF(10, 0)), tip,
                             tip + (out ? QPointF(0, 10) : QPointF(0, -10))};
    painter.drawPolyline(head, 3);
    painter.end();
    return QIcon(picture);
}

}  // namespace

CalllistView::CalllistView(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({tr("Contact"), tr("Time"), tr("Duration"), QString()});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 250);
    m_table->setColumnWidth(1, 180);
    m_table->setColumnWidth(2, 100);
    connect(m_btnShowAll, &QToolButton::toggled, this, &CalllistView::onBtnShowAllCheckStateChanged);
    connect(m_btnShowIgnore, &QToolButton::toggled, this, &CalllistView::onBtnShowMissedCheckStateChanged);
}

CalllistView::~CalllistView()
{
    clearCalls();
}

void CalllistView::setupUi()
{
    setObjectName(QStringLiteral("CalllistView"));
    resize(485, 230);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("frmCalllistBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("horizontalLayout"));
    barLayout->setSpacing(0);
    barLayout->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnShowAll = new QToolButton(bar);
    m_btnShowAll->setObjectName(QStringLiteral("btnShowAll"));
    m_btnShowAll->setCheckable(true);
    m_btnShowAll->setChecked(true);
    barLayout->addWidget(m_btnShowAll);
    m_btnShowIgnore = new QToolButton(bar);
    m_btnShowIgnore->setObjectName(QStringLiteral("btnShowIgnore"));
    m_btnShowIgnore->setCheckable(true);
    barLayout->addWidget(m_btnShowIgnore);
    barLayout->addItem(new QSpacerItem(187, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(bar);

    auto* tableFrame = new QFrame(this);
    tableFrame->setObjectName(QStringLiteral("frmTableCalllist"));
    auto* tableLayout = new QVBoxLayout(tableFrame);
    tableLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    tableLayout->setSpacing(0);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(tableFrame);
    m_table->setObjectName(QStringLiteral("tableCalllist"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableLayout->addWidget(m_table);
    layout->addWidget(tableFrame);

    retranslateUi();
}

void CalllistView::retranslateUi()
{
    m_btnShowAll->setText(tr("All"));
    m_btnShowAll->setToolTip(tr("Show all calls"));
    m_btnShowIgnore->setText(tr("Missed"));
    m_btnShowIgnore->setToolTip(tr("Show missed calls"));
}

void CalllistView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// Decides by order as well as by bits: flags 5 with duration 0 is Outgoing, flags 4 with duration
// 0 is Missed, flags 4 with duration 30 is Incoming, and flags 1 with duration 30 is Unclassified.
CalllistView::CallKind CalllistView::callKind(int flags, int duration)
{
    // Both bits are required, and the test must come first: an outgoing call of no length would
    // otherwise count as missed, a longer one as incoming.
    if ((flags & 5) == 5)
        return Outgoing;
    if (duration == 0)
        return Missed;
    if (flags & 4)
        return Incoming;
    return Unclassified;
}

QString CalllistView::durationText(int seconds)
{
    // One form for every length, the track lists' hh:mm:ss, so that a column
    // of them reads alike.
    const QLatin1Char zero('0');
    seconds = qMax(0, seconds);
    // 3725 seconds give 01:02:05. Two digits are a minimum, so 360000 seconds give 100:00:00; a
    // negative length has already become 0.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds % 3600 / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

bool CalllistView::loadDeviceCalls(IIPod*, phone_data_provider* provider)
{
    clearCalls();
    phone_data_store* store = Attachment::loadedDeviceStore(this, provider);
    if (!store)
        return false;
    // Kept even when the list turns out empty, so that the next clearCalls() releases the store.
    m_deviceStore = store;
    m_backupSource = false;
    return fillCallRows(static_cast<call_list_st*>(m_deviceStore->list()));
}

bool CalllistView::loadBackupCalls(backup_reader* reader, const QString& backupPath)
{
    clearCalls();
    if (!reader)
        return false;
    // Set before open(), so the next clearCalls() closes this reader even after a failed open().
    // It is closed there but not deleted.
    m_reader = reader;
    m_backupSource = true;
    void* list = nullptr;
    if (!reader->open(backupPath.toUtf8().constData(), &list, PhoneDataCallList))
        return false;
    return fillCallRows(static_cast<call_list_st*>(list));
}

// Returns false for a missing or empty list, leaving m_list null. Rows are appended, so the table
// must have been cleared before.
bool CalllistView::fillCallRows(call_list_st* list)
{
    if (!list || !list->first)
        return false;
    m_list = list;
    for (call_node_st* node = list->first; node; node = node->next) {
        const call_record_st* call = node->record;
        if (!call)
            continue;
        const CallKind kind = callKind(call->flags, call->duration);
        const contact_record_st* contact = contactOf(call);
        const QString number = numberOf(call);
        // The two-argument arg() fills both places in one pass, so a %2 inside a contact's name
        // stays as it is.
        auto* who =
            new QTableWidgetItem(contact ? QStringLiteral("%1 (%2)").arg(contactDisplayName(contact), number) : number);
        who->setIcon(kindIcon(kind));
        who->setToolTip(exportKindText(kind));
        // 0 marks a missed call and 1 an outgoing or incoming one; an unclassified call gets no
        // mark. setShowAllCalls() filters by this.
        if (kind != Unclassified)
            who->setData(Qt::UserRole, kind == Missed ? 0 : 1);
        auto* time = new QTableWidgetItem(timeText(call));
        time->setData(Qt::TextAlignmentRole, kRightCentred);
        auto* length = new QTableWidgetItem(durationText(call->duration));
        length->setData(Qt::TextAlignmentRole, kRightCentred);
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, who);
        m_table->setItem(row, 1, time);
        m_table->setItem(row, 2, length);
        // Which way the call went, in words beside the icon.
        m_table->setItem(row, 3, new QTableWidgetItem(exportKindText(kind)));
    }
    // New rows start out visible, so the filter is put back to All to match, whatever was chosen
    // for the earlier list.
    m_showAll = true;
    updateFilterButtons();
    return true;
}

void CalllistView::clearCalls()
{
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    if (m_backupSource) {
        if (m_reader)
            m_reader->close();
    } else if (m_deviceStore) {
        m_deviceStore->release();
    }
    // The list came from the source just let go, so m_list is cleared with it; pointers from
    // currentCallList() must not be used after this.
    m_reader = nullptr;
    m_deviceStore = nullptr;
    m_list = nullptr;
    m_backupSource = false;
}

call_list_st* CalllistView::currentCallList() const
{
    return m_list;
}

phone_data_store* CalllistView::deviceStore() const
{
    return m_deviceStore;
}

bool CalllistView::exportCurrentCalls(const QString& path, bool firstOnly)
{
    return exportCallList(currentCallList(), path, firstOnly);
}

void CalllistView::setShowAllCalls(bool all)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // "Missed" shows the missed calls and nothing else, unclassified ones included.
        const QTableWidgetItem* who = m_table->item(row, 0);
        // toInt() on an unset value also gives 0, so without isValid() an unclassified call would
        // pass as missed.
        const bool missed = who && who->data(Qt::UserRole).isValid() && who->data(Qt::UserRole).toInt() == 0;
        m_table->setRowHidden(row, !all && !missed);
    }
    m_showAll = all;
}

// The two buttons keep each other opposite. Clicking Missed while all calls show sets m_showAll to
// false, then unchecks All; that runs this handler, which finds the filter in force and Missed
// already checked, so the exchange stops.
void CalllistView::onBtnShowAllCheckStateChanged(bool checked)
{
    if (checked != m_showAll)
        setShowAllCalls(checked);
    m_btnShowIgnore->setChecked(!checked);
}

void CalllistView::onBtnShowMissedCheckStateChanged(bool checked)
{
    if (checked == m_showAll)
        setShowAllCalls(!checked);
    m_btnShowAll->setChecked(!checked);
}

void CalllistView::updateFilterButtons()
{
    // Blocked, the buttons take over m_showAll without running the toggled handlers.
    const QSignalBlocker allBlocker(m_btnShowAll);
    const QSignalBlocker missedBlocker(m_btnShowIgnore);
    m_btnShowAll->setChecked(m_showAll);
    m_btnShowIgnore->setChecked(!m_showAll);
}

// Writes tab-separated lines of number with contact name, time, duration and kind. A list without
// nodes returns false before the file is opened, so an existing file keeps its contents.
bool exportCallList(call_list_st* list, const QString& path, bool firstOnly)
{
    if (!list || !list->first)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // UTF-8 whatever the locale: names in any script survive the export.
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (call_node_st* node = list->first; node; node = node->next) {
        const call_record_st* call = node->record;
        if (!call)
            continue;
        QString who = numberOf(call);
        if (const contact_record_st* contact = contactOf(call))
            who += QStringLiteral(" (") + contactDisplayName(contact) + QLatin1Char(')');
        out << who << '\t' << timeText(call) << '\t' << CalllistView::durationText(call->duration) << '\t'
            << exportKindText(CalllistView::callKind(call->flags, call->duration)) << '\n';
        // Placed after the skip above, so firstOnly yields the first node that has a record, not
        // simply the first node.
        if (firstOnly)
            break;
    }
    file.close();
    return true;
}
