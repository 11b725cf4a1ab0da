#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QString>

// Sort keys of texts under the default locale's collation, kept per text so
// that ordering the same titles or artists again costs a byte comparison per
// pair instead of a collation run. The order is that of
// QString::localeAwareCompare: empty texts first, then the collation.
class CollationKeyCache
{
public:
    CollationKeyCache();

    // Drops the keys when the default locale changed since they were made;
    // call before a batch of keys or comparisons.
    void sync();
    void clear();
    int size() const;

    QCollatorSortKey key(const QString& text);
    int compare(const QString& left, const QString& right);
    // Like compare() for texts whose keys are at hand.
    static int compare(const QString& left, const QCollatorSortKey& leftKey, const QString& right,
                       const QCollatorSortKey& rightKey);

private:
    QLocale m_locale;
    QCollator m_collator;
    QHash<QString, QCollatorSortKey> m_keys;
};
