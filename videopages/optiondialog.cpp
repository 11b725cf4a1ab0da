#include "videopages/optiondialog.h"

#include <QThread>

#include <algorithm>

#include "zuproductinfo.h"
#include "zusettings.h"

#include "core/settings/pickerhistory.h"

namespace {

constexpr int kMaxConvertThreads = 8;

}  // namespace

QString OptionDialog::lastVideoFilePath()
{
    return PickerHistory::lastFilePath();
}

void OptionDialog::setLastVideoFilePath(const QString& path)
{
    PickerHistory::setLastFilePath(path);
}

QString OptionDialog::lastVideoFolder()
{
    return PickerHistory::lastFolder();
}

void OptionDialog::setLastVideoFolder(const QString& folder)
{
    PickerHistory::setLastFolder(folder);
}

int OptionDialog::processorCount()
{
    static const int count = [] {
        const int stated = ZuProductInfo::instance()->extendParam(QStringLiteral("ProcessorsCount")).toInt();
        return stated > 0 ? stated : QThread::idealThreadCount();
    }();
    return count;
}

int OptionDialog::convertThreadCount()
{
    const int processors = processorCount();
    if (processors <= 0)
        return 1;
    const qint64 all = processors >= 63 ? -1 : (qint64(1) << processors) - 1;
    const qint64 mask =
        ZuSettings::instance()->applicationParam(QStringLiteral("Conversion/CPUAffinity"), all).toLongLong();
    int selected = 0;
    for (int i = 0; i < std::min(processors, 63); ++i)
        if (mask & (qint64(1) << i))
            ++selected;
    return std::clamp(selected, 1, kMaxConvertThreads);
}
