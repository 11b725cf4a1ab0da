#include "core/controller/devicesupportcheck.h"

#include <QCoreApplication>
#include <QThread>

#include "core/controller/devicemodel.h"
#include "core/devices/appledevice.h"
#include "core/services/userprompter.h"
#include "core/settings/productswitches.h"
#include "core/settings/producttype.h"
#include "core/support/drversioncheckerthread.h"

DeviceSupportCheck::DeviceSupportCheck(DeviceModel& model)
    : m_model(model)
{
}

DRVersionCheckerThread* DeviceSupportCheck::checker() const
{
    return m_checker;
}

void DeviceSupportCheck::enqueue(const VersionCheckJob& job)
{
    if (!m_checker) {
        m_checker = new DRVersionCheckerThread(&m_model);
        QObject::connect(m_checker, &QThread::finished, &m_model, &DeviceModel::DRVersionCheckerThreadEnd);
        QObject::connect(m_checker, &QThread::finished, &m_model, &DeviceModel::onEndWaitDlg);
    }
    m_checker->enqueue(job);
}

void DeviceSupportCheck::startNext()
{
    if (m_running || !m_checker)
        return;
    m_running = m_checker->startNext();
}

void DeviceSupportCheck::forgetDevice(IIPod* iPod)
{
    if (m_checker)
        m_checker->forgetDevice(iPod);
}

void DeviceSupportCheck::onCheckEnded()
{
    DRVersionCheckerThread* checker = m_checker;
    if (!checker)
        return;
    // finished() arrives while the thread is still winding down.
    checker->wait();
    m_running = false;

    VersionCheckJob job = checker->job();
    const int importAllowed = checker->importPermission();
    const int repairAllowed = checker->repairPermission();
    const int result = checker->result();

    // A device that left during its check is not touched again.
    auto isAlive = [this, &job] { return job.iPod && m_model.deviceOf(job.iPod) == job.device; };
    if (isAlive()) {
        bool apply = true;
        if (!job.ok || job.status.iTunesDB == 0) {
            if (ProductType == ProductPhoneTransfer || ProductType == ProductContactsTransfer) {
                apply = true;
            } else if (repairAllowed == 0) {
                emit m_model.canNotDoctor();
                apply = false;
            } else {
                bool repaired = false;
                emit m_model.deviceNeedRepair(job.iPod, &job.status, &repaired);
                // The repair dialog runs an event loop; the device may have left meanwhile.
                apply = repaired && isAlive();
            }
        }
        if (apply) {
            job.device->setPermissions(importAllowed, repairAllowed);
            if (result == 1 || result == 3)
                emit m_model.deviceAddNewViesionAutoUpdata();
            else if (result == 4)
                emit m_model.deviceAddNetWorkError();
            else if (result == 5)
                emit m_model.deviceAddHaveNewVersion();
        }
        // The music opened, but the pictures could not: say so rather than show a device without them.
        if (apply && job.ok && job.status.iTunesDB != 0 && job.status.deviceDB == 0 && isAlive()) {
            UserPrompter::instance()->warning(
                m_model.parentWidget(), DeviceModel::tr("Warning"),
                DeviceModel::tr("The artwork or photo database of \"%1\" is damaged. Its music is shown without "
                                "artwork, and its photos are not shown until the device is repaired.")
                    .arg(job.device->name()));
        }
        if (isAlive())
            emit m_model.deviceCheckEnded(job.device, result);
    }
    startNext();
}

void DeviceSupportCheck::waitForChecks()
{
    // Checks run one after another; each end closes the wait, and the next
    // queued check (started by onCheckEnded) opens it again.
    while (m_checker && m_running && !m_stopped) {
        m_model.execWaitDialog(DeviceModel::tr("Processing"));
        // A wait that ended before the check did (its window closed, a
        // scripted answer) must still let the check's end and the layer's
        // hand-overs arrive, or this loop would never see them.
        if (m_running) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
    }
}

void DeviceSupportCheck::stop()
{
    m_stopped = true;
    if (m_checker) {
        // A running check may be using a device the layer is about to delete.
        m_checker->clearQueue();
        m_checker->wait();
    }
}
