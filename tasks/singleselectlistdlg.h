#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QAbstractButton;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// Picks the one playlist or photo album that tracks or photos are moved to.
// The caller's list gets the key of the checked entry when OK is pressed.
class SingleSelectListDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SingleSelectListDlg(QWidget* parent = nullptr);
    ~SingleSelectListDlg() override;

    void setPromptText(const QString& text);
    QString promptText() const;
    void setItemList(const QMap<int, QString>& items, QList<int>* selected);

    QTableView* tableView() const;
    QDialogButtonBox* buttonBox() const;

public slots:
    void onButtonBoxClicked(QAbstractButton* button);
    void m_standardItemChanged(QStandardItem* item);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QList<int>* selected;
    QStandardItemModel* model;

    QFrame* frmListView;
    QLabel* lblTip;
    QTableView* tableAddList;
    QFrame* frmButtonBoxBackGround;
    QDialogButtonBox* m_buttonBox;
};
