/*
 * Holds the name of a tree node and a link to the row that shows it, and keeps the two in step.
 * The link owns nothing: setName() has the row update its text, and the destructor makes the row
 * forget the object. headerTitle() serves the group rows, which have no such object behind them.
 */
#include "core/devices/abstractdeviceitemdata.h"

#include <QCoreApplication>

#include "core/devices/deviceitem.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/sharedhelpers.h"

AbstractDeviceItemData::AbstractDeviceItemData(QObject* parent)
    : QObject(parent)
    , m_treeItem(nullptr)
{
}

AbstractDeviceItemData::~AbstractDeviceItemData()
{
    // A row that outlives its object must not reach it any more.
    if (m_treeItem)
        m_treeItem->forgetObject(this);
}

QString AbstractDeviceItemData::name() const
{
    return m_name;
}

// An unchanged name counts as success and skips the row. The new name is stored before
// updateText(), so a row that reads it back gets the new one.
bool AbstractDeviceItemData::setName(const QString& name)
{
    if (name == m_name)
        return true;
    m_name = name;
    if (m_treeItem)
        m_treeItem->updateText();
    return true;
}

QString AbstractDeviceItemData::displayName() const
{
    return name();
}

bool AbstractDeviceItemData::isEditable() const
{
    return false;
}

bool AbstractDeviceItemData::isDeletable() const
{
    return false;
}

bool AbstractDeviceItemData::isSmartPlaylist() const
{
    return false;
}

void AbstractDeviceItemData::setTreeItem(DeviceItem* item)
{
    m_treeItem = item;
}

DeviceItem* AbstractDeviceItemData::treeItem() const
{
    return m_treeItem;
}

// Joined without a separator, so the file must bring its own slash: "/ipod_ico.png" gives
// ".../device_ico/ipod_ico.png".
QString AbstractDeviceItemData::iconPath(const QString& file)
{
    return productResourceRoot() + QStringLiteral("/device_ico") + file;
}

void AbstractDeviceItemData::storeName(const QString& name)
{
    m_name = name;
}

// The switch only marks the titles for translation; the lookup happens at the end of each call, so
// a language change shows the next time a title is asked for. The context string must be the same
// in both places or the lookup misses.
QString headerTitle(int kind)
{
    const char* title = nullptr;
    switch (kind) {
    case KindCategoriesGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "CATEGORIES");
        break;
    case KindPlaylistsGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "PLAYLISTS");
        break;
    case KindPhotosGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "PHOTOS");
        break;
    case KindRecordingsGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "RECORDINGS");
        break;
    case KindPhoneDataGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "IPHONES");
        break;
    case KindSMSBackupsGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "SMS");
        break;
    case KindContactsBackupsGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "Contacts");
        break;
    case KindCallListBackupsGroup:
        title = QT_TRANSLATE_NOOP("AbstractDeviceItemData", "Call List");
        break;
    default:
        return QString();
    }
    return QCoreApplication::translate("AbstractDeviceItemData", title);
}
