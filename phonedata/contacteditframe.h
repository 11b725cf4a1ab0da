#pragma once

#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class ContactEditRightPartFrame;
class MhLineEditFrame;
struct contact_node_st;

// One change the edit page asks of the address book (kind: ContactEditKind).
struct ContactEditChange
{
    int kind = 0;
    int field = 0;  // ContactEditField of a person's field, ContactProperty of a new entry
    qint64 valueId = -1;
    QString label;
    QString key;  // a structured entry's part; empty for the plain value
    QString text;
};

class ContactDetailModel;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The edit page of a contact: the name fields and one row per labelled
// value (phones, e-mail addresses, URLs, postal addresses, notes). Rows grow
// as the user types into the last row of a group and shrink when emptied.
class ContactEditframe : public QFrame
{
    Q_OBJECT

public:
    explicit ContactEditframe(QWidget* parent = nullptr);
    ~ContactEditframe() override;

    ContactDetailModel* rowModel() const;
    // The value editors of the group of the label id, top to bottom.
    QList<ContactEditRightPartFrame*> groupParts(int labelId) const;
    // Fills the name fields, the note and the rows with the contact's values; null leaves the page empty.
    void loadContact(const contact_node_st* contact);
    // What the user changed since the load: changed fields and entries, new rows and removed ones.
    QList<ContactEditChange> changes() const;

public slots:
    void onEditPartTextChanged(QString text, QWidget* part, qint32 labelId);
    void onEditPartTextEdited(QString text, QWidget* part);
    void onEditPartDelClicked(QWidget* part, qint32 labelId);
    void onEditPartOutfocus(QWidget* part, qint32 labelId, bool hasText);
    void onEditPartInfocus(QWidget* part);
    void onBtnExpandLineClicked();
    void onBtnAddAddressClicked();

private:
    void setupUi();
    void connectEditPart(ContactEditRightPartFrame* part);
    void registerInitialRows();
    int gridRowOf(QWidget* part, int labelId) const;
    void addEditRow(int labelId, int gridRow, const QString& text);
    void removeEditRow(QWidget* part);
    QGridLayout* lineGroup(const char* name, QToolButton** line, QToolButton** label, ContactEditRightPartFrame** part,
                           const char* lineName, const char* labelName, const char* partName, const QString& labelText);

    QList<QPair<int, MhLineEditFrame*>> nameFields() const;
    void loadValue(qint64 id, int property, const QString& label, const QString& text,
                   const QList<QPair<QString, QString>>& parts);

    ContactDetailModel* m_model = nullptr;
    // The texts of the name fields and the note as read (ContactEditField).
    QMap<int, QString> m_sourceFields;
    // The rows made from the contact's entries, by entry id; null once the row is gone.
    QMap<qint64, QPointer<ContactEditRightPartFrame>> m_loadedRows;
    QVBoxLayout* m_moreInfo = nullptr;
    QFrame* m_addressFrame = nullptr;
    QLabel* m_photo = nullptr;
    QGridLayout* m_phoneGrid = nullptr;
    QGridLayout* m_emailGrid = nullptr;
    QGridLayout* m_urlGrid = nullptr;
    QToolButton* m_phoneLine = nullptr;
    QToolButton* m_phoneLabel = nullptr;
    ContactEditRightPartFrame* m_phonePart = nullptr;
    QToolButton* m_emailLine = nullptr;
    QToolButton* m_emailLabel = nullptr;
    ContactEditRightPartFrame* m_emailPart = nullptr;
    QToolButton* m_urlLine = nullptr;
    QToolButton* m_urlLabel = nullptr;
    ContactEditRightPartFrame* m_urlPart = nullptr;
    QToolButton* m_notesLine = nullptr;
    QToolButton* m_notesLabel = nullptr;
    ContactEditRightPartFrame* m_notesPart = nullptr;
};
