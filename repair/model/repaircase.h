#pragma once

#include <QString>

#include "records.h"

// The five repair cases of a device's database states and what the check-result
// page says for each: 0 the iTunes Database is damaged, 1 the Device Database too,
// 2 not repairable here, 3 everything damaged, 4 the iTunes Database and the file
// catalogue.
using RepairCase = int;

class RepairCaseRules
{
public:
    static RepairCase caseOf(const DeviceDBStatus_st& status);
    static bool isRepairable(RepairCase repairCase) { return repairCase != 2; }
    static QString headline(RepairCase repairCase);
    static QString explanation(RepairCase repairCase);
    // The warning when the user leaves the repair unfinished; empty in case 2.
    static QString cancelWarning(RepairCase repairCase);
};
