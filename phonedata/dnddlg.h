#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>

#include "contactcsv.h"

class QModelIndex;
class QTableWidgetItem;

// Lets the user correct which device contact field each column of a CSV file
// is imported into: a table of the file's columns with a check box and the
// matched field each, and a list of the fields still free to drag onto a row.
// Every change is written straight into the caller's field map, which the
// dialog never frees; the device names it stores are the constant names of
// contactCsvDeviceFields, and a proposal of the layer's own that it replaces
// is released, as nothing else could reach it.
class DndDlg : public QDialog
{
    Q_OBJECT

public:
    explicit DndDlg(QWidget* parent = nullptr);
    ~DndDlg() override;

    // Fills the dialog from the map proposed for the file; called once, before the dialog runs.
    void setCsvMapping(csv_field_map_st* map, const QString& csvFilePath);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onTableItemChanged(QTableWidgetItem* item);
    void onTableDataChanged(const QString& previous);
    void viewTableShowToolTip(const QModelIndex& index);
    void viewListShowToolTip(const QModelIndex& index);
    void onBtnHelpInfoClicked();

private:
    struct Form;

    void setupTables();
    void retranslateForm();
    void giveBackField(const QString& field);

    QStringList freeFields;
    QHash<QString, const char*> fieldByName;
    // The file being matched, named again after a language change.
    QString m_csvFilePath;
    std::unique_ptr<Form> form;
};
