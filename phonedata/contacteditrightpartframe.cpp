/*
 * Edits one value of a contact, either as a single line or as the fields of a postal address, on
 * two pages of a stacked widget. The owner gives the row a label id, which picks the page, and
 * then the entry's id and text, which are kept as the source. Later the texts on screen are
 * compared with that source to tell what the user changed. Signals of the inner editors are sent
 * on with this frame and its label id, so the owner can tell which row they came from.
 */
#include "phonedata/contacteditrightpartframe.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "phonedata/mhlineeditframe.h"
#include "phonedata/model/contactdetailmodel.h"

// The label id is just stored here: the row starts on the line page whatever the id is, and
// setLabelId() is what turns it into an address row.
ContactEditRightPartFrame::ContactEditRightPartFrame(QWidget* parent, int labelId)
    : QFrame(parent)
    , m_labelId(labelId)
{
    setupUi();
    m_address->hide();
    m_stack->setCurrentIndex(0);
    m_delete->hide();
    connect(m_line, &MhLineEditFrame::textChanged, this, &ContactEditRightPartFrame::onTextChanged);
    connect(m_line, &MhLineEditFrame::textEdited, this, &ContactEditRightPartFrame::onTextEdited);
    connect(m_line, &MhLineEditFrame::outfocus, this, &ContactEditRightPartFrame::onEditOutFocus);
    connect(m_line, &MhLineEditFrame::infocus, this, &ContactEditRightPartFrame::onEditInFocus);
    connect(m_delete, &QToolButton::clicked, this, &ContactEditRightPartFrame::onBtnDelAllLineClicked);
    for (MhLineEditFrame* edit : {m_province, m_street, m_postalCode})
        connect(edit, &MhLineEditFrame::textChanged, this, &ContactEditRightPartFrame::onAddressTextChanged);
}

ContactEditRightPartFrame::~ContactEditRightPartFrame() = default;

MhLineEditFrame* ContactEditRightPartFrame::field(const char* name, QWidget* parent)
{
    auto* edit = new MhLineEditFrame(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The order in which the pages are added matters: the line page gets index 0 and the address page
// index 1, and setLabelId() and isAddress() rely on those numbers.
void ContactEditRightPartFrame::setupUi()
{
    setObjectName(QStringLiteral("ContactEditRightPartFrame"));
    resize(571, 210);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setWindowTitle(tr("Frame"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_13"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(m_stack);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("btnDelAllLine"));
    m_delete->setText(tr("Delete"));
    layout->addWidget(m_delete);

    // Made without a parent, since addWidget() below hands the page to the stack, which then owns
    // it.
    auto* linePage = new QWidget;
    linePage->setObjectName(QStringLiteral("pgLine"));
    auto* lineLayout = new QVBoxLayout(linePage);
    lineLayout->setSpacing(0);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_line = field("frmLineInfo", linePage);
    lineLayout->addWidget(m_line);
    m_stack->addWidget(linePage);

    auto* addressPage = new QWidget;
    addressPage->setObjectName(QStringLiteral("pgAddress"));
    auto* addressLayout = new QVBoxLayout(addressPage);
    addressLayout->setSpacing(0);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    m_address = new QFrame(addressPage);
    m_address->setObjectName(QStringLiteral("frmAddress"));
    m_address->setFrameShape(QFrame::StyledPanel);
    m_address->setFrameShadow(QFrame::Raised);
    addressLayout->addWidget(m_address);
    auto* fields = new QVBoxLayout(m_address);
    fields->setSpacing(0);
    fields->setContentsMargins(0, 0, 0, 0);
    m_country = field("frmCountry", m_address);
    m_province = field("frmProvince", m_address);
    m_city = field("frmCity", m_address);
    m_street = field("frmStreet", m_address);
    m_postalCode = field("frmPostalCode", m_address);
    fields->addWidget(m_country);
    auto* side = new QHBoxLayout;
    side->setSpacing(0);
    side->addWidget(m_province);
    side->addWidget(m_city);
    fields->addLayout(side);
    fields->addWidget(m_street);
    fields->addWidget(m_postalCode);
    m_stack->addWidget(addressPage);
}

int ContactEditRightPartFrame::labelId() const
{
    return m_labelId;
}

// A label of value category 2 is a postal address and brings up the address page. The frame inside
// must be shown too, because the constructor hid it. Other categories leave the current page as it
// stands.
void ContactEditRightPartFrame::setLabelId(int id)
{
    m_labelId = id;
    if (ContactDetailModel::valueCategory(id) == 2) {
        m_stack->setCurrentIndex(1);
        m_address->setVisible(true);
    }
}

QString ContactEditRightPartFrame::lineText() const
{
    return m_line->text();
}

void ContactEditRightPartFrame::setLineText(const QString& text)
{
    m_line->setText(text);
}

// The source is stored before the text is set, so a slot that runs on the text change already
// compares with the new source.
void ContactEditRightPartFrame::setSource(qint64 valueId, const QString& text)
{
    m_valueId = valueId;
    m_sourceText = text;
    m_line->setText(text);
}

// Ties each address book key to its editor. setSourceParts() and changedParts() match entries by
// position, so both depend on this one order.
QList<QPair<QString, MhLineEditFrame*>> ContactEditRightPartFrame::addressFields() const
{
    return {{QStringLiteral("Street"), m_street},
            {QStringLiteral("City"), m_city},
            {QStringLiteral("State"), m_province},
            {QStringLiteral("ZIP"), m_postalCode},
            {QStringLiteral("Country"), m_country}};
}

// Keys match whatever their case, the last of several equal keys wins, and a missing key gives an
// empty field. With just ("city", "Bonn") given, the source becomes Street "", City "Bonn", State
// "", ZIP "", Country "".
void ContactEditRightPartFrame::setSourceParts(qint64 valueId, const QList<QPair<QString, QString>>& parts)
{
    m_valueId = valueId;
    m_sourceParts.clear();
    for (const auto& [key, edit] : addressFields()) {
        QString text;
        for (const auto& part : parts) {
            if (part.first.compare(key, Qt::CaseInsensitive) == 0)
                text = part.second;
        }
        m_sourceParts.append({key, text});
        edit->setText(text);
    }
}

QList<QPair<QString, QString>> ContactEditRightPartFrame::addressParts() const
{
    QList<QPair<QString, QString>> parts;
    for (const auto& [key, edit] : addressFields())
        parts.append({key, edit->text()});
    return parts;
}

// Compares by position with the source. A row without source parts compares with empty text, so on
// a new address the filled fields count as changed. A field the user emptied is listed with empty
// text.
QList<QPair<QString, QString>> ContactEditRightPartFrame::changedParts() const
{
    QList<QPair<QString, QString>> changed;
    const QList<QPair<QString, QString>> now = addressParts();
    for (int i = 0; i < now.size(); ++i) {
        if (now.at(i).second != (i < m_sourceParts.size() ? m_sourceParts.at(i).second : QString()))
            changed.append(now.at(i));
    }
    return changed;
}

bool ContactEditRightPartFrame::isAddress() const
{
    return m_stack->currentIndex() == 1;
}

qint64 ContactEditRightPartFrame::sourceValueId() const
{
    return m_valueId;
}

// A new row (id below 0) has no source to differ from and reports false even when it holds text,
// so new rows must be found by their id and text instead.
bool ContactEditRightPartFrame::isChanged() const
{
    if (m_valueId < 0)
        return false;
    return isAddress() ? !changedParts().isEmpty() : m_line->text() != m_sourceText;
}

// Showing Delete takes the line's own clear button away; hiding Delete does not bring that button
// back.
void ContactEditRightPartFrame::setDeleteButtonVisible(bool visible)
{
    m_delete->setVisible(visible);
    if (visible)
        m_line->setClearButtonVisible(false);
}

// Asks for isHidden() rather than isVisible(), which is also false while a parent is not on
// screen. The toggle in onChangedBtnDelStatus() thus works before the page is shown.
bool ContactEditRightPartFrame::isDeleteButtonVisible() const
{
    return !m_delete->isHidden();
}

void ContactEditRightPartFrame::onTextChanged(QString text)
{
    emit textChanged(text, this, m_labelId);
}

void ContactEditRightPartFrame::onAddressTextChanged(QString text)
{
    emit textChanged(text.isEmpty() ? QStringLiteral("address") : text, this, m_labelId);
}

void ContactEditRightPartFrame::onTextEdited(QString text)
{
    emit textEdited(text, this);
}

void ContactEditRightPartFrame::onBtnDelAllLineClicked()
{
    emit btnDelAllLineClicked(this, m_labelId);
}

void ContactEditRightPartFrame::onEditOutFocus()
{
    emit outfocus(this, m_labelId, !m_line->text().isEmpty());
}

void ContactEditRightPartFrame::onEditInFocus()
{
    emit infocus(this);
}

void ContactEditRightPartFrame::onChangedBtnDelStatus()
{
    setDeleteButtonVisible(!isDeleteButtonVisible());
}
