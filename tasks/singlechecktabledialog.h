#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QDialogButtonBox;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The target pickers: a table of names with a box each, of which one at most
// is checked; OK hands the checked entry's key to the caller's list. The
// dialog built on it lays out the table and the buttons.
class SingleCheckTableDialog : public QDialog
{
    Q_OBJECT

public:
    ~SingleCheckTableDialog() override;

    QTableView* tableView() const;
    QDialogButtonBox* buttonBox() const;

public slots:
    void m_standardItemChanged(QStandardItem* item);

protected:
    explicit SingleCheckTableDialog(QWidget* parent);

    // Sets the table up as a picker, with one row selected at a time and no
    // header, and gives it the model.
    void prepareTable(QTableView* table, QDialogButtonBox* buttons);
    // Shows the entries, all unchecked, the first row selected; OK will add
    // the checked key to selected.
    void showEntries(const QMap<int, QString>& entries, QList<int>* selected);
    // OK: the checked key, if any, goes to the caller's list and the dialog
    // ends accepted; with no rows at all nothing happens.
    void acceptChecked();

private:
    QList<int>* selected;
    QStandardItemModel* model;
    QTableView* m_table;
    QDialogButtonBox* m_buttonBox;
};
