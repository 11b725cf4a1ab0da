/*
 * Decides from a device's model code and the product's native name whether an edition refuses the
 * device, and shows the notices that go with it. Refusing and telling are separate steps:
 * productRefusal() emits a code and a kind name through the controller, whose queued slot brings
 * both back to showEditionRefusal(). The books checks stand apart from the editions and depend on
 * ProductType and on what the device itself reports. The controller reference is the only state;
 * it supplies the signal and the parent widget for the message boxes.
 */
#include "core/controller/deviceadmission.h"

#include <QDesktopServices>
#include <QUrl>

#include "iipod.h"
#include "zuproductinfo.h"

#include "core/controller/devicemodel.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"

namespace {

// Marker texts in the product's native name of the two restricted editions.
const char photoEditionMarker[] = "Photo";
const char contactsEditionMarker[] = "Contacts";

// What the editions need to know about one model code. The kind name is compared as text in
// productRefusal() and also ends up in the user's message, so its spelling matters in both places.
struct ModelKindRow
{
    const char* kindName;
    bool photoIncapable;
    bool refusedByContacts;
};

ModelKindRow modelKindRow(int modelCode)
{
    switch (modelCode) {
    case 9:
    case 10:
    case 11:
    case 22:
        return {"iPod", true, true};
    case 12:
    case 13:
    case 14:
    case 15:
    case 18:
    case 19:
    case 29:
    case 33:
    case 42:
        return {"iPod", false, true};
    case 20:
    case 23:
    case 30:
    case 32:
    case 41:
        return {"iPod", false, false};
    case 21:
    case 24:
    case 25:
    case 26:
    case 27:
    case 40:
        return {"iPhone", false, false};
    case 31:
    case 34:
    case 37:
    case 38:
    case 39:
        return {"iPad", false, false};
    // A code outside the table gets an empty kind and no flags, so neither edition refuses it.
    default:
        return {"", false, false};
    }
}

// Models that report books but cannot show them.
bool refusesBooks(int modelCode)
{
    return modelCode == 14 || modelCode == 15 || modelCode == 22 || modelCode == 29 || modelCode == 33;
}

}  // namespace

DeviceAdmission::DeviceAdmission(DeviceModel& model)
    : m_model(model)
{
}

bool DeviceAdmission::isPhotoEdition()
{
    return ZuProductInfo::instance()->productNativeName().contains(QLatin1String(photoEditionMarker));
}

int DeviceAdmission::productRefusal(IIPod* iPod)
{
    if (!iPod)
        return 0;
    const ModelKindRow row = modelKindRow(iPod->modelCode());
    const QString kindName = QString::fromLatin1(row.kindName);
    const QString product = ZuProductInfo::instance()->productNativeName();
    int code = 0;
    if (isPhotoEdition()) {
        if (kindName == QLatin1String("iPhone"))
            code = 1;
        else if (kindName == QLatin1String("iPad"))
            code = 2;
        else if (kindName == QLatin1String("iPod") && row.photoIncapable)
            code = 3;
    }
    // Runs last and overrides the photo result. If a product name held both markers, model 9 would
    // get 3 above and leave here with 4.
    if (product.contains(QLatin1String(contactsEditionMarker)) && row.refusedByContacts)
        code = 4;
    if (code != 0)
        emit m_model.AboutPhotoContactTips(code, kindName);
    return code;
}

bool DeviceAdmission::passesBookCheck(IIPod* iPod) const
{
    // Other products let every device through, null included; for the books product takesBooks()
    // turns null down.
    return ProductType != ProductBooks || takesBooks(iPod);
}

bool DeviceAdmission::takesBooks(IIPod* iPod)
{
    return iPod && iPod->supportsBooks() && !refusesBooks(iPod->modelCode());
}

void DeviceAdmission::showLoadDatabaseNotice(int code)
{
    QString text;
    if (code == 1)
        text = DeviceModel::tr("The device has been locked. If you want to operate the function of SMS and "
                               "Contacts,<br>please enter the passcode to unlock the device and then reconnet it "
                               "again.");
    else if (code == 2)
        text = DeviceModel::tr("The contacts of the device is syncing by iCloud. Please close iCloud.");
    if (!text.isEmpty())
        UserPrompter::instance()->information(m_model.parentWidget(), DeviceModel::tr("Information"), text);
}

void DeviceAdmission::showBooksRefusal()
{
    UserPrompter::instance()->information(
        m_model.parentWidget(), DeviceModel::tr("Information"),
        DeviceModel::tr("The device connected does not support Books. Please connect the support one."));
}

void DeviceAdmission::showEditionRefusal(int code, const QString& kindName)
{
    QString text;
    QString link;
    if (code == 1 || code == 2) {
        // arg() fills all three places at once, so code 1 reads iPhone throughout. It applies to
        // the translated part only, which keeps the product name out of the substitution.
        text = ZuProductInfo::instance()->productNativeName()
            + DeviceModel::tr(" does not support %1. And %1 is fully supported by our %1 series.").arg(kindName);
        link = ZuProductInfo::instance()->extendParam(code == 1 ? QStringLiteral("aboutiPhoneUrl")
                                                                : QStringLiteral("aboutiPadUrl"));
    } else if (code == 3) {
        text = DeviceModel::tr(
            "The connected device does not support image. Please connect other device supporting image.");
    }
    // A code without a text, such as 4, ends here with neither a box nor a web page.
    if (text.isEmpty())
        return;
    UserPrompter::instance()->information(m_model.parentWidget(), DeviceModel::tr("Information"), text);
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link));
}
