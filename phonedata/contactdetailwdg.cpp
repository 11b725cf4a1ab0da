/*
 * Shows one contact read-only on the first page of a stack and hosts an edit page on the second. A
 * contact arrives as a record node or as a device contact; both paths clear the old one, set the
 * photo and name lines in grid row 0, then append label and value pairs from row 1 down.
 * addValueRow notes its widgets in m_rowWidgets, from which clearContact deletes them, so rows
 * must be added through it. Each row carries its place in its group as a property, which the style
 * sheet call at the end brings into effect.
 */
#include "phonedata/contactdetailwdg.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "phonedata.h"
#include "phonedata/contacteditframe.h"
#include "phonedata/contactview.h"
#include "phonedata/model/contactdetailmodel.h"
#include "phonedata/model/contactlabels.h"
#include "phonedata/model/contactnames.h"

namespace {

// A null pointer gives a null QString, so callers can pass optional fields without a check.
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Bob becomes "Bob" with the quotes. A null nickname gives an empty text, so no bare pair of
// quotes appears for a contact without one.
QString nicknameText(const char* nickname)
{
    return nickname ? QLatin1Char('"') + text(nickname) + QLatin1Char('"') : QString();
}

// Engineer and Sales give "Engineer - Sales"; with one of them null the other stands alone without
// the dash, and with both null the line is empty.
QString titleText(const char* jobTitle, const char* department)
{
    if (jobTitle && department)
        return text(jobTitle) + QStringLiteral(" - ") + text(department);
    return jobTitle ? text(jobTitle) : text(department);
}

// A row held back until its whole kind has been read, because the sort by labelId decides which
// row is first and last in the group.
struct DeviceRow
{
    int labelId;
    QString label;
    QString value;
};

}  // namespace

ContactDetailWdg::ContactDetailWdg(QWidget* parent)
    : QFrame(parent)
{
    // Must come before setEditMode, which uses the stack created here.
    setupUi();
    setEditMode(false);
}

ContactDetailWdg::~ContactDetailWdg()
{
    clearContact();
}

void ContactDetailWdg::setupUi()
{
    setObjectName(QStringLiteral("ContactDetailWdg"));
    resize(100, 140);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_6"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack);

    // Built without a parent; the stack takes ownership when the page is added to it.
    auto* display = new QWidget;
    display->setObjectName(QStringLiteral("pgDisplay"));
    auto* displayLayout = new QVBoxLayout(display);
    displayLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    displayLayout->setSpacing(0);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(display);
    frame->setObjectName(QStringLiteral("frmDisplay"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    displayLayout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setWidgetResizable(true);
    frameLayout->addWidget(scroll);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 99, 139);
    auto* horizontal = new QHBoxLayout(contents);
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    auto* vertical = new QVBoxLayout;
    vertical->setObjectName(QStringLiteral("verticalLayout_4"));
    m_grid = new QGridLayout;
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    m_photo = new QLabel(contents);
    m_photo->setObjectName(QStringLiteral("labelPhoto"));
    photoColumn->addWidget(m_photo);
    // Photo and names fill grid row 0. This is why value rows start at 1 here and in clearContact.
    m_grid->addLayout(photoColumn, 0, 0);
    auto* person = new QFrame(contents);
    person->setObjectName(QStringLiteral("frmPersonInfo"));
    auto* personLayout = new QVBoxLayout(person);
    personLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_name = nameLabel("labelName");
    m_phonetic = nameLabel("labelNameYinbiao");
    m_nickname = nameLabel("labelNickName");
    m_title = nameLabel("labelTitle");
    m_company = nameLabel("labelCompany");
    // nameLabel creates the labels as children of the whole widget; they move into the person
    // frame here.
    for (QLabel* label : {m_name, m_phonetic, m_nickname, m_title, m_company}) {
        label->setParent(person);
        personLayout->addWidget(label);
    }
    m_grid->addWidget(person, 0, 1);
    vertical->addLayout(m_grid);
    // The two spacers take up the spare height and width, so a short contact stays in the top left
    // corner.
    vertical->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontal->addLayout(vertical);
    horizontal->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    scroll->setWidget(contents);
    m_stack->addWidget(display);

    m_editHolder = new QWidget;
    m_editHolder->setObjectName(QStringLiteral("pgEdit"));
    m_editLayout = new QVBoxLayout(m_editHolder);
    m_editLayout->setObjectName(QStringLiteral("vlEdit"));
    // The order of the addWidget calls fixes the page numbers setEditMode relies on: 0 is the
    // display, 1 the edit page.
    m_stack->addWidget(m_editHolder);

    m_photo->setText(QString());
    m_stack->setCurrentIndex(0);
}

QLabel* ContactDetailWdg::nameLabel(const char* name)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // Names come from the device: never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Returns the display to its empty state. The show methods call it first, and the destructor calls
// it while the grid still exists.
void ContactDetailWdg::clearContact()
{
    for (int i = int(m_rowWidgets.size()) - 1; i >= 0; --i) {
        m_grid->removeWidget(m_rowWidgets.at(i));
        delete m_rowWidgets.at(i);
    }
    m_rowWidgets.clear();
    // Device rows are numbered through this member across several calls, so it has to go back to
    // the first row below the header.
    m_nextRow = 1;
    m_photo->setText(QString());
    m_photo->setPixmap(QPixmap());
    // The label stays hidden until a show method has set a new picture and calls show().
    m_photo->hide();
    for (QLabel* label : {m_name, m_phonetic, m_nickname, m_title, m_company})
        label->setText(QString());
}

// Adds one label and value pair to the grid. Both texts are set to plain text because they can
// hold whatever was typed into the contact.
void ContactDetailWdg::addValueRow(int row, const QString& label, const QString& value, GroupPlace place)
{
    // Indexed by GroupPlace, so the rows must keep the order of that enum: Only, First, Middle,
    // Last. Last is 3 and gives BottomLeft and BottomRight.
    static const char* const modes[][2] = {{"SingleLeft", "SingleRight"},
                                           {"TopLeft", "TopRight"},
                                           {"MiddleLeft", "MiddleRight"},
                                           {"BottomLeft", "BottomRight"}};
    auto* labelWidget = new QLabel(label, this);
    auto* valueWidget = new QLabel(value, this);
    labelWidget->setTextFormat(Qt::PlainText);
    valueWidget->setTextFormat(Qt::PlainText);
    // A dynamic property that a style sheet can select on, to draw the rows of a group as one
    // connected block.
    labelWidget->setProperty("BgMode", QString::fromLatin1(modes[place][0]));
    valueWidget->setProperty("BgMode", QString::fromLatin1(modes[place][1]));
    m_grid->addWidget(labelWidget, row, 0);
    m_grid->addWidget(valueWidget, row, 1);
    m_rowWidgets << labelWidget << valueWidget;
}

// Divides by the 86400 seconds of a day and adds the whole days to 2001-01-01. For example, 90000
// is 1.04 days, so one day is added and the result is 01/02/2001. Text that is not a number counts
// as 0 and gives 01/01/2001.
QString ContactDetailWdg::recordDateText(const QString& seconds)
{
    bool ok = false;
    double value = seconds.toDouble(&ok);
    if (!ok)
        value = 0;
    const double quotient = value / 86400.0;
    qint64 days = qint64(std::trunc(quotient));
    if (days < 0 && quotient != double(days))
        --days;
    return QDate(2001, 1, 1).addDays(days).toString(QStringLiteral("MM/dd/yyyy"));
}

// Shows a contact from a record node. With a null node or view it returns false before clearing,
// so the contact on screen stays. A node without a record still gets a photo, for id 0, and its
// value rows.
bool ContactDetailWdg::showContactRecord(contact_node_st* node, ContactView* view)
{
    if (!node || !view)
        return false;
    clearContact();
    contact_record_st* record = node->record;
    m_photo->setPixmap(view->contactPhoto(record ? record->id : 0, true, nullptr));
    m_photo->show();
    if (record) {
        m_name->setText(contactDisplayName(record));
        // Each part before the last name brings its own trailing space, so a missing part leaves
        // no double space.
        QString phonetic;
        if (record->firstPhonetic)
            phonetic += text(record->firstPhonetic) + QLatin1Char(' ');
        if (record->middlePhonetic)
            phonetic += text(record->middlePhonetic) + QLatin1Char(' ');
        m_phonetic->setText(phonetic + text(record->lastPhonetic));
        m_nickname->setText(nicknameText(record->nickname));
        m_title->setText(titleText(record->jobTitle, record->department));
        m_company->setText(text(record->organization));
    }

    // Counts rows locally; m_nextRow serves device contacts.
    int row = 1;
    int previousProperty = -1;
    for (contact_value_node_st* n = node->values; n; n = n->next) {
        contact_value_st* entry = n->value;
        if (!entry)
            continue;
        // A group is a run of neighbouring entries with the same property. Properties 3, 3, 4 give
        // First, Last, Only; if the list held 3, 4, 3, each row would be a group of its own. The
        // row test starts a group for the first row shown, whatever its property.
        const bool startsGroup = row == 1 || entry->property != previousProperty;
        // Nodes without a value get no row, so they are skipped when looking for the next one.
        // Otherwise an empty node in between would hide whether the group goes on.
        const contact_value_node_st* following = n->next;
        while (following && !following->value)
            following = following->next;
        const bool endsGroup = !following || following->value->property != entry->property;
        previousProperty = entry->property;

        QString label = contactLabelText(text(entry->label), true);
        if (label.isEmpty() && entry->property == ContactPropertyRingtone)
            label = tr("ringtone");
        QString value;
        // An entry with parts is structured, such as an address or a social profile, and is
        // formatted from them; its plain value is not read.
        if (entry->parts) {
            bool social = false;
            ContactSocialProfile profile;
            value = formatContactParts(entry->parts, &social, &profile);
            if (social) {
                // Without a label of its own the profile is labelled with its service and the
                // value is the user name, so bob on Twitter shows as @bob. With a label, the
                // service follows the user name in brackets instead.
                if (label.isEmpty()) {
                    label = contactLabelText(profile.service, true);
                    const bool twitter = profile.service.compare(QLatin1String("twitter"), Qt::CaseInsensitive) == 0;
                    value = twitter && !profile.user.isEmpty() ? QLatin1Char('@') + profile.user : profile.user;
                } else {
                    value =
                        profile.user + QStringLiteral(" (") + messagingServiceName(profile.service) + QLatin1Char(')');
                }
            }
        } else {
            value = text(entry->value);
        }
        if (entry->property == ContactPropertyDate)
            value = recordDateText(value);
        const GroupPlace place = startsGroup ? (endsGroup ? Only : First) : (endsGroup ? Last : Middle);
        addValueRow(row++, label, value, place);
    }
    if (record && record->birthday)
        addValueRow(row++, tr("birthday"), recordDateText(text(record->birthday)), Only);
    if (record && record->note)
        addValueRow(row++, tr("notes"), text(record->note), Only);
    // The rule itself matches no widget here. Setting a style sheet makes Qt polish the widget and
    // its children again, which is needed because selectors on BgMode are not re-evaluated when
    // the property changes.
    setStyleSheet(QStringLiteral("foo{}"));
    return true;
}

// Adds one kind of value as one group. The kinds are 0 phone, 1 email, 2 URL, 3 address, 4 date
// and 5 messaging; the count and the entry switches must agree on them.
void ContactDetailWdg::addDeviceValueRows(IDeviceContact* contact, int valueKind)
{
    int count = 0;
    switch (valueKind) {
    case 0:
        count = contact->phoneCount();
        break;
    case 1:
        count = contact->emailCount();
        break;
    case 2:
        count = contact->urlCount();
        break;
    case 3:
        count = contact->addressCount();
        break;
    case 4:
        count = contact->dateCount();
        break;
    default:
        count = contact->messagingCount();
        break;
    }
    QList<DeviceRow> rows;
    for (int i = 0; i < count; ++i) {
        device_contact_value_st* entry = nullptr;
        switch (valueKind) {
        case 0:
            entry = contact->phone(i);
            break;
        case 1:
            entry = contact->email(i);
            break;
        case 2:
            entry = contact->url(i);
            break;
        case 3:
            entry = contact->address(i);
            break;
        case 4:
            entry = contact->date(i);
            break;
        default:
            entry = contact->messaging(i);
            break;
        }
        // Dates come from the contact as finished text, addresses and messaging accounts are put
        // together by a formatter, and the other kinds hold plain UTF-8. A null entry of those
        // leaves the value empty.
        QString value;
        if (valueKind == 4)
            value = text(contact->dateText(i));
        else if (valueKind == 3 || valueKind == 5)
            value = formatDeviceContactValue(entry, valueKind);
        else if (entry)
            value = text(static_cast<const char*>(entry->value));
        const QString label = deviceContactLabel(entry);
        // The id is looked up with the untranslated label, so the order of rows does not depend on
        // the language.
        int id = ContactDetailModel::labelIdOf(valueKind, label);
        QString shown = QCoreApplication::translate("Contact_Text", label.toUtf8().constData());
        // A label without an id is shown exactly as delivered, and the high number sorts it behind
        // the known ones.
        if (id == -1) {
            id = 99999;
            shown = label;
        }
        rows.append({id, shown, value});
    }
    // Stable, so entries with the same label keep the device's order. Ids 5, 99999, 2, 5 become 2,
    // 5, 5, 99999.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DeviceRow& a, const DeviceRow& b) { return a.labelId < b.labelId; });
    for (int i = 0; i < rows.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == rows.size() - 1;
        // m_nextRow runs on from the previous kind. With three rows the places are First, Middle,
        // Last; a single row is Only, and a kind without entries adds nothing.
        addValueRow(m_nextRow++, rows.at(i).label, rows.at(i).value,
                    first ? (last ? Only : First) : (last ? Last : Middle));
    }
}

// The counterpart of showContactRecord for a contact read through the device interface, with the
// same early return that leaves the display untouched.
bool ContactDetailWdg::showDeviceContact(IDeviceContact* contact, ContactView* view)
{
    if (!contact || !view)
        return false;
    clearContact();
    device_contact_photo_st* photo = contact->photo();
    // A contact without a photo passes null data and size 0.
    m_photo->setPixmap(view->contactPhotoFromData(photo ? photo->data : nullptr, photo ? photo->size : 0));
    m_photo->show();
    m_name->setText(contactDisplayName(contact->prefix(), contact->firstName(), contact->middleName(),
                                       contact->lastName(), contact->suffix()));
    QString phonetic = text(contact->firstPhonetic()) + QLatin1Char(' ') + text(contact->lastPhonetic());
    if (contact->lastPhonetic())
        phonetic += QLatin1Char(' ');
    m_phonetic->setText(phonetic);
    m_nickname->setText(nicknameText(contact->nickname()));
    m_title->setText(titleText(contact->jobTitle(), contact->department()));
    m_company->setText(text(contact->organization()));
    // The loop order is the order of the groups on screen, from phones to messaging.
    for (int kind = 0; kind <= 5; ++kind)
        addDeviceValueRows(contact, kind);
    if (const char* birthday = contact->birthday()) {
        // The phone keeps the date as seconds from 2001; a text that is a
        // date already is shown as it is.
        const QString delivered = text(birthday);
        // Just the flag matters here; recordDateText parses the text again. So 86400 becomes
        // 01/02/2001, while 1990-05-01 is not a number and stays as it is.
        bool number = false;
        delivered.toDouble(&number);
        addValueRow(m_nextRow++, tr("birthday"), number ? recordDateText(delivered) : delivered, Only);
    }
    if (const char* note = contact->note())
        addValueRow(m_nextRow++, tr("notes"), text(note), Only);
    setStyleSheet(QStringLiteral("foo{}"));
    return true;
}

// Each switch to editing deletes the previous edit page and builds a new one, so pointers from
// editPage() do not outlive the next call with true. Going back to the display keeps the page, and
// its changes can still be read.
void ContactDetailWdg::setEditMode(bool edit)
{
    if (!edit) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_stack->setCurrentIndex(1);
    delete m_editPage;
    m_editPage = new ContactEditframe(m_editHolder);
    m_editLayout->addWidget(m_editPage);
}

// Null until the first setEditMode(true).
ContactEditframe* ContactDetailWdg::editPage() const
{
    return m_editPage;
}

void ContactDetailWdg::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_photo->setText(QString());
}
