#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QGridLayout;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;

// The rows of the contact edit page: which three widgets form a row, which
// label it carries and which group of labels it belongs to. Holds no contact data.
class ContactDetailModel : public QObject
{
    Q_OBJECT

public:
    enum Roles {
        WidgetRole = Qt::UserRole + 1,
        GroupRole = Qt::UserRole + 11,
        LabelIdRole = Qt::UserRole + 21
    };

    explicit ContactDetailModel(QObject* parent = nullptr);
    ~ContactDetailModel() override;

    static QString groupName(int labelId);
    static QString labelText(int labelId);
    static int labelIdOf(int group, const QString& label);
    // 1 single-line values, 2 addresses, 3 messaging accounts, 0 the rest.
    static int valueCategory(int labelId);

    void clear();
    int rowCount() const;
    void setGroupFilter(const QString& groupName);
    // Exactly three widgets, in the order of the row's columns.
    void addRow(const QList<void*>& widgets, int labelId);
    void removeRowOf(void* widget, int column);
    int rowOf(void* widget) const;
    void* widgetAt(void* widget, int column) const;
    QList<int> groupIds(int labelId) const;
    // Leaves the group filter set to the label's group.
    int positionInGroup(void* widget, int labelId);
    bool isBeforeLastInGroup(void* widget, int labelId);
    // The first id of the group no row uses yet, the group's last id at most.
    int nextFreeLabelId(int labelId);
    bool isOutsideAddressGroup(int labelId) const;
    bool isOutsideProfileGroup(int labelId) const;
    void setGroupLayout(QGridLayout* layout, int labelId);
    QGridLayout* groupLayout(int labelId) const;

signals:
    void modelSourcePreChanged();

public slots:
    void onItemChanged(QStandardItem* item);

private:
    QStandardItemModel* m_source = nullptr;
    QSortFilterProxyModel* m_groupFilter = nullptr;
    QMap<QString, QGridLayout*> m_groupLayouts;
    QList<int> m_phoneIds;
    QList<int> m_emailIds;
    QList<int> m_urlIds;
    QList<int> m_addressIds;
    QList<int> m_profileIds;
    QList<int> m_messagingIds;
    QList<int> m_relatedIds;
    QList<int> m_dateIds;
};
