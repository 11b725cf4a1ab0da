/*
 * Chooses which phone-data lists a device shows and builds them on demand. lists() looks for the
 * database of each kind under the device folder; a kind without one is still shown when folder and
 * device id look like a phone's, with a provider from createConnectedPhoneProvider(). Either way
 * listOf() makes provider and playlist once per kind and hands back the same playlist afterwards.
 */
#include "phonedata/phonedatalists.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "device/devicepaths.h"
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

// make runs only on the first call for a kind. Later calls ignore it, so the provider keeps the
// root or id captured then. kind indexes arrays of three and must be 0 to 2.
DevicePlaylist* PhoneDataLists::listOf(int kind, const std::function<phone_data_provider*()>& make)
{
    if (!m_lists[kind]) {
        m_providers[kind].reset(make());
        const int type = libraryTypeOf(kind);
        m_lists[kind] = std::make_unique<DevicePlaylist>(m_context, type, qint64(type), DevicePlaylist::MediaMembers);
        m_lists[kind]->setName(QString::fromLatin1(kListNames[kind]));
        // The playlist gets a bare pointer. m_lists is declared after m_providers, so the
        // playlists are destroyed before the providers they point to.
        m_lists[kind]->setPhoneData(m_providers[kind].get());
    }
    return m_lists[kind].get();
}

QVector<DevicePlaylist*> PhoneDataLists::lists(const QString& root, const QString& deviceId)
{
    QVector<DevicePlaylist*> shown;
    const PhoneDataSources sources = PhoneDataSources::ofDevice(root);
    const bool mediaPartition = DevicePaths::controlFolder(root) == QLatin1String("iTunes_Control");
    static const QRegularExpression udid(QStringLiteral("^(0x)?[0-9A-Fa-f]{40}$"));
    const bool onPhone = mediaPartition && udid.match(deviceId).hasMatch();
    for (int kind = PhoneDataSms; kind <= PhoneDataCallList; ++kind) {
        if (QFileInfo(databaseOf(kind, sources)).isFile()) {
            shown.append(listOf(kind, [root, kind] {
                return new PhoneDataProvider(kind, [root, kind](PhoneDataSources* found, QString* message) {
                    *found = PhoneDataSources::ofDevice(root);
                    // Checked again because this runs when the data is loaded, and the file
                    // lists() saw may be gone by then.
                    if (QFileInfo(databaseOf(kind, *found)).isFile())
                        return true;
                    *message =
                        QStringLiteral("the device holds no %1 database").arg(QString::fromLatin1(kListNames[kind]));
                    return false;
                });
            }));
        } else if (onPhone) {
            // With or without "0x", the id comes down to the same 40 hex digits, lower-cased
            // below.
            const QByteArray id =
                deviceId.startsWith(QLatin1String("0x")) ? deviceId.mid(2).toLatin1() : deviceId.toLatin1();
            shown.append(listOf(kind, [id, kind] {
                return createConnectedPhoneProvider(id.toLower().constData(), kind, nullptr, nullptr);
            }));
        }
    }
    return shown;
}
