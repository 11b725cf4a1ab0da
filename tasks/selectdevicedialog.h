#pragma once

#include <QStringList>

#include "tasks/singlechecktabledialog.h"

class QAbstractButton;
class QFrame;
class QLabel;

// Picks the one device that is to receive files copied from another device.
// The caller's list gets the position of the checked name when OK is pressed.
class SelectDeviceDialog : public SingleCheckTableDialog
{
    Q_OBJECT

public:
    explicit SelectDeviceDialog(QWidget* parent = nullptr);
    ~SelectDeviceDialog() override;

    void setDeviceList(const QStringList& names, QList<int>* selected);

public slots:
    void onButtonBoxClicked(QAbstractButton* button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmView;
    QLabel* lblText;
    QTableView* m_tableView;
    QFrame* frmButtonBoxBackGround;
    QDialogButtonBox* m_buttonBox;
};
