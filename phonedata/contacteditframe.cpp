/*
 * Builds the edit form for one contact and reports what was edited as a list of changes. Rows of
 * line button, label button and edit part are registered with a ContactDetailModel under label
 * ids, where 1, 100, 300, 400 and 900 open the phone, email, URL, address and notes groups.
 * loadContact fills the form and remembers the source texts and entry ids; changes() later
 * compares the form with them. In between, the slots add a row when the last one of a group gets
 * text and remove rows that are deleted or left empty.
 */
#include "phonedata/contacteditframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "phonedata.h"
#include "phonedata/contacteditrightpartframe.h"
#include "phonedata/mhlineedit.h"
#include "phonedata/mhlineeditframe.h"
#include "phonedata/model/contactdetailmodel.h"
#include "phonedata/model/contactlabels.h"
#include "phonedata/model/contactlabeltable.h"

namespace {

// The edit page's groups of labelled values and the entries they hold.
struct ValueGroup
{
    // The first label id of the group, under which its grid is found in the model.
    int labelId;
    // The property an entry must have to be loaded into the group, and which new entries from it
    // are given.
    int property;
};

// Entries with another property get no row, so changes() neither alters nor removes them. The
// order here is also the order in which new entries are reported.
const ValueGroup kValueGroups[] = {
    {1, ContactPropertyPhone}, {100, ContactPropertyEmail}, {300, ContactPropertyUrl}, {400, ContactPropertyAddress}};

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

QToolButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}

}  // namespace

// The order of steps matters: setupUi creates the buttons and parts, and the model must exist
// before a signal can reach a slot, since the slots look up rows in it.
ContactEditframe::ContactEditframe(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    m_model = new ContactDetailModel(this);
    // The lines start empty, and an empty line has nothing to delete. onEditPartTextChanged
    // enables the button once there is text.
    for (QToolButton* line : {m_emailLine, m_notesLine, m_phoneLine, m_urlLine})
        line->setEnabled(false);
    for (ContactEditRightPartFrame* part : {m_emailPart, m_urlPart, m_notesPart, m_phonePart})
        connectEditPart(part);
    // These must match the ids in registerInitialRows. changes() also derives the label of a new
    // entry from the part's id.
    m_emailPart->setLabelId(100);
    m_urlPart->setLabelId(300);
    m_notesPart->setLabelId(900);
    m_phonePart->setLabelId(1);
    for (QToolButton* line : {m_emailLine, m_notesLine, m_phoneLine, m_urlLine})
        connect(line, &QToolButton::clicked, this, &ContactEditframe::onBtnExpandLineClicked);
    registerInitialRows();
}

ContactEditframe::~ContactEditframe()
{
    if (m_model)
        m_model->clear();
    // The model is a child of this frame, but is deleted here so that it goes before the row
    // widgets it refers to. Deleting a child takes it off the parent's list, so Qt does not delete
    // it twice.
    delete m_model;
}

// Creates a group's grid with its first row and hands the three widgets back through the pointers.
// The columns are fixed: 0 line button, 1 label, 2 edit part; groupParts reads column 2. The grid
// has no parent until setupUi adds it to m_moreInfo.
QGridLayout* ContactEditframe::lineGroup(const char* name, QToolButton** line, QToolButton** label,
                                         ContactEditRightPartFrame** part, const char* lineName, const char* labelName,
                                         const char* partName, const QString& labelText)
{
    auto* grid = new QGridLayout;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSpacing(0);
    *line = button(this, lineName, QStringLiteral("-"));
    *label = button(this, labelName, labelText);
    *part = new ContactEditRightPartFrame(this);
    (*part)->setObjectName(QString::fromLatin1(partName));
    grid->addWidget(*line, 0, 0);
    grid->addWidget(*label, 0, 1);
    grid->addWidget(*part, 0, 2);
    grid->setColumnStretch(2, 1);
    return grid;
}

void ContactEditframe::setupUi()
{
    setObjectName(QStringLiteral("ContactEditframe"));
    resize(371, 431);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setWindowTitle(tr("Frame"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_e"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_e"));
    contents->setGeometry(0, 0, 370, 430);
    auto* column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout_11"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(0);
    auto* photoColumn = new QVBoxLayout;
    photoColumn->setObjectName(QStringLiteral("verticalLayout_9"));
    m_photo = new QLabel(contents);
    m_photo->setObjectName(QStringLiteral("labelPhoto_e"));
    m_photo->setMinimumSize(100, 100);
    photoColumn->addWidget(m_photo);
    photoColumn->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Preferred));
    top->addLayout(photoColumn);
    auto* person = new QFrame(contents);
    person->setObjectName(QStringLiteral("frmPersonInfo_2"));
    auto* personLayout = new QVBoxLayout(person);
    personLayout->setObjectName(QStringLiteral("verticalLayout_10"));
    personLayout->setSpacing(0);
    personLayout->setContentsMargins(0, 0, 0, 0);
    // The form gives these fields no labels; the placeholders say which name part each one edits.
    const QList<QPair<const char*, QString>> nameFields = {{"editName", tr("First name")},
                                                           {"editNameYinbiao", tr("Last name")},
                                                           {"editNickName", tr("Nickname")},
                                                           {"editTitle", tr("Job title")},
                                                           {"editCompany", tr("Company")}};
    // nameFields() finds these fields again by object name, so a name changed here must be changed
    // there too. The field editNameYinbiao holds the last name.
    for (const auto& field : nameFields) {
        auto* edit = new MhLineEditFrame(person);
        edit->setObjectName(QString::fromLatin1(field.first));
        edit->lineEdit()->setPlaceholderText(field.second);
        personLayout->addWidget(edit);
    }
    top->addWidget(person);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Items 1 and 2, the name fields and the spacer, share the width left beside the photo
    // equally.
    top->setStretch(1, 1);
    top->setStretch(2, 1);
    column->addLayout(top);

    auto* more = new QFrame(contents);
    more->setObjectName(QStringLiteral("frmMoreInfo"));
    more->setFrameShape(QFrame::NoFrame);
    more->setFrameShadow(QFrame::Plain);
    // Stacks the groups from top to bottom. onBtnAddAddressClicked later inserts the address grid
    // into this layout by position.
    m_moreInfo = new QVBoxLayout(more);
    m_moreInfo->setObjectName(QStringLiteral("vlMoreInfo"));
    m_moreInfo->setSpacing(0);
    m_moreInfo->setContentsMargins(0, 0, 0, 0);
    m_phoneGrid = lineGroup("glPhone", &m_phoneLine, &m_phoneLabel, &m_phonePart, "btnPhoneMobileLine",
                            "btnPhoneMobile", "frmPhoneMobile", tr("mobile"));
    m_emailGrid = lineGroup("glEmail", &m_emailLine, &m_emailLabel, &m_emailPart, "btnEmailHomeLine", "btnEmailHome",
                            "frmEmailHome", tr("home"));
    m_urlGrid = lineGroup("glUrl", &m_urlLine, &m_urlLabel, &m_urlPart, "btnURLHomepageLine", "btnURLHomepage",
                          "frmURlHomepage", tr("home page"));
    m_moreInfo->addLayout(m_phoneGrid);
    m_moreInfo->addLayout(m_emailGrid);
    m_moreInfo->addLayout(m_urlGrid);

    // There is no address row at first, just this pair of buttons. The frame also marks the place
    // above which the address grid goes.
    m_addressFrame = new QFrame(more);
    m_addressFrame->setObjectName(QStringLiteral("frmAddress"));
    auto* address = new QHBoxLayout(m_addressFrame);
    address->setObjectName(QStringLiteral("hlAddress"));
    address->setSpacing(0);
    address->setContentsMargins(0, 0, 0, 0);
    QToolButton* addAddress = button(m_addressFrame, "btnAddAddress", tr("+"));
    QToolButton* addAddressText = button(m_addressFrame, "btnAddAddress_2", tr("add new address"));
    address->addWidget(addAddress);
    address->addWidget(addAddressText);
    m_moreInfo->addWidget(m_addressFrame);
    connect(addAddress, &QToolButton::clicked, this, &ContactEditframe::onBtnAddAddressClicked);
    connect(addAddressText, &QToolButton::clicked, this, &ContactEditframe::onBtnAddAddressClicked);

    // The notes row sits in a plain horizontal layout instead of a group grid, as a contact has a
    // single note.
    auto* notes = new QHBoxLayout;
    notes->setObjectName(QStringLiteral("horizontalLayout_3"));
    notes->setSpacing(0);
    m_notesLine = button(more, "btnNotesLine", QStringLiteral("-"));
    m_notesLabel = button(more, "btnNotes", tr("notes"));
    m_notesPart = new ContactEditRightPartFrame(more);
    m_notesPart->setObjectName(QStringLiteral("frmNotes"));
    notes->addWidget(m_notesLine);
    notes->addWidget(m_notesLabel);
    notes->addWidget(m_notesPart);
    notes->setStretch(2, 1);
    m_moreInfo->addLayout(notes);

    auto* field = new QHBoxLayout;
    field->setObjectName(QStringLiteral("horizontalLayout_4"));
    field->setSpacing(0);
    field->addWidget(button(more, "btnAddField", tr("+")));
    field->addWidget(button(more, "btnAddField_2", tr("add field")));
    m_moreInfo->addLayout(field);
    column->addWidget(more);
    column->addWidget(button(contents, "btnDeleteCurContact", tr("Delete Contact")));
    column->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(contents);
}

// Needed for the fixed parts and for those addEditRow creates; a part left out would neither grow
// its group nor be deletable.
void ContactEditframe::connectEditPart(ContactEditRightPartFrame* part)
{
    connect(part, &ContactEditRightPartFrame::textChanged, this, &ContactEditframe::onEditPartTextChanged);
    connect(part, &ContactEditRightPartFrame::textEdited, this, &ContactEditframe::onEditPartTextEdited);
    connect(part, &ContactEditRightPartFrame::btnDelAllLineClicked, this, &ContactEditframe::onEditPartDelClicked);
    connect(part, &ContactEditRightPartFrame::outfocus, this, &ContactEditframe::onEditPartOutfocus);
    connect(part, &ContactEditRightPartFrame::infocus, this, &ContactEditframe::onEditPartInfocus);
}

// The order inside each row gives the column numbers used with widgetAt: 0 line button, 1 label, 2
// part. Notes get a row but no group layout, and addresses get both when the first one is added.
void ContactEditframe::registerInitialRows()
{
    m_model->addRow({m_phoneLine, m_phoneLabel, m_phonePart}, 1);
    m_model->setGroupLayout(m_phoneGrid, 1);
    m_model->addRow({m_emailLine, m_emailLabel, m_emailPart}, 100);
    m_model->setGroupLayout(m_emailGrid, 100);
    m_model->addRow({m_urlLine, m_urlLabel, m_urlPart}, 300);
    m_model->setGroupLayout(m_urlGrid, 300);
    m_model->addRow({m_notesLine, m_notesLabel, m_notesPart}, 900);
}

ContactDetailModel* ContactEditframe::rowModel() const
{
    return m_model;
}

// Returns the edit parts of a group from top to bottom. Grid rows emptied by a deletion still
// count in rowCount(), so empty cells are skipped. A group without a grid, such as addresses
// before the first one, gives an empty list.
QList<ContactEditRightPartFrame*> ContactEditframe::groupParts(int labelId) const
{
    QList<ContactEditRightPartFrame*> parts;
    QGridLayout* grid = m_model->groupLayout(labelId);
    for (int row = 0; grid && row < grid->rowCount(); ++row) {
        QLayoutItem* item = grid->itemAtPosition(row, 2);
        if (auto* part = item ? qobject_cast<ContactEditRightPartFrame*>(item->widget()) : nullptr)
            parts.append(part);
    }
    return parts;
}

// Pairs each person field with its edit, for both loading and comparing. The edits are used
// without a null check, so all five names must exist.
QList<QPair<int, MhLineEditFrame*>> ContactEditframe::nameFields() const
{
    return {{ContactFieldFirst, findChild<MhLineEditFrame*>(QStringLiteral("editName"))},
            {ContactFieldLast, findChild<MhLineEditFrame*>(QStringLiteral("editNameYinbiao"))},
            {ContactFieldNickname, findChild<MhLineEditFrame*>(QStringLiteral("editNickName"))},
            {ContactFieldJobTitle, findChild<MhLineEditFrame*>(QStringLiteral("editTitle"))},
            {ContactFieldOrganization, findChild<MhLineEditFrame*>(QStringLiteral("editCompany"))}};
}

// Fills the form from a contact; a null contact changes nothing. Without a record the name fields
// and source texts stay as they are, but the values are still loaded.
void ContactEditframe::loadContact(const contact_node_st* contact)
{
    const contact_record_st* record = contact ? contact->record : nullptr;
    if (record) {
        const QMap<int, QString> texts {
            {ContactFieldFirst, text(record->firstName)},           {ContactFieldLast, text(record->lastName)},
            {ContactFieldNickname, text(record->nickname)},         {ContactFieldJobTitle, text(record->jobTitle)},
            {ContactFieldOrganization, text(record->organization)}, {ContactFieldNote, text(record->note)}};
        // Kept for changes(), which reports a field when its text differs from the one here.
        m_sourceFields = texts;
        for (const auto& [field, edit] : nameFields())
            edit->setText(texts.value(field));
        m_notesPart->setLineText(texts.value(ContactFieldNote));
    }
    for (const contact_value_node_st* node = contact ? contact->values : nullptr; node; node = node->next) {
        const contact_value_st* value = node->value;
        if (!value)
            continue;
        QList<QPair<QString, QString>> parts;
        for (const contact_value_part_st* part = value->parts; part; part = part->next)
            parts.append({text(part->key), text(part->value)});
        loadValue(value->id, value->property, text(value->label), text(value->value), parts);
    }
}

// Puts one entry into a row and ties the row to the entry's id. An address opens a new row; other
// kinds take the last row of their group, because onEditPartTextChanged puts a fresh one below
// when a row gets text.
void ContactEditframe::loadValue(qint64 id, int property, const QString& label, const QString& value,
                                 const QList<QPair<QString, QString>>& parts)
{
    ContactEditRightPartFrame* part = nullptr;
    if (property == ContactPropertyAddress) {
        onBtnAddAddressClicked();
        // The row just added is the last. Should none have been added, the index is -1, for which
        // QList::value returns null instead of failing.
        part = groupParts(400).value(groupParts(400).size() - 1);
        if (part)
            part->setSourceParts(id, parts);
    } else {
        for (const ValueGroup& group : kValueGroups) {
            // An empty entry would be typed over by the next one: it stays as it is.
            if (group.property == property && !value.isEmpty())
                part = groupParts(group.labelId).value(groupParts(group.labelId).size() - 1);
        }
        if (part)
            part->setSource(id, value);
    }
    // Nothing was filled, for a property without a group or an empty value. Such an entry must not
    // enter m_loadedRows, or changes() could report it as removed.
    if (!part)
        return;
    m_loadedRows.insert(id, part);
    if (auto* labelButton = static_cast<QToolButton*>(m_model->widgetAt(part, 1)))
        labelButton->setText(contactLabelText(label, true));
}

// Collects the edits without altering the form, in three steps: person fields and note, rows that
// were loaded, then rows that are new. An unedited form gives an empty list.
QList<ContactEditChange> ContactEditframe::changes() const
{
    QList<ContactEditChange> changes;
    for (const auto& [field, edit] : nameFields()) {
        // A field without a source text compares as empty, so blank fields of a new contact are
        // not reported.
        if (edit->text() != m_sourceFields.value(field))
            changes.append({ContactEditPerson, field, -1, {}, {}, edit->text()});
    }
    if (m_notesPart->lineText() != m_sourceFields.value(ContactFieldNote))
        changes.append({ContactEditPerson, ContactFieldNote, -1, {}, {}, m_notesPart->lineText()});
    // An emptied address is not removed as a whole: its changed parts are reported one by one with
    // their new texts. If just the city was edited, the result is one ContactEditPart with the
    // city's key.
    for (auto row = m_loadedRows.cbegin(); row != m_loadedRows.cend(); ++row) {
        ContactEditRightPartFrame* part = row.value();
        // A row deleted, or a single line emptied, takes its entry with it.
        if (!part || m_model->rowOf(part) < 0 || (!part->isAddress() && part->lineText().isEmpty()))
            changes.append({ContactEditRemoveValue, 0, row.key(), {}, {}, {}});
        else if (part->isAddress())
            for (const auto& [key, value] : part->changedParts())
                changes.append({ContactEditPart, 0, row.key(), {}, key, value});
        else if (part->isChanged())
            changes.append({ContactEditValue, 0, row.key(), {}, {}, part->lineText()});
    }
    // New entries have no id yet and get negative ones, which cannot clash with loaded ids of 0 or
    // more. Two new phones and then an address with street and city get -1, -2, and -3 for both
    // address parts.
    qint64 newId = -1;
    for (const ValueGroup& group : kValueGroups) {
        for (ContactEditRightPartFrame* part : groupParts(group.labelId)) {
            // Loaded rows were handled above. A part the model no longer knows was deleted, though
            // its widget may still be waiting in the grid.
            if (part->sourceValueId() >= 0 || m_model->rowOf(part) < 0)
                continue;
            const QString label = contactLabelKey(contactLabelOfId(part->labelId()));
            if (!part->isAddress()) {
                if (!part->lineText().isEmpty())
                    changes.append({ContactEditAddValue, group.property, newId--, label, {}, part->lineText()});
                continue;
            }
            // The parts of one address share an id, which ties them together, and the label goes
            // with the first filled part alone. If no part is filled, first stays true and the id
            // is left for the next entry.
            bool first = true;
            for (const auto& [key, value] : part->addressParts()) {
                if (value.isEmpty())
                    continue;
                changes.append({ContactEditAddValue, group.property, newId, first ? label : QString(), key, value});
                first = false;
            }
            if (!first)
                --newId;
        }
    }
    return changes;
}

// Finds the grid row of a part. A part that is not in the grid, or a group without a grid, gives
// 0, the same as the top row.
int ContactEditframe::gridRowOf(QWidget* part, int labelId) const
{
    QGridLayout* grid = m_model->groupLayout(labelId);
    const int index = grid ? grid->indexOf(part) : -1;
    if (index < 0)
        return 0;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row;
}

// Keeps a blank row ready at the end of a group: typing into the last row adds another below it.
// Addresses are excepted, as they grow through their own button, and so are rows that already have
// one after them.
void ContactEditframe::onEditPartTextChanged(QString text, QWidget* part, qint32 labelId)
{
    if (auto* line = static_cast<QWidget*>(m_model->widgetAt(part, 0)))
        line->setEnabled(!text.isEmpty());
    if (text.isEmpty() || !m_model->isOutsideAddressGroup(labelId) || m_model->isBeforeLastInGroup(part, labelId))
        return;
    const int id = m_model->nextFreeLabelId(labelId);
    // The new row goes directly below the part, so typing in grid row 0 puts it in row 1.
    addEditRow(id, gridRowOf(part, id) + 1, QString());
    repaint();
}

void ContactEditframe::onEditPartTextEdited(QString, QWidget*)
{
}

// Builds a row like those of lineGroup, wires it up and registers it under labelId. A group
// without a registered layout has no place for it, and the call does nothing.
void ContactEditframe::addEditRow(int labelId, int gridRow, const QString& text)
{
    QGridLayout* grid = m_model->groupLayout(labelId);
    if (!grid)
        return;
    auto* line = new QToolButton(this);
    auto* label = new QToolButton(this);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setText(ContactDetailModel::labelText(labelId));
    auto* part = new ContactEditRightPartFrame(this);
    connectEditPart(part);
    part->setLabelId(labelId);
    connect(line, &QToolButton::clicked, this, &ContactEditframe::onBtnExpandLineClicked);
    grid->addWidget(line, gridRow, 0);
    grid->addWidget(label, gridRow, 1);
    grid->addWidget(part, gridRow, 2);
    // Registration comes before the text is set, because a text change leads to
    // onEditPartTextChanged, which looks the part up in the model.
    m_model->addRow({line, label, part}, labelId);
    if (text.isEmpty())
        line->setEnabled(false);
    else
        part->setLineText(text);
}

// Runs for both address buttons, and for each address loadValue loads.
void ContactEditframe::onBtnAddAddressClicked()
{
    const int id = m_model->nextFreeLabelId(400);
    QGridLayout* grid = m_model->groupLayout(400);
    // The first address creates the grid. It is inserted at the position of m_addressFrame, so
    // addresses stand above the add button, and later calls find it in the model.
    if (!grid) {
        const int index = m_moreInfo->indexOf(m_addressFrame);
        if (index < 0)
            return;
        grid = new QGridLayout;
        grid->setSpacing(0);
        m_moreInfo->insertLayout(index, grid);
        m_model->setGroupLayout(grid, 400);
    }
    // Qt counts at least one row even in an empty grid, so the first address lands in row 1. Row 0
    // stays empty, which groupParts allows for.
    addEditRow(id, grid->rowCount(), QString());
}

void ContactEditframe::onBtnExpandLineClicked()
{
    m_model->setGroupFilter(QString());
    // The sender is the line button in column 0, and column 2 of the same model row is its part.
    // This works just when a signal calls the slot; a direct call has no sender.
    auto* part = static_cast<QWidget*>(m_model->widgetAt(sender(), 2));
    if (auto* frame = qobject_cast<ContactEditRightPartFrame*>(part))
        frame->onChangedBtnDelStatus();
}

// Takes a row out of the model and schedules its widgets for deletion. changes() then finds no
// model row for the part and reports a loaded entry as removed.
void ContactEditframe::removeEditRow(QWidget* part)
{
    // Both buttons are looked up first, because the part no longer leads to them once its row has
    // left the model.
    auto* line = static_cast<QWidget*>(m_model->widgetAt(part, 0));
    auto* label = static_cast<QWidget*>(m_model->widgetAt(part, 1));
    m_model->removeRowOf(part, 2);
    // Deleted later, not at once: the call comes from a signal of this very part, which is still
    // running its own code.
    part->deleteLater();
    if (line)
        line->deleteLater();
    if (label)
        label->deleteLater();
}

// Deletes a row that has others after it in its group. The last one is just emptied, so that there
// is still a line to type into. With phones A and B and a blank row, deleting A removes its row.
void ContactEditframe::onEditPartDelClicked(QWidget* part, qint32 labelId)
{
    if (m_model->isBeforeLastInGroup(part, labelId)) {
        removeEditRow(part);
        return;
    }
    if (auto* frame = qobject_cast<ContactEditRightPartFrame*>(part)) {
        frame->setLineText(QString());
        frame->setDeleteButtonVisible(false);
    }
}

// Tidies up when the focus leaves: an empty row with others after it goes, while the blank one at
// the end stays for the next entry. Clearing a loaded phone and moving on therefore removes its
// row, and changes() reports the removal.
void ContactEditframe::onEditPartOutfocus(QWidget* part, qint32 labelId, bool hasText)
{
    if (!hasText && m_model->isOutsideProfileGroup(labelId) && m_model->isBeforeLastInGroup(part, labelId))
        removeEditRow(part);
}

void ContactEditframe::onEditPartInfocus(QWidget*)
{
}
