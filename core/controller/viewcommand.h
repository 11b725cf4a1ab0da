#pragma once

// The code a view command of the main window's menus carries: the controller
// hands it to the page of the current node and, for device lists, acts on it.
enum ViewCommand {
    CommandPlay = 1,
    CommandAddFile = 2,
    CommandAddFolder = 3,
    CommandLoadDVDRom = 4,
    CommandLoadDVDFolder = 5,
    CommandLoadDVDIfos = 6,
    CommandLoadBDImpl = 7,
    CommandLoadBDFolder = 8,
    CommandSelectAll = 9,
    CommandSelectInvert = 10,
    CommandCheckAll = 11,
    CommandUnCheckAll = 12,
    CommandDeleteSelected = 13,
    CommandDeleteChecked = 14,
    CommandModifyID3Info = 15,
    CommandArtwork = 16,
    // A convert-then-transfer window has closed: the video pages drop the
    // items of the discs that left meanwhile.
    CommandPostConvertCleanup = 17
};
