#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class FfVideoModel;
class FfVideoModelItem;
class FfVideoView;
class QAction;
class QEvent;
class QMenu;
class QObject;
class QWidget;

// What the video pages (converter, DVD rip, ringtone maker) do alike to the
// rows of their list and to the DVD sources they offer.
class VideoListActions
{
    Q_DECLARE_TR_FUNCTIONS(VideoListActions)

public:
    // The selected rows go behind a wait; the row the model names next
    // becomes current.
    static void removeSelected(QWidget* page, FfVideoView* view, FfVideoModel* model);
    // The output name of `item` opens for editing in place.
    static void editOutputName(FfVideoView* view, FfVideoModel* model, FfVideoModelItem* item);
    // The property dialog of the one selected row; nothing for more or none.
    static void showProperties(QWidget* page, FfVideoView* view);
    // The list or report mode the settings keep, where the product lets the
    // user switch, else the product's own; what is shown is kept.
    static void chooseViewMode(FfVideoView* view);
    static bool isDeleteKeyIn(const FfVideoView* view, const QObject* watched, const QEvent* event);

    // The menu's drive entries are made again, one per drive, owned by
    // `owner` and enabled while a disc of that kind is in; the caller
    // connects them.
    static void refillDriveMenu(QMenu* menu, QList<QAction*>& entries, bool bluray, QObject* owner);
    // The DVD root of a folder the user chooses; empty when cancelled or,
    // after a warning, when the folder holds no DVD.
    static QString chooseDVDFolder(QWidget* page);
    static void warnInvalidDisc();
    // The id by which a drive reports the disc leaving; 0 off a drive.
    static uint discIdOf(const QString& path);
};
