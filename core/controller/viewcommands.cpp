/*
 * Routes a menu command by the kind of the current node. forward() maps the kind to a page and
 * emits that page's signal; for track and photo lists it then also calls runTrackCommand(), which
 * turns the code into a call on the controller. The kind is read at each call, so a command goes
 * to the node that is current at that moment.
 */
#include "core/controller/viewcommands.h"

#include "core/controller/currentselection.h"
#include "core/controller/devicemodel.h"
#include "core/controller/viewcommand.h"
#include "core/devices/deviceitemkind.h"
#include "core/library/abstracttrackmodel.h"

namespace {

// Which page shows the nodes of a kind, for the commands it takes.
enum class Page {
    None,
    Tracks,
    Photos,
    Device,
    DVDRip,
    VideoConverter,
    RingtoneMaker
};

// A kind that is not listed gives Page::None, and forward() then drops the command silently. A new
// kind of list needs an entry here before menu commands reach it.
Page pageOf(int kind)
{
    switch (kind) {
    case KindAllMedia:
    case KindPodcasts:
    case KindMusic:
    case KindITunesU:
    case KindMovies:
    case KindBooks:
    case KindTVShows:
    case KindRingtones:
    case KindSmartPlaylist:
    case KindCustomPlaylist:
    case KindCameraShot:
    case KindVoiceMemos:
    case KindCacheDevice:
    case KindCacheList:
        return Page::Tracks;
    case KindCameraRoll:
    case KindPhotoAlbum:
    case KindCameraRoll2:
        return Page::Photos;
    case KindAppleDevice:
        return Page::Device;
    case KindDVDRipPage:
        return Page::DVDRip;
    case KindVideoConverterPage:
        return Page::VideoConverter;
    case KindRingtoneMakerPage:
        return Page::RingtoneMaker;
    default:
        return Page::None;
    }
}

}  // namespace

ViewCommands::ViewCommands(DeviceModel& model, const CurrentSelection& selection)
    : m_model(model)
    , m_selection(selection)
{
}

void ViewCommands::forward(qint32 code)
{
    switch (pageOf(m_selection.kind())) {
    case Page::Tracks:
        // The page gets each code, including those handled below: on a music list CommandCheckAll
        // emits the signal with 11 and then calls onCheckAll().
        emit m_model.ferrySignal2TrackMetaform(code);
        runTrackCommand(code);
        break;
    case Page::Photos:
        emit m_model.ferrySignal2trackphotoform(code);
        runTrackCommand(code);
        break;
    // The device node has no page signal, so only the codes runTrackCommand() knows have an effect
    // here.
    case Page::Device:
        runTrackCommand(code);
        break;
    case Page::DVDRip:
        // The three video pages get the signal alone. CommandAddFile must not reach
        // runTrackCommand() from them, as it would start an import to a device.
        emit m_model.ferrySignal2DVDRipForm(code);
        break;
    case Page::VideoConverter:
        emit m_model.ferrySignal2VideoConverterForm(code);
        break;
    case Page::RingtoneMaker:
        emit m_model.ferrySignal2RingtoneMakerForm(code);
        break;
    case Page::None:
        break;
    }
}

void ViewCommands::runTrackCommand(qint32 code)
{
    switch (code) {
    case CommandAddFile:
        m_model.onImportFiles2Dev();
        break;
    case CommandAddFolder:
        m_model.onImportFiles2DevByFloder();
        break;
    case CommandCheckAll:
        m_model.onCheckAll();
        break;
    case CommandUnCheckAll:
        m_model.onUncheckAll();
        break;
    case CommandDeleteSelected:
        m_model.onDeleteSelected();
        break;
    case CommandDeleteChecked:
        m_model.onDeleteChecked();
        break;
    // Codes such as CommandSelectAll or CommandPostConvertCleanup end here without effect; they
    // are left to the pages.
    default:
        break;
    }
}

void ViewCommands::setChecks(bool checked, bool selectedOnly)
{
    AbstractTrackModel* model = m_selection.trackModel();
    if (!model)
        return;
    if (selectedOnly) {
        if (checked)
            model->checkSelected();
        else
            model->uncheckSelected();
    } else if (checked) {
        model->checkAll();
    } else {
        model->uncheckAll();
    }
}
