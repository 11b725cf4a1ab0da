#include "videopages/ringtoneoutputrule.h"

RingtoneOutputRule::Plan RingtoneOutputRule::plan(const Targets& targets)
{
    Plan plan;
    plan.folder = targets.toPC ? targets.pcFolder.trimmed() : targets.destinationFolder;
    if (targets.toDevice) {
        // A device that left while it was chosen: nothing is made for it elsewhere.
        if (targets.deviceChosen) {
            plan.call = Call::Devices;
            plan.toiTunes = targets.toiTunes;
            plan.deviceOnly = !targets.toiTunes && !targets.toPC;
        }
    } else if (targets.toiTunes) {
        plan.call = Call::ITunes;
        plan.toiTunes = true;
    } else if (targets.toPC) {
        plan.call = Call::MyCache;
    }
    return plan;
}
