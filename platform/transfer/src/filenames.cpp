/*
 * Turns arbitrary text into file and folder names that fit a byte limit. Characters are replaced
 * or dropped first, then leading dots and blanks go, and the cut to kNameLimit comes last, so that
 * it measures the text actually used.
 */
#include "filenames.h"

namespace {

// An extension longer than this is no extension a name needs kept apart.
constexpr int kMaxExtension = 32;

bool isRemoved(char16_t u)
{
    return u < 0x20 || (u >= 0x7f && u <= 0x9f)  // control characters, DEL, NEL
        || u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x2028 && u <= 0x202e)
        || (u >= 0x2066 && u <= 0x2069);  // line and paragraph separators, direction marks
}

bool isReplaced(char16_t u)
{
    switch (u) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

QString withoutUnsafe(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (isReplaced(c.unicode()))
            result.append(QLatin1Char('_'));
        else if (!isRemoved(c.unicode()))
            result.append(c);
    }
    return result;
}

// Leading dots and blanks would hide the name or name the folder itself.
QString visible(const QString& name, const QString& fallback)
{
    int start = 0;
    while (start < name.size() && (name.at(start) == QLatin1Char('.') || name.at(start).isSpace()))
        ++start;
    const QString rest = name.mid(start).trimmed();
    return rest.isEmpty() ? fallback : rest;
}

}  // namespace

namespace FileNames {

QString cutToBytes(const QString& text, int bytes)
{
    int used = 0;
    int end = 0;
    while (end < text.size()) {
        const int length =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
        const char16_t first = text.at(end).unicode();
        // UTF-8 size of this character. A surrogate pair takes 4 bytes and is stepped over as one,
        // so a cut cannot split it. With a limit of 4, a one-byte letter and a two-byte one fit,
        // and a three-byte one after them is dropped.
        const int size = length == 2 ? 4 : first < 0x80 ? 1 : first < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        end += length;
    }
    return text.left(end);
}

QString cleanFolderName(const QString& name, const QString& fallback)
{
    return cutToBytes(visible(withoutUnsafe(name), fallback), kNameLimit);
}

QString cleanFileName(const QString& name, const QString& fallback)
{
    const QString safe = withoutUnsafe(name).trimmed();
    const int dot = int(safe.lastIndexOf(QLatin1Char('.')));
    // A leading or trailing dot, or more than 32 characters from the dot on, leaves no extension
    // to keep, so the name is cut as a whole.
    if (dot <= 0 || dot == safe.size() - 1 || safe.size() - dot > kMaxExtension)
        return cleanFolderName(safe, fallback);
    return fitName(visible(safe.left(dot), fallback), safe.mid(dot));
}

QString fitName(const QString& base, const QString& tail)
{
    // Only the base is shortened, so the tail must itself fit in kNameLimit.
    return cutToBytes(base, kNameLimit - int(tail.toUtf8().size())) + tail;
}

}  // namespace FileNames
