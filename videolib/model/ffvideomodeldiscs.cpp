// Loading DVDs and Blu-ray discs into the video list: the analysis runs on a
// worker behind a modal progress dialog, and the disc's tree enters the list
// whole when the worker hands it over.

#include "ffvideomodel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "qffdvdinfowrapper.h"
#include "zucontainers.h"
#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zusettings.h"

#include "ffadddvdprocessingdlg.h"
#include "ffbditem.h"
#include "ffdisccontainer.h"
#include "ffdvditem.h"
#include "ffdvdparsermodedlg.h"
#include "ffloadbdthread.h"
#include "ffloaddvdthread.h"
#include "ffmediainputitem.h"
#include "ffmergeditem.h"
#include "ffvideomodelitemcontainer.h"

// Non-null while a disc is being analysed. Being static, it is shared by all models, so DVD and
// Blu-ray loads shut each other out across the program; both loaders must set it back to null when
// the analysis ends.
FfAddDVDProcessingDlg* FfVideoModel::uniqueProcessingDlg = nullptr;

namespace {

QFFDVDInfoWrapper* (*s_dvdReaderFactory)() = nullptr;

// The model deletes the reader in releaseDVDReader(), so a factory has to return an object made
// with new.
QFFDVDInfoWrapper* newDVDReader()
{
    return s_dvdReaderFactory ? s_dvdReaderFactory() : new QFFDVDInfoWrapper;
}

// A first-level merged item holds a media input taken from a disc.
template <class Test> bool mergedHasInput(FfVideoModelItem* merged, Test test)
{
    for (int i = 0; i < merged->itemCount(); ++i) {
        auto* input = qobject_cast<FfMediaInputItem*>(merged->item(i));
        if (input && test(input))
            return true;
    }
    return false;
}

// Finds what a disc contributes to the list: disc items at the top level, and single inputs inside
// merged items. For a merged item with two inputs, one from the disc, only that input's row is
// returned, not the merged item's.
template <class Test>
QList<QModelIndex> discRows(const FfVideoModel* model, FfVideoModelItem::ItemType discType, Test test)
{
    QList<QModelIndex> rows;
    FfVideoModelItemContainer* root = model->virtualRootItem();
    for (int i = 0; i < root->itemCount(); ++i) {
        FfVideoModelItem* item = root->item(i);
        if (item->itemType() == discType) {
            rows.append(model->itemIndex(item, 0));
        } else if (item->itemType() == FfVideoModelItem::Type_MergedItem) {
            for (int j = 0; j < item->itemCount(); ++j) {
                auto* input = qobject_cast<FfMediaInputItem*>(item->item(j));
                if (input && test(input))
                    rows.append(model->itemIndex(input, 0));
            }
        }
    }
    return rows;
}

bool isDVDInput(const FfMediaInputItem* input)
{
    return input->isDVDSource();
}

bool isBDInput(const FfMediaInputItem* input)
{
    return input->isBDSource();
}

}  // namespace

// Takes effect with the next DVD load; null brings back the default reader.
void FfVideoModel::setDVDReaderFactory(QFFDVDInfoWrapper* (*factory)())
{
    s_dvdReaderFactory = factory;
}

// Looks at the same places as discRows(), but stops at the first match.
bool FfVideoModel::hasDVDItem() const
{
    for (int i = 0; i < m_root->itemCount(); ++i) {
        FfVideoModelItem* item = m_root->item(i);
        if (item->itemType() == FfVideoModelItem::Type_DVDItem)
            return true;
        if (item->itemType() == FfVideoModelItem::Type_MergedItem && mergedHasInput(item, isDVDInput))
            return true;
    }
    return false;
}

// Sees only what hangs in the list. A Blu-ray tree kept aside for the other load mode is not
// noticed here.
bool FfVideoModel::hasBDItem() const
{
    for (int i = 0; i < m_root->itemCount(); ++i) {
        FfVideoModelItem* item = m_root->item(i);
        if (item->itemType() == FfVideoModelItem::Type_BDItem)
            return true;
        if (item->itemType() == FfVideoModelItem::Type_MergedItem && mergedHasInput(item, isBDInput))
            return true;
    }
    return false;
}

// The rows are collected first and removed in one call, since removing them one at a time would
// shift the indexes still to come. With no such rows nextFocus stays as it was; the result is true
// either way.
bool FfVideoModel::removeDVDItem(FfVideoModelItem*& nextFocus)
{
    const QList<QModelIndex> rows = discRows(this, FfVideoModelItem::Type_DVDItem, isDVDInput);
    if (!rows.isEmpty())
        removeIndexes(rows, nextFocus);
    return true;
}

bool FfVideoModel::removeBDItem(FfVideoModelItem*& nextFocus)
{
    const QList<QModelIndex> rows = discRows(this, FfVideoModelItem::Type_BDItem, isBDInput);
    if (!rows.isEmpty())
        removeIndexes(rows, nextFocus);
    return true;
}

// Releases the source before deleting the reader. Calling it with no reader does nothing, and the
// null pointer left behind makes a second call harmless.
void FfVideoModel::releaseDVDReader()
{
    if (!m_dvdReader)
        return;
    m_dvdReader->releaseSrc();
    delete m_dvdReader;
    m_dvdReader = nullptr;
}

// Runs the worker behind the dialog and returns when the thread has ended and its results have
// been delivered. The caller must have connected the worker's finished signal to the dialog's
// accept(), or exec() would wait for the user. A worker that ends before exec() starts is no
// problem: its queued signal is handled in that loop.
void FfVideoModel::runDiscAnalysis(QDialog* frame, QThread* worker, const std::function<void()>& cancel)
{
    worker->start(QThread::InheritPriority);
    frame->exec();
    if (!worker->isFinished()) {
        // The dialog ended before its worker did: nothing may be freed under
        // a worker that still reads, so it is stopped and waited for.
        cancel();
    }
    // Needed after a cancel, and returns at once for a finished thread. Delivering the queued
    // calls afterwards means that callers can read what the slots have set, such as
    // m_dvdTreeTaken, right after this method.
    worker->wait();
    // What the worker handed over after the dialog ended is still queued.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool FfVideoModel::appendDVD(const QString& dvdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                             bool showModeSel, int loadingMode)
{
    return appendDVDFolder(dvdPath, flag, profileIndex, parent, showModeSel, loadingMode);
}

// dvdPath must end with a separator, since the folder name is simply appended: "D:/" gives
// "D:/VIDEO_TS". Without an IFO file there it returns false and shows no message.
bool FfVideoModel::appendDVDFolder(const QString& dvdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                                   bool showModeSel, int loadingMode)
{
    const QString folder = dvdPath + QStringLiteral("VIDEO_TS");
    const QStringList entries = QDir(folder).entryList({QStringLiteral("*.IFO")});
    if (entries.isEmpty())
        return false;
    QStringList paths;
    for (const QString& entry : entries)
        paths.append(folder + QLatin1Char('/') + entry);
    return appendDVDIfos(paths, flag, profileIndex, parent, showModeSel, loadingMode);
}

// Replaces the loaded DVD with a new one. Everything that can turn the load down, such as the
// question, the path check and the mode dialog, comes before removeDVDItem(), so backing out
// leaves the old disc in the list.
bool FfVideoModel::appendDVDIfos(const QStringList& ifoPaths, bool flag, const QModelIndex& profileIndex,
                                 QWidget* parent, bool showModeSel, int loadingMode)
{
    if (uniqueProcessingDlg)
        return false;  // another disc is being analysed
    if (hasDVDItem()
        && ZuMessageBox::question(parent, tr("Warning"),
                                  tr("To load another DVD, the loaded one will be removed. Are you sure to continue?"),
                                  QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes)
            != QDialogButtonBox::Yes)
        return false;
    if (ifoPaths.isEmpty())
        return false;
    m_discParent = parent;
    // Only the first path decides the root. "D:\VIDEO_TS\VIDEO_TS.IFO" becomes
    // "D:/VIDEO_TS/VIDEO_TS.IFO"; dropping the last two sections leaves "D:", and the added slash
    // makes "D:/". With fewer than two slashes there is no folder above to name.
    const QString first = QString(ifoPaths.first()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (first.count(QLatin1Char('/')) < 2)
        return false;
    const QString root = first.section(QLatin1Char('/'), 0, -3) + QLatin1Char('/');
    m_dvdLoadingMode = loadingMode;

    if (showModeSel) {
        ZuDialogContainer<FfDVDParserModeDlg> modeContainer(m_discParent, false);
        FfDVDParserModeDlg* modeDlg = modeContainer.contentWidget();
        modeContainer.setModal(true);
        modeDlg->setMode(loadingMode);
        if (modeContainer.exec() != QDialog::Accepted)
            return false;
        // An accepted choice overrides loadingMode for this load and is stored in the settings.
        const int mode = modeDlg->mode();
        ZuSettings::instance()->setApplicationParam(QStringLiteral("DVD/ShowModeSel"), modeDlg->isShowAgain());
        ZuSettings::instance()->setApplicationParam(QStringLiteral("DVD/DVDLoadingMode"), mode);
        m_dvdLoadingMode = mode;
    }

    // The old disc's rows leave the list before its reader is released, so no listed item is left
    // behind that came from it.
    FfVideoModelItem* ignored = nullptr;
    removeDVDItem(ignored);
    releaseDVDReader();
    m_dvdReader = newDVDReader();
    // Stays false until onLoadDVDFinished() has put a tree into the list; after the analysis it
    // decides whether the new reader is kept.
    m_dvdTreeTaken = false;
    m_dvdDrive = ZuFileUtils::driveOfPath(root);

    bool result = true;
    {
        ZuDialogContainer<FfAddDVDProcessingDlg> container(m_discParent, false);
        m_discProcessingDlg = container.contentWidget();
        uniqueProcessingDlg = m_discProcessingDlg;
        container.setModal(true);
        container.show();

        auto* worker = new FfLoadDVDThread(this);
        worker->setLoadParams(root, m_dvdLoadingMode, ifoPaths, m_dvdReader, this, flag, profileIndex);
        connect(worker, &FfLoadDVDThread::loadDVDItem, this, &FfVideoModel::onLoadDVDFinished);
        // All connections are made before runDiscAnalysis() starts the thread, so no signal can be
        // missed. This one ends the dialog's exec().
        connect(worker, &QThread::finished, m_discProcessingDlg, &QDialog::accept);
        connect(worker, &FfLoadDVDThread::dvdParserInfo, m_discProcessingDlg,
                &FfAddDVDProcessingDlg::setAddDVDProcessingInfo);
        connect(m_discProcessingDlg, &FfAddDVDProcessingDlg::userCanceled, worker, &FfLoadDVDThread::userCanceled);
        runDiscAnalysis(&container, worker, [worker] { worker->userCanceled(); });

        // Both pointers are cleared while the dialog still exists, since it is destroyed with the
        // container at the end of the block.
        uniqueProcessingDlg = nullptr;
        m_discProcessingDlg = nullptr;
        if (!worker->isLoadSucceeded()) {
            ZuMessageBox::information(parent, tr("Load DVD Failed"), worker->resultText(), QDialogButtonBox::Ok);
            result = false;
        }
        // A load that left no tree in the list, also one dropped because the
        // disc left its drive, keeps no reader.
        if (!m_dvdTreeTaken)
            releaseDVDReader();
        worker->deleteLater();
    }
    return result;
}

// Takes ownership of the tree: it is either inserted or deleted here. An empty tree is dropped,
// and so is one whose disc is no longer in the drive. When no drive can be told, the disc check is
// skipped.
void FfVideoModel::onLoadDVDFinished(FfDVDItem* pFfDVDItem, QString strDVDPath)
{
    if (!pFfDVDItem)
        return;
    const QString drive = m_dvdDrive.isEmpty() ? ZuFileUtils::driveOfPath(strDVDPath) : m_dvdDrive;
    if (pFfDVDItem->itemCount() == 0 || (!drive.isEmpty() && !ZuFileUtils::isDVDDiscInDriver(drive))) {
        delete pFfDVDItem;
        return;
    }
    pFfDVDItem->setThumbnail(imgThumbDVDImage());
    pFfDVDItem->setDecorationThumbnail(imgThumbDVDImageSmall());
    // Modes 1 and 3 order the titles by duration and mode 2 by source number; another value keeps
    // the order they came in. Sorting and the transfer mode come before the insertion, so the view
    // gets the tree in its final shape.
    if (m_dvdLoadingMode == 1 || m_dvdLoadingMode == 3)
        pFfDVDItem->sortChildrenByDuration();
    else if (m_dvdLoadingMode == 2)
        pFfDVDItem->sortChildrenBySourceNumber();
    if (m_transferMode)
        checkModelItemForTransferMode(pFfDVDItem);
    pFfDVDItem->setParentItem(m_root);
    m_root->modelInsertItem(pFfDVDItem, -1);
    m_dvdTreeTaken = true;
}

// Serves a new disc and a change of load mode. With newDisc false there is no question and nothing
// is cleared, so the tree of the other mode survives and can be shown again without another
// analysis.
bool FfVideoModel::appendBD(const QString& bdPath, bool flag, const QModelIndex& profileIndex, QWidget* parent,
                            int loadMode, bool newDisc)
{
    if (uniqueProcessingDlg)
        return false;
    if (newDisc && hasBDItem()
        && ZuMessageBox::question(
               parent, tr("Warning"),
               tr("To load another Blu-ray item, the loaded one will be removed. Are you sure to continue?"),
               QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes)
            != QDialogButtonBox::Yes)
        return false;
    // The parent and the profile are remembered because changeLoadBDMode() may have to start an
    // analysis later without being given either.
    m_discParent = parent;
    m_bdProfileIndex = profileIndex;
    const QString label = ZuFileUtils::getCDVolumeName(bdPath);
    m_bdDrive = ZuFileUtils::driveOfPath(bdPath);
    if (newDisc) {
        FfVideoModelItem* ignored = nullptr;
        clearBDModel(ignored);
    }

    bool result = true;
    bool newVersion = false;
    QString reason;
    {
        ZuDialogContainer<FfAddDVDProcessingDlg> container(m_discParent, false);
        m_discProcessingDlg = container.contentWidget();
        uniqueProcessingDlg = m_discProcessingDlg;
        m_discProcessingDlg->setWindowTitle(tr("Loading Blu-ray..."));
        m_discProcessingDlg->setAddDVDProcessingInfo(tr("Analyzing Blu-ray..."));
        container.setModal(true);
        container.show();
        QCoreApplication::processEvents();

        // A tree of this mode is never shown here: a new disc cleared both,
        // and a mode switch analyses only for a mode without one.
        FfVideoModelItem*& stale = loadMode == 1 ? m_bdTreeMode1 : m_bdTreeMode0;
        // stale is a reference to the member, so the assignment resets the member itself. If the
        // new load then fails, no pointer to a deleted tree remains.
        if (stale && !isAttached(stale)) {
            delete stale;
            stale = nullptr;
        }

        auto* worker = new FfLoadBDThread;
        worker->setLoadParams(label, bdPath, loadMode, this, flag, profileIndex);
        connect(worker, &FfLoadBDThread::LoadBDFinish, this, &FfVideoModel::onLoadBDFinished);
        connect(worker, &QThread::finished, m_discProcessingDlg, &QDialog::accept);
        connect(worker, &FfLoadBDThread::BDParserInfo, m_discProcessingDlg,
                &FfAddDVDProcessingDlg::setAddDVDProcessingInfo);
        connect(m_discProcessingDlg, &FfAddDVDProcessingDlg::userCanceled, worker, &FfLoadBDThread::userCanceled);
        runDiscAnalysis(&container, worker, [worker] { worker->userCanceled(); });

        uniqueProcessingDlg = nullptr;
        m_discProcessingDlg = nullptr;
        // The results are copied out before the worker is handed to deleteLater(), because the
        // message boxes below run event loops of their own.
        result = worker->isLoadSucceeded();
        newVersion = worker->isNewVersionSuspected();
        reason = worker->resultText();
        worker->deleteLater();
    }
    if (result)
        return true;
    // A suspected newer disc version gets a box whose OK button reads "Contact Us" and opens the
    // support page; other failures show the worker's own text.
    if (newVersion) {
        ZuDialogContainer<ZuMessageBox> box(parent, false);
        ZuMessageBox* content = box.contentWidget();
        content->setMsgTitle(tr("Load Blu-ray"));
        content->setLabelInfo(
            tr("Failed to load Blu-ray. It maybe the new Blu-ray version. Please contact our support team for help."));
        content->setIcon(ZuMessageBox::Information);
        content->setButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        content->setButtonText(QDialogButtonBox::Ok, tr("Contact Us"));
        content->setDefaultButton(QDialogButtonBox::Ok);
        if (box.exec() == QDialog::Accepted && content->clickedButton() == QDialogButtonBox::Ok)
            QDesktopServices::openUrl(QUrl(ZuProductInfo::instance()->supportUrl()));
    } else {
        ZuMessageBox::information(parent, tr("Load Blu-ray"), reason, QDialogButtonBox::Ok);
    }
    return false;
}

// Like its DVD counterpart it owns the tree and deletes one that is empty or whose disc has gone.
// Mode and path are recorded after that check, so a dropped tree does not change what
// changeLoadBDMode() relies on.
void FfVideoModel::onLoadBDFinished(int loadMode, FfBDItem* pFfBDItem, QString strBDPath)
{
    if (!pFfBDItem)
        return;
    const QString drive = m_bdDrive.isEmpty() ? ZuFileUtils::driveOfPath(strBDPath) : m_bdDrive;
    if (pFfBDItem->itemCount() == 0 || (!drive.isEmpty() && !ZuFileUtils::isBDDiscInDriver(drive))) {
        delete pFfBDItem;
        return;
    }
    m_bdMode = loadMode;
    m_bdPath = strBDPath;
    if (m_transferMode)
        checkModelItemForTransferMode(pFfBDItem);
    // shown refers to the member for this mode, so assigning to it stores the tree there for later
    // switches.
    FfVideoModelItem*& shown = loadMode == 1 ? m_bdTreeMode1 : m_bdTreeMode0;
    FfVideoModelItem* other = loadMode == 1 ? m_bdTreeMode0 : m_bdTreeMode1;
    shown = pFfBDItem;
    int row = -1;
    // The other mode's tree is taken out of the list but not deleted; its member keeps it. The new
    // tree takes over its row: if the old one stood at row 2, the new one is inserted at 2, so the
    // disc keeps its place.
    if (other && isAttached(other)) {
        row = m_root->itemIndex(other);
        m_root->modelRemoveItem(other);
    }
    pFfBDItem->setParentItem(m_root);
    pFfBDItem->setThumbnail(imgThumbBDImage());
    pFfBDItem->setDecorationThumbnail(imgThumbBDImageSmall());
    // Mode 1 orders by duration, any other mode by source number.
    if (loadMode == 1)
        pFfBDItem->sortChildrenByDuration();
    else
        pFfBDItem->sortChildrenBySourceNumber();
    m_root->modelInsertItem(pFfBDItem, row);
}

// Swaps the two trees if the wanted one has been built before, otherwise analyses the remembered
// disc again for that mode. False means the mode is already active, no disc is remembered, or the
// analysis failed.
bool FfVideoModel::changeLoadBDMode(int loadMode)
{
    if (loadMode == m_bdMode)
        return false;
    FfVideoModelItem* wanted = loadMode == 1 ? m_bdTreeMode1 : m_bdTreeMode0;
    if (wanted) {
        FfVideoModelItem* other = loadMode == 1 ? m_bdTreeMode0 : m_bdTreeMode1;
        m_bdMode = loadMode;
        // The swapped-in tree takes the row of the one it replaces; -1 is passed when the other
        // tree is not in the list.
        int row = -1;
        if (other && isAttached(other)) {
            row = m_root->itemIndex(other);
            m_root->modelRemoveItem(other);
        }
        wanted->setParentItem(m_root);
        m_root->modelInsertItem(wanted, row);
        return true;
    }
    if (m_bdPath.isEmpty())
        return false;
    return appendBD(m_bdPath, false, m_bdProfileIndex, m_discParent, loadMode, false);
}

// Forgets the Blu-ray disc entirely, including the tree that is not on show. The visible tree must
// leave the list before it is deleted, or the list would hold a dangling pointer.
void FfVideoModel::clearBDModel(FfVideoModelItem*& nextFocus)
{
    FfVideoModelItem* shown = m_bdMode == 1 ? m_bdTreeMode1 : m_bdMode == 0 ? m_bdTreeMode0 : nullptr;
    if (shown && isAttached(shown))
        m_root->modelRemoveItem(shown);
    // -1 matches neither tree, so afterwards a request for mode 0 or 1 is not mistaken for the
    // active one.
    m_bdMode = -1;
    m_bdPath.clear();
    delete m_bdTreeMode1;
    delete m_bdTreeMode0;
    m_bdTreeMode1 = nullptr;
    m_bdTreeMode0 = nullptr;
    // With the trees gone, this takes care of Blu-ray inputs that sit inside merged items.
    removeBDItem(nextFocus);
}
