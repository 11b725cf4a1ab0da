#pragma once

#include <QString>

// One label a contact's value can carry: its id, the group it belongs to
// (0 phone, 1 e-mail, 2 URL, 3 address, 4 dates, 5 instant messaging,
// 6 social profiles, 7 related people, 8 tones and other) and its text.
struct ContactLabelRow
{
    int id;
    int group;
    const char* label;
};

constexpr int contactLabelCount = 46;
extern const ContactLabelRow contactLabelTable[contactLabelCount];

// The label of the first row with the id; empty when none has it.
QString contactLabelOfId(int id);
// The id of the first row of the group whose label equals the text ignoring case; -1 when none.
int contactLabelIdOf(int group, const QString& label);
