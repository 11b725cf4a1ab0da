#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Import pickers. Each remembers the last choice; a cancelled dialog
// returns an empty list and leaves the remembered place alone.
QStringList selectFilesForImport(QWidget* parent, int kind, int modelCode);
QStringList selectFiles(QWidget* parent, const QString& filter, bool single);
QStringList selectFolderFilesForImport(QWidget* parent, int kind, int modelCode);
// What the folder picker keeps of a chosen folder: its files (recursively)
// that a node of the kind on a device of the model code takes.
QStringList importFilesOfFolder(const QString& folder, int kind, int modelCode);
