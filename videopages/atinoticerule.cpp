/*
 * Takes the two stored answers at once but hands over the graphics probes as uncalled functions,
 * which applies runs in order only while the earlier answers allow it; an empty probe means no
 * notice.
 */
#include "videopages/atinoticerule.h"

#include "zuproductinfo.h"

#include "videopages/optiondialog.h"

bool ATINoticeRule::applies(const Facts& facts)
{
    return facts.productOffersATI && facts.showAtStartUp && facts.hardwarePresent && facts.hardwarePresent()
        && facts.systemSupported && !facts.systemSupported();
}

ATINoticeRule::Facts ATINoticeRule::currentFacts()
{
    Facts facts;
    facts.productOffersATI =
        ZuProductInfo::instance()->extendParam(QStringLiteral("showATIControls")).trimmed().toInt() == 1;
    facts.showAtStartUp = OptionDialog::isATISupportShowAtStartUp();
    facts.hardwarePresent = &OptionDialog::isATIHardwareSupported;
    facts.systemSupported = &OptionDialog::isATISystemSupported;
    return facts;
}
