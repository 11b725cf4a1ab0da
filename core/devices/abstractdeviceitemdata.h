#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class DeviceItem;

// Anything shown as a node of the device tree: a device or one of its lists.
class AbstractDeviceItemData : public QObject
{
    Q_OBJECT

public:
    explicit AbstractDeviceItemData(QObject* parent = nullptr);
    ~AbstractDeviceItemData() override;

    virtual int type() const = 0;
    // File name of the node's icon, beginning with "/".
    virtual QString iconName() const = 0;
    virtual QIcon icon() const = 0;
    virtual QString name() const;
    virtual bool setName(const QString& name);
    virtual QString displayName() const;
    virtual bool isEditable() const;
    virtual bool isDeletable() const;
    virtual bool isSmartPlaylist() const;

    // Only the row's constructor sets it; rows are rebuilt often, objects live on.
    void setTreeItem(DeviceItem* item);
    DeviceItem* treeItem() const;

    // The skin's device icon folder followed by the file.
    static QString iconPath(const QString& file);

protected:
    // Stores the name without touching the row (devices read theirs from the library).
    void storeName(const QString& name);

private:
    QString m_name;
    DeviceItem* m_treeItem;
};

// Title of a group row that holds no object; empty for other kinds.
QString headerTitle(int kind);
