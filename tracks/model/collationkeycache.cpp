#include "tracks/model/collationkeycache.h"

CollationKeyCache::CollationKeyCache()
    : m_locale(QLocale())
    , m_collator()
{
}

void CollationKeyCache::sync()
{
    const QLocale current;
    if (current == m_locale)
        return;
    m_locale = current;
    // A fresh collator picks the new default the way localeAwareCompare does.
    m_collator = QCollator();
    m_keys.clear();
}

void CollationKeyCache::clear()
{
    m_keys.clear();
}

int CollationKeyCache::size() const
{
    return int(m_keys.size());
}

QCollatorSortKey CollationKeyCache::key(const QString& text)
{
    auto found = m_keys.constFind(text);
    if (found != m_keys.constEnd())
        return found.value();
    return m_keys.insert(text, m_collator.sortKey(text)).value();
}

int CollationKeyCache::compare(const QString& left, const QString& right)
{
    if (left.isEmpty() || right.isEmpty())
        return int(!left.isEmpty()) - int(!right.isEmpty());
    // Copies, not references: the second lookup may grow the table.
    const QCollatorSortKey leftKey = key(left);
    const QCollatorSortKey rightKey = key(right);
    return leftKey.compare(rightKey);
}

int CollationKeyCache::compare(const QString& left, const QCollatorSortKey& leftKey, const QString& right,
                               const QCollatorSortKey& rightKey)
{
    // Empty texts never reach the collator in localeAwareCompare: they come
    // first, before texts that collate as empty.
    if (left.isEmpty() || right.isEmpty())
        return int(!left.isEmpty()) - int(!right.isEmpty());
    return leftKey.compare(rightKey);
}
