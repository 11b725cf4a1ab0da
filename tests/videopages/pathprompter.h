#pragma once

#include <QString>
#include <QStringList>

#include "core/services/userprompter.h"

// Answers the file and folder pickers with set paths; everything else goes to
// `Base` (the plain prompter, or the application's dialogs for the seam).
template <class Base = UserPrompter> class PathPrompter : public Base
{
public:
    QStringList chooseFiles(QWidget*, const QString&, const QString&, const QString&, QString*) override
    {
        return files;
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folder; }

    QStringList files;
    QString folder;
};
