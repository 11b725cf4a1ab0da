#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// The output folder of the ringtone pages: chosen in the folder picker and
// opened in the file manager.
class OutputFolderPicker
{
    Q_DECLARE_TR_FUNCTIONS(OutputFolderPicker)

public:
    // The folder the user picks instead of `current`; empty when cancelled,
    // unchanged or, after saying so, not writable.
    static QString chooseWritable(QWidget* parent, const QString& current);
    // Shows the folder, made first when it is missing.
    static void open(const QString& folder);
};
