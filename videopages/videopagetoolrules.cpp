#include "videopages/videopagetoolrules.h"

VideoPageToolRules::Visibility VideoPageToolRules::visibility(bool ripMode, bool editVideo,
                                                              const GettingStartedFrm::Switches& switches)
{
    const bool expanded = switches.expandedInput;
    Visibility shown;
    // The rip page edits through one button; the converter page has one per editor page.
    shown.edit = ripMode && editVideo;
    shown.effect = !ripMode && editVideo;
    shown.trim = shown.effect;
    shown.crop = shown.effect;
    shown.watermark = shown.effect && switches.watermarkBrand;
    // Expanded, the rip page has a button per DVD source and none for Blu-ray;
    // otherwise one DVD button with its menu, and Blu-ray where the product has it.
    shown.loadBD = ripMode && !expanded && switches.blurayInput;
    shown.loadDVD = ripMode && !expanded;
    shown.loadDVDRom = ripMode && expanded;
    shown.loadDVDFolder = shown.loadDVDRom;
    shown.loadIfoFiles = shown.loadDVDRom;
    shown.addFiles = !ripMode && expanded;
    shown.addFolder = shown.addFiles;
    shown.addVideo = !ripMode && !expanded;
    return shown;
}
