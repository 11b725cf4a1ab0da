#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// Picks the one device that is to receive files copied from another device.
// The caller's list gets the position of the checked name when OK is pressed.
class SelectDeviceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SelectDeviceDialog(QWidget* parent = nullptr);
    ~SelectDeviceDialog() override;

    void setDeviceList(const QStringList& names, QList<int>* selected);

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

    QFrame* frmView;
    QLabel* lblText;
    QTableView* m_tableView;
    QFrame* frmButtonBoxBackGround;
    QDialogButtonBox* m_buttonBox;
};
