/*
 * Turns the states of three device databases into one repair case number, and that number into the
 * texts of the check-result page. caseOf comes first; its result is handed to the three text
 * methods, which are plain lookups and share no state. Each of the lookups has a default branch,
 * so a number outside 0 to 4 gets the same answer as case 2.
 */
#include "repair/model/repaircase.h"

#include <QCoreApplication>

namespace {

// A free function, because RepairCaseRules is no QObject with a tr() of its own. Context and text
// together are the lookup key: if either is changed, the translation is no longer found and the
// English text appears instead.
QString tr(const char* text)
{
    return QCoreApplication::translate("DRCheckResultFrame", text);
}

}  // namespace

RepairCase RepairCaseRules::caseOf(const DeviceDBStatus_st& status)
{
    const int i = status.iTunesDB;
    const int d = status.deviceDB;
    const int c = status.fileCatalogue;
    // The iTunes field only tells "nothing could be read at all" apart.
    if (i == -1 && d == -1 && c == -1)
        return 2;
    // Must stay below the test for three times -1: d is -1 there too and would be answered with 4.
    // A d of -1 is handled like 1, so i=0, d=-1, c=1 gives case 0, and the same with c=0 gives
    // case 4.
    if (d == 1 || d == -1)
        return c == 1 ? 0 : 4;
    if (d == 0)
        return c == 1 ? 1 : 3;
    // Reached with a d other than -1, 0 and 1, whatever the catalogue says.
    return 2;
}

QString RepairCaseRules::headline(RepairCase repairCase)
{
    switch (repairCase) {
    case 1:
        return tr("Device Database and iTunes Database both have damaged conditions!");
    case 3:
        return tr("Device Database, iTunes Database and device file catalogue all have damaged conditions.");
    case 4:
        return tr("iTunes database and device file catalogue both have damaged conditions!");
    default:
        return tr("iTunes Database has damaged condition!");
    }
}

// The headline names what is damaged; the explanation goes on from there with
// what the repair will do, without saying the headline again.
QString RepairCaseRules::explanation(RepairCase repairCase)
{
    switch (repairCase) {
    case 0:
        return tr("Device Database is sound and its file information is basically complete, so only iTunes Database "
                  "needs to be repaired, with two steps:\n"
                  "  1. Find the multimedia files in your device, and please check and modify their ID3 info;\n"
                  "  2. Save all file information and repair database.");
    case 1:
        return tr("The program will generate brand new databases with two steps:\n"
                  "  1. Find the multimedia files in your device, and please check and modify their ID3 info;\n"
                  "  2. Save all file information and repair databases.");
    case 3:
        return tr("The program will try to repair your multimedia files with two steps:\n"
                  "  1. Find the multimedia files in your device, and please check and modify their ID3 info;\n"
                  "  2. Save all file information and repair all databases.");
    case 4:
        return tr("The program will try to repair your multimedia files with two steps:\n"
                  "  1. Find the multimedia files in your device, and please check and modify their ID3 info;\n"
                  "  2. Save all file information and repair all databases.");
    default:
        return tr("The database in device is badly damaged, and this program cannot repair it. But you can repair it "
                  "using \"Restore\" function of iTunes.");
    }
}

QString RepairCaseRules::cancelWarning(RepairCase repairCase)
{
    // The split follows the device database: 0 and 4 come from a d of 1 or -1, while 1 and 3 come
    // from a d of 0.
    switch (repairCase) {
    case 0:
    case 4:
        return tr("iTunes Database repair isn't completed. If don't finish repair, this program cannot load all "
                  "multimedia files from current device normally.");
    case 1:
    case 3:
        return tr("The device repair isn't completed. If don't finish repair, this program cannot load all "
                  "multimedia files from current device normally.");
    default:
        return QString();
    }
}
