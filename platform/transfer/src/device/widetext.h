#pragma once

#include <QString>

// Fills a caller's wide buffer: truncated to capacity - 1 characters and
// always terminated. False (and an empty buffer) when the value is null.
inline bool fillWide(wchar_t* buffer, int capacity, const QString& text, bool present = true)
{
    if (!buffer || capacity <= 0)
        return false;
    buffer[0] = 0;
    if (!present)
        return false;
    const QString cut = text.left(capacity - 1);
    // toWCharArray writes UTF-32 on Linux: one wchar_t per code point, never more than the UTF-16 length.
    const int n = cut.toWCharArray(buffer);
    buffer[qBound(0, n, capacity - 1)] = 0;
    return true;
}

inline bool fillWideUtf8(wchar_t* buffer, int capacity, const char* utf8)
{
    return fillWide(buffer, capacity, QString::fromUtf8(utf8 ? utf8 : ""), utf8 != nullptr);
}

// The text fillWide() hands over with this capacity, read back, for UTF-8
// from the database: the conversion yields no unpaired surrogate, so only a
// cut through a pair changes more than the length (the wide form has no
// half pair and reads back as the replacement character).
inline QString cutLikeWide(const char* utf8, int capacity)
{
    if (!utf8 || capacity <= 0)
        return QString();
    QString text = QString::fromUtf8(utf8);
    if (text.size() > capacity - 1) {
        text.truncate(capacity - 1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.back() = QChar::ReplacementCharacter;
    }
    return text;
}

inline QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}
