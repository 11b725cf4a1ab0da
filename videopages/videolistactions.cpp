/*
 * Holds list and disc operations as static functions that keep no state: view, model, menu and
 * entries come from the calling page. The row functions read the selection from the view and let
 * the model do the change. The disc functions ask ZuFileUtils about drives and FfVideoForm about
 * folders, and chooseViewMode weighs the stored setting against the product's parameters.
 */
#include "videopages/videolistactions.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "ffvideoitempropertydlg.h"
#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"
#include "zucontainers.h"
#include "zufileutils.h"
#include "zumessagebox.h"
#include "zuproductinfo.h"
#include "zuwaitingwidget.h"

#include "core/services/userprompter.h"
#include "videopages/ffvideoform.h"
#include "videopages/optiondialog.h"

void VideoListActions::removeSelected(QWidget* page, FfVideoView* view, FfVideoModel* model)
{
    // The selection is read before anything is removed, since removal changes it.
    const QModelIndexList rows = view->selectedItems();
    if (rows.isEmpty() || !model)
        return;
    ZuWaitingWidget wait(page);
    wait.setModal(true);
    wait.show();
    FfVideoModelItem* next = nullptr;
    // The model sets next to the item that should become current. It is checked with isItemValid
    // before use, and null leaves the current row to the view.
    model->removeIndexes(rows, next);
    if (next && model->isItemValid(next))
        view->setCurrentIndex(model->itemIndex(next, 0));
    wait.closeDialog();
}

void VideoListActions::editOutputName(FfVideoView* view, FfVideoModel* model, FfVideoModelItem* item)
{
    // keyColumn turns the column's key into its position in this model, so the cell is right
    // wherever the output column stands.
    const QModelIndex cell = model->itemIndex(item, model->keyColumn(FfVideoModelItem::ffvideo_column_output));
    view->setFocus(Qt::OtherFocusReason);
    view->edit(cell);
    view->scrollTo(cell, QAbstractItemView::EnsureVisible);
}

void VideoListActions::showProperties(QWidget* page, FfVideoView* view)
{
    const QModelIndexList rows = view->selectedItems();
    if (rows.size() != 1)
        return;
    ZuDialogContainer<FfVideoItemPropertyDlg> frame(page, true);
    frame.contentWidget()->init(rows.first());
    frame.exec();
}

// The stored mode counts only from 1 to 3 and when the product allows switching. Stored 1 gives
// the list and stored 2 the report; with switching off, a stored 1 is ignored and
// defaultVideoShowMode decides, where any number but 1 means report.
void VideoListActions::chooseViewMode(FfVideoView* view)
{
    const auto productNumber = [](const char* key) {
        return ZuProductInfo::instance()->extendParam(QLatin1String(key)).trimmed().toInt();
    };
    const int saved = OptionDialog::videoViewShowMode();
    const bool keepSaved = saved >= 1 && saved <= 3 && productNumber("switchVideoShowMode") == 1;
    const int wanted = keepSaved ? saved : productNumber("defaultVideoShowMode");
    const auto mode = wanted == 1 ? FfVideoView::ViewMode_List : FfVideoView::ViewMode_Report;
    view->setViewMode(mode);
    // A stored 3 or nothing at all is replaced by the mode in use.
    OptionDialog::setVideoViewShowMode(int(mode));
}

bool VideoListActions::isDeleteKeyIn(const FfVideoView* view, const QObject* watched, const QEvent* event)
{
    // The type is tested before the cast, since only a key event may be read as QKeyEvent.
    return watched == view && event->type() == QEvent::KeyPress
        && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Delete;
}

void VideoListActions::refillDriveMenu(QMenu* menu, QList<QAction*>& entries, bool bluray, QObject* owner)
{
    const QStringList drives = ZuFileUtils::getCDDrivers();
    // The old actions are deleted along with their connections, which is why the caller has to
    // connect the new ones after each refill.
    for (QAction* entry : std::as_const(entries)) {
        menu->removeAction(entry);
        delete entry;
    }
    entries.clear();
    for (const QString& drive : drives) {
        QString text = drive;
        const QString volume = ZuFileUtils::getCDVolumeName(drive);
        // Drive "E:" with volume "FILM" reads "E: (FILM)". Both values go in with one arg call, so
        // a "%1" inside a volume name is not replaced.
        if (!volume.isEmpty())
            text = QStringLiteral("%1 (%2)").arg(drive, volume);
        auto* entry = new QAction(text, owner);
        // The plain drive is kept as data, because the text may also hold the volume name.
        entry->setData(drive);
        entries.append(entry);
        menu->addAction(entry);
        entry->setEnabled(bluray ? ZuFileUtils::isBDDiscInDriver(drive) : ZuFileUtils::isDVDDiscInDriver(drive));
    }
}

QString VideoListActions::chooseDVDFolder(QWidget* page)
{
    const QString chosen =
        UserPrompter::instance()->chooseFolder(page, tr("Select DVD Folder"), OptionDialog::lastDVDFolder());
    if (chosen.isEmpty())
        return QString();
    // The folder returned is the root found from the choice, which may differ from the folder
    // picked.
    const QString root = FfVideoForm::findDVDRootFolder(chosen);
    if (root.isEmpty())
        ZuMessageBox::information(nullptr, tr("Warning"),
                                  tr("The selected DVD folder is invalid. Please choose another one."),
                                  QDialogButtonBox::Ok);
    return root;
}

void VideoListActions::warnInvalidDisc()
{
    ZuMessageBox::information(nullptr, tr("Warning"), tr("The disc is invalid. Please choose another one."),
                              QDialogButtonBox::Ok);
}

// The id is asked for only when the path is a drive; a folder or file gives 0.
uint VideoListActions::discIdOf(const QString& path)
{
    return ZuFileUtils::isCDDriver(path) ? ZuFileUtils::getDeviceIDFromChar(path) : 0;
}
