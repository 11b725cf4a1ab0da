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

// The general conversion, through QString: Qt's handling of malformed UTF-8 and of a cut
// through a surrogate pair is what the wide getters have always handed over.
inline bool fillWideUtf8ThroughQString(wchar_t* buffer, int capacity, const char* utf8)
{
    return fillWide(buffer, capacity, QString::fromUtf8(utf8 ? utf8 : ""), utf8 != nullptr);
}

// Same result as fillWideUtf8ThroughQString() without the two allocations: decodes well-formed
// UTF-8 straight into the buffer, counting the limit in UTF-16 units as QString::left() does.
// Anything whose Qt result is not plain decoding (malformed or overlong bytes, encoded
// surrogates, byte order marks, noncharacters, a cut through a pair) takes the general path.
inline bool fillWideUtf8(wchar_t* buffer, int capacity, const char* utf8)
{
    static_assert(sizeof(wchar_t) == 4, "the direct fill writes one UTF-32 unit per character");
    if (!buffer || capacity <= 0 || !utf8)
        return fillWideUtf8ThroughQString(buffer, capacity, utf8);
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    const int limit = capacity - 1;
    int units = 0;
    int n = 0;
    while (*s) {
        const unsigned char b = s[0];
        char32_t cp;
        int length;
        if (b < 0x80) {
            cp = b;
            length = 1;
        } else if (b >= 0xC2 && b <= 0xDF && continuation(s[1])) {
            cp = (char32_t(b & 0x1F) << 6) | (s[1] & 0x3F);
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF && continuation(s[1]) && continuation(s[2])) {
            cp = (char32_t(b & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            length = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return fillWideUtf8ThroughQString(buffer, capacity, utf8);
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(s[1]) && continuation(s[2]) && continuation(s[3])) {
            cp = (char32_t(b & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) | (char32_t(s[2] & 0x3F) << 6)
                | (s[3] & 0x3F);
            length = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                return fillWideUtf8ThroughQString(buffer, capacity, utf8);
        } else {
            return fillWideUtf8ThroughQString(buffer, capacity, utf8);
        }
        if (cp == 0xFEFF || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return fillWideUtf8ThroughQString(buffer, capacity, utf8);
        const int width = cp >= 0x10000 ? 2 : 1;
        if (units + width > limit) {
            if (units < limit)
                return fillWideUtf8ThroughQString(buffer, capacity, utf8);
            break;
        }
        buffer[n++] = wchar_t(cp);
        units += width;
        s += length;
    }
    buffer[n] = 0;
    return true;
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
