/*
 * Holds the fixed list of contact labels and looks them up by id or by group and text, scanning
 * from the top.
 */
#include "phonedata/model/contactlabeltable.h"

// The same text recurs with another id in other groups: "home" is 3 for phones, 100 for e-mail and
// 301 for URLs. Adding a row means raising contactLabelCount too; a count larger than the list
// would leave zeroed rows that land in group 0.
const ContactLabelRow contactLabelTable[contactLabelCount] = {
    {1, 0, "mobile"},      {2, 0, "iphone"},    {3, 0, "home"},          {4, 0, "work"},       {5, 0, "main"},
    {6, 0, "home fax"},    {7, 0, "work fax"},  {8, 0, "other fax"},     {9, 0, "pager"},      {10, 0, "other"},
    {100, 1, "home"},      {101, 1, "work"},    {102, 1, "other"},       {200, 8, "ringtone"}, {201, 8, "texttone"},
    {300, 2, "home page"}, {301, 2, "home"},    {302, 2, "work"},        {303, 2, "other"},    {400, 3, "home"},
    {401, 3, "work"},      {402, 3, "other"},   {500, 6, "Twitter"},     {501, 6, "Facebook"}, {502, 6, "Flickr"},
    {503, 6, "LinkedIn"},  {504, 6, "Myspace"}, {600, 5, "home"},        {601, 5, "work"},     {602, 5, "other"},
    {700, 7, "mother"},    {701, 7, "father"},  {702, 7, "parent"},      {703, 7, "brother"},  {704, 7, "sister"},
    {705, 7, "child"},     {706, 7, "friend"},  {707, 7, "spouse"},      {708, 7, "partner"},  {709, 7, "assistant"},
    {710, 7, "manager"},   {711, 7, "other"},   {800, 4, "anniversary"}, {801, 4, "other"},    {901, 8, "birthday"},
    {900, 8, "notes"},
};

QString contactLabelOfId(int id)
{
    for (const ContactLabelRow& row : contactLabelTable) {
        if (row.id == id)
            return QString::fromLatin1(row.label);
    }
    return {};
}

// The group settles which of several equal texts is meant: group 2 with "Home" gives 301.
int contactLabelIdOf(int group, const QString& label)
{
    for (const ContactLabelRow& row : contactLabelTable) {
        if (row.group == group && label.compare(QLatin1String(row.label), Qt::CaseInsensitive) == 0)
            return row.id;
    }
    return -1;
}
