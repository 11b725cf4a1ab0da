#pragma once

#include <QString>

#include "tasks/singlechecktabledialog.h"

class QAbstractButton;
class QFrame;
class QLabel;

// Picks the one playlist or photo album that tracks or photos are moved to.
// The caller's list gets the key of the checked entry when OK is pressed.
class SingleSelectListDlg : public SingleCheckTableDialog
{
    Q_OBJECT

public:
    explicit SingleSelectListDlg(QWidget* parent = nullptr);
    ~SingleSelectListDlg() override;

    void setPromptText(const QString& text);
    QString promptText() const;
    void setItemList(const QMap<int, QString>& items, QList<int>* selected);

public slots:
    void onButtonBoxClicked(QAbstractButton* button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QFrame* frmListView;
    QLabel* lblTip;
    QTableView* tableAddList;
    QFrame* frmButtonBoxBackGround;
    QDialogButtonBox* m_buttonBox;
};
