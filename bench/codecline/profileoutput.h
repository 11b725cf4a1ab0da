#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

#include "codeclinerecords.h"

class PresetryItem;

// A record's text field, cut to fit and ended.
template <size_t N> void setText(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<size_t>(size_t(text.size()), N - 1));
}

// The output record the video list makes of a profile, writing to `target`
// with `extraOptions` in place of the profile's own.
COOutput profileOutput(const PresetryItem& profile, const QString& target, const QString& extraOptions);
