#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class ContactEditframe;
class ContactView;
class IDeviceContact;
class QGridLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
struct contact_node_st;

// One contact shown read-only: the photo beside the name lines, then a row
// per labelled value, grouped by kind, then birthday and note. Its second
// page hosts the edit page.
class ContactDetailWdg : public QFrame
{
    Q_OBJECT

public:
    explicit ContactDetailWdg(QWidget* parent = nullptr);
    ~ContactDetailWdg() override;

    void clearContact();
    bool showContactRecord(contact_node_st* node, ContactView* view);
    bool showDeviceContact(IDeviceContact* contact, ContactView* view);
    // True shows a fresh edit page; false goes back to the display.
    void setEditMode(bool edit);
    ContactEditframe* editPage() const;

    // "MM/dd/yyyy" of a date kept as seconds since 2001-01-01 local time.
    static QString recordDateText(const QString& seconds);

protected:
    void changeEvent(QEvent* event) override;

private:
    enum GroupPlace {
        Only,
        First,
        Middle,
        Last
    };

    void setupUi();
    void addValueRow(int row, const QString& label, const QString& value, GroupPlace place);
    void addDeviceValueRows(IDeviceContact* contact, int valueKind);
    QLabel* nameLabel(const char* name);

    QStackedWidget* m_stack = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_editLayout = nullptr;
    QWidget* m_editHolder = nullptr;
    QLabel* m_photo = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_phonetic = nullptr;
    QLabel* m_nickname = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_company = nullptr;
    QList<QWidget*> m_rowWidgets;
    ContactEditframe* m_editPage = nullptr;
    int m_nextRow = 1;
};
