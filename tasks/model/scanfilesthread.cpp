/*
 * Walks a list of paths or of converted items on a worker thread and emits a verdict for the
 * entries it checks. The worker never touches the device or the item list directly: it passes
 * small closures to onOwnerThread, which runs them on the thread this object lives on and blocks
 * until they return. The setters fill plain members that the worker reads without locking, so they
 * belong before start(). A run ends early on a cancel, a vanished device or destruction, and the
 * last of these needs the owner to go on serving calls while it joins.
 */
#include "tasks/model/scanfilesthread.h"

#include <QMetaObject>

#include "convertcheck.h"
#include "iipod.h"
#include "mediafacts.h"

#include "core/devices/abstractdevice.h"
#include "core/devices/appledevice.h"
#include "core/devices/deviceitemkind.h"
#include "core/services/threadwait.h"
#include "tasks/model/scanprofilesource.h"

namespace {

// Verdicts this scan sets itself; kResultRefused is instead matched against what needConvert
// returns.
constexpr int kResultNeedConvert = 1;
constexpr int kResultMissing = 2;
constexpr int kResultNotSupported = 3;
constexpr int kResultRefused = -1;

bool endsWithAny(const QString& path, const QStringList& suffixes)
{
    for (const QString& suffix : suffixes) {
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Models that cannot show books.
bool refusesBooks(AbstractDevice* device)
{
    if (!device || device->type() != KindAppleDevice)
        return false;
    auto* apple = qobject_cast<AppleDevice*>(device);
    IIPod* iPod = apple ? apple->iPod() : nullptr;
    if (!iPod)
        return false;
    const int modelCode = iPod->modelCode();
    return modelCode == 11 || modelCode == 22;
}

// A sound or video file the device refuses may only be damaged: such a file
// is reported as unreadable, not as one to convert.
bool isUnreadableMedia(const QString& path)
{
    // The first eight entries of scanSuffixes, .mp3 to .m4r, are the sound and video ones, so that
    // list's order matters: an entry inserted near its front would push .m4r out of this slice.
    static const QStringList mediaSuffixes = ScanFilesThread::scanSuffixes().mid(0, 8);
    if (!endsWithAny(path, mediaSuffixes))
        return false;
    MediaFacts facts;
    return !readMediaFacts(path.toUtf8().constData(), &facts);
}

}  // namespace

ScanFilesThread::ScanFilesThread(QObject* parent)
    : QThread(parent)
    , mode(FileMode)
    , cancelRequested(false)
    , m_targetLeft(false)
    , m_hadTarget(false)
    , m_profileSource(nullptr)
    , m_destroying(false)
{
}

ScanFilesThread::~ScanFilesThread()
{
    // Set first: calls served during the wait below then return without touching the device or the
    // list, and the worker takes the false result as its signal to stop.
    m_destroying = true;
    requestCancel();
    // The worker may be waiting for an answer from this thread.
    waitServingCalls(this, this);
}

const QStringList& ScanFilesThread::scanSuffixes()
{
    // "m4v" without its dot, as the list has always held it.
    static const QStringList suffixes {
        QStringLiteral(".mp3"),     QStringLiteral(".wav"),  QStringLiteral(".aiff"), QStringLiteral(".m4a"),
        QStringLiteral(".mp4"),     QStringLiteral("m4v"),   QStringLiteral(".mov"),  QStringLiteral(".m4r"),
        QStringLiteral(".epub"),    QStringLiteral(".pdf"),  QStringLiteral(".jpg"),  QStringLiteral(".png"),
        QStringLiteral(".bmp"),     QStringLiteral(".gif"),  QStringLiteral(".jpeg"), QStringLiteral(".tiff"),
        QStringLiteral(".artwork"), QStringLiteral(".ico"),  QStringLiteral(".pcx"),  QStringLiteral(".ras"),
        QStringLiteral(".tga"),     QStringLiteral(".wbmp"), QStringLiteral(".xbm"),  QStringLiteral(".xpm"),
    };
    return suffixes;
}

void ScanFilesThread::setFiles(const QStringList& paths)
{
    files = paths;
}

void ScanFilesThread::setIndexes(const QList<QModelIndex>& items)
{
    indexes = items;
}

void ScanFilesThread::setTarget(AbstractDevice* device)
{
    target = device;
    // Kept apart from the QPointer, which turns null when the device is deleted: a run that never
    // had a target ends without results and is not taken for one whose device left.
    m_hadTarget = device != nullptr;
}

void ScanFilesThread::setMode(int value)
{
    mode = value;
}

void ScanFilesThread::setProfileSource(const ScanProfileSource* source)
{
    m_profileSource = source;
}

void ScanFilesThread::requestCancel()
{
    cancelRequested = true;
}

bool ScanFilesThread::isCancelRequested() const
{
    return cancelRequested;
}

bool ScanFilesThread::targetLeft() const
{
    return m_targetLeft;
}

void ScanFilesThread::run()
{
    // Without a device there is nobody to ask.
    if (!m_hadTarget)
        return;
    if (mode == ProfileMode)
        scanProfiles();
    else
        scanFiles();
}

bool ScanFilesThread::onOwnerThread(const std::function<void()>& call)
{
    bool made = false;
    const auto guarded = [&] {
        // The device and the item list may be gone with the owner.
        if (m_destroying)
            return;
        call();
        made = true;
    };
    // A blocking queued call to one's own thread would deadlock, so the owner thread calls
    // straight through.
    if (QThread::currentThread() == thread())
        guarded();
    else
        QMetaObject::invokeMethod(this, guarded, Qt::BlockingQueuedConnection);
    return made;
}

bool ScanFilesThread::askFileResult(const QString& path, int* result)
{
    bool present = false;
    const bool asked = onOwnerThread([&] {
        // Looked up inside the call, on the owner's thread, so the device cannot be deleted there
        // between this check and the question.
        AbstractDevice* device = target.data();
        present = device != nullptr;
        if (!present)
            return;
        const bool isBook = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive);
        if (isBook && refusesBooks(device))
            *result = kResultNotSupported;
        else
            *result = device->needConvert(path.toUtf8().constData());
    });
    return asked && present;
}

void ScanFilesThread::scanFiles()
{
    for (const QString& path : std::as_const(files)) {
        emit startScanSingleFile(path);
        int result = kResultNeedConvert;
        if (path.isEmpty()) {
            result = kResultMissing;
        } else if (!endsWithAny(path, scanSuffixes())) {
            // A suffix outside the list is put down for conversion without asking the device:
            // song.flac gives 1 at once.
            result = kResultNeedConvert;
        } else if (!askFileResult(path, &result)) {
            // The device left: nothing more to ask it.
            m_targetLeft = true;
            return;
        } else if (result == kResultRefused && isUnreadableMedia(path)) {
            // Only a refused sound or video file is opened and probed; a refused .pdf keeps its
            // -1.
            result = Unreadable;
        }
        emit ScanFileResult(path, result);
        // Tested after the emit, so a cancel does not swallow the result of the file in hand.
        if (cancelRequested)
            return;
    }
}

void ScanFilesThread::scanProfiles()
{
    for (const QModelIndex& index : std::as_const(indexes)) {
        bool valid = false;
        QString name;
        ProfileCheckInfo info {};
        bool hasOutput = false;
        // Everything needed is copied into locals in this one call, so the later steps work
        // without the list.
        const bool asked = onOwnerThread([&] {
            // Without a list there is nothing to check.
            if (!m_profileSource)
                return;
            valid = m_profileSource->isItemValid(index);
            if (!valid)
                return;
            name = m_profileSource->itemName(index);
            ProfileOutputSettings settings;
            hasOutput = m_profileSource->firstCheckedOutput(index, &settings);
            if (hasOutput)
                fillProfileCheckInfo(settings, &info);
        });
        if (!asked || !m_profileSource)
            return;
        // An item that is no longer valid is passed over without either signal.
        if (!valid)
            continue;
        emit startScanSingleFile(name);

        // An item without a checked output cannot be shown to suit the device.
        int result = 0;
        bool present = false;
        // A second trip to the owner: the device is looked up afresh, since it may have left after
        // the item was read.
        const bool checked = onOwnerThread([&] {
            AbstractDevice* device = target.data();
            present = device != nullptr;
            if (present && hasOutput)
                result = device->isValidProfile(&info);
        });
        if (!checked || !present) {
            m_targetLeft = true;
            return;
        }
        emit ScanFileProfileResult(index, name, result);
        if (cancelRequested)
            return;
    }
}
