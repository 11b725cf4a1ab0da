#pragma once

#include <QStringList>

class FfVideoModel;

// The longest ringtone an iPhone plays. Longer files are written and
// transferred without complaint, and the phone then never offers them.
class RingtoneLength
{
public:
    static constexpr int maxSeconds = 40;

    // Sections are whole seconds when the ringtone editor set them; a source
    // left untrimmed counts with its full length.
    static bool fits(double seconds);
    // The names of the list's checked sources that would make longer
    // ringtones, in list order.
    static QStringList tooLong(FfVideoModel* list);

private:
    RingtoneLength() = delete;
};
