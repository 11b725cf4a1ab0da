#pragma once

// The question the video pages' settings dialogs ask when they are left with
// changes, as the test seam took it.

#include <QDialogButtonBox>
#include <QString>
#include <QTest>

#include "zutestseam.h"

inline void compareSaveChangesQuestion(const ZuMessageRequest& asked, const QString& title)
{
    QCOMPARE(asked.kind, ZuMessageKind::Question);
    QCOMPARE(asked.title, title);
    QCOMPARE(asked.text,
             QStringLiteral("You have changed some settings. Do you want to save the changes before exiting?"));
    QCOMPARE(asked.buttons, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(asked.defaultButton, QDialogButtonBox::Yes);
}
