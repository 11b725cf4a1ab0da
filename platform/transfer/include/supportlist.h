#pragma once

// Evaluation of the support list: an XML property list that says, per device
// generation and OS version, whether importing into the device ("INPUT") and
// repairing it ("DOCTOR") are allowed.
//
// Shape: root dictionary with the key "Infomations" holding an array of
// dictionaries; each maps generation names ("NANO_2", "VIDEO_1", "TOUCH_4", ...)
// to an array of entries {"IOSVERSION": string, "INPUT": bool, "DOCTOR": bool}.
// "IOSVERSION" is "IPODOS_VERSION" (click-wheel iPods), a symbolic name such as
// "IOS_VERSION_4_2_1", or a plain version such as "6.0.1".

#include "transferexport.h"

extern "C" {

// Fills permissions[0] (import) and permissions[1] (repair) with 1 or 0 and
// returns true when `data` is a well-formed list of the shape above; returns
// false (permissions untouched) for anything else: null or empty data, not a
// property list, a root that is not a dictionary, no "Infomations" array, an
// element that is not a dictionary, a generation whose value is not an array,
// an entry without a string "IOSVERSION" or without boolean "INPUT"/"DOCTOR".
//
// Matching, for a well-formed list:
//  - the generation name is compared exactly (case-sensitive);
//  - the OS version matches an entry when both name the same version:
//    "IOS_VERSION_4_2_1" and "4.2.1" are the same, "4.2" and "4.2.0" are not
//    the same as each other (versions are compared part by part as written);
//  - an entry "IPODOS_VERSION" matches any OS version of that generation
//    (click-wheel iPods have no iOS version), and also an empty or null osVersion;
//  - when several entries match, the last one in the list wins (a list that is
//    updated by appending keeps working).
// A generation that is not in the list, or an OS version that no entry of the
// generation names, gives permissions 0 and 0 with the result true: the list
// was evaluated and allows nothing for a device it does not know, so a newer
// iOS release is not written to before the list has been updated for it.
TRANSFER_EXPORT bool evaluateSupportList(const char* data, int length, const char* generation, const char* osVersion,
                                         int permissions[2]);
}
