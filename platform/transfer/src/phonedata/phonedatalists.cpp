#include "phonedata/phonedatalists.h"

#include <QFileInfo>

#include "device/deviceplaylist.h"
#include "phonedata.h"
#include "phonedata/phonedataprovider.h"
#include "phonedata/phonedatasources.h"

namespace {

const char* const kListNames[] = {"SMS", "Contacts", "Call List"};

QString databaseOf(int kind, const PhoneDataSources& sources)
{
    return kind == PhoneDataSms ? sources.sms : kind == PhoneDataContacts ? sources.addressBook : sources.callHistory;
}

}  // namespace

PhoneDataLists::PhoneDataLists(DeviceContext* context)
    : m_context(context)
{
}

PhoneDataLists::~PhoneDataLists() = default;

int PhoneDataLists::libraryTypeOf(int kind)
{
    return kind == PhoneDataSms ? 13 : kind == PhoneDataContacts ? 14 : 15;
}

QVector<DevicePlaylist*> PhoneDataLists::lists(const QString& root)
{
    QVector<DevicePlaylist*> shown;
    const PhoneDataSources sources = PhoneDataSources::ofDevice(root);
    for (int kind = PhoneDataSms; kind <= PhoneDataCallList; ++kind) {
        if (!QFileInfo(databaseOf(kind, sources)).isFile())
            continue;
        if (!m_lists[kind]) {
            m_providers[kind] =
                std::make_unique<PhoneDataProvider>(kind, [root, kind](PhoneDataSources* found, QString* message) {
                    *found = PhoneDataSources::ofDevice(root);
                    if (QFileInfo(databaseOf(kind, *found)).isFile())
                        return true;
                    *message =
                        QStringLiteral("the device holds no %1 database").arg(QString::fromLatin1(kListNames[kind]));
                    return false;
                });
            const int type = libraryTypeOf(kind);
            m_lists[kind] =
                std::make_unique<DevicePlaylist>(m_context, type, qint64(type), DevicePlaylist::MediaMembers);
            m_lists[kind]->setName(QString::fromLatin1(kListNames[kind]));
            m_lists[kind]->setPhoneData(m_providers[kind].get());
        }
        shown.append(m_lists[kind].get());
    }
    return shown;
}
