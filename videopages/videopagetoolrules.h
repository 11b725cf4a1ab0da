#pragma once

#include "videopages/gettingstartedfrm.h"

// Which loaders and edit buttons of a video page's top tool bar show: a pure
// function of the page's mode (DVD rip or converter), the edit-video switch
// and the product's loader, Blu-ray and brand choices.
class VideoPageToolRules
{
public:
    struct Visibility
    {
        bool edit = false;  // "btnVideoFormEdit", the rip page's one edit button
        bool effect = false;
        bool trim = false;
        bool crop = false;
        bool watermark = false;
        bool loadBD = false;
        bool loadDVD = false;
        bool loadDVDRom = false;
        bool loadDVDFolder = false;
        bool loadIfoFiles = false;
        bool addFiles = false;
        bool addFolder = false;
        bool addVideo = false;
    };

    static Visibility visibility(bool ripMode, bool editVideo, const GettingStartedFrm::Switches& switches);

private:
    VideoPageToolRules() = delete;
};
