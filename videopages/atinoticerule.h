#pragma once

#include <functional>

// When the notice about AMD's graphics driver is shown: the product offers
// AMD acceleration, the user has not turned the notice off, AMD hardware is
// present and its accelerated encoding cannot be used yet. The main window
// asks once per run, the first time a video page comes up.
class ATINoticeRule
{
public:
    struct Facts
    {
        bool productOffersATI = false;  // "showATIControls" is 1
        bool showAtStartUp = false;     // "Conversion/ATISupportShowAtStartUp"
        // Asked only when the facts before them hold: opening the graphics
        // device to answer the second one takes time.
        std::function<bool()> hardwarePresent;
        std::function<bool()> systemSupported;
    };

    static bool applies(const Facts& facts);
    // This run's product and settings, and the graphics probes in force.
    static Facts currentFacts();

private:
    ATINoticeRule() = delete;
};
