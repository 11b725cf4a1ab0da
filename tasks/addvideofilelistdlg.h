#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

class QDialogButtonBox;
class QFrame;
class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The checkable list shown around imports: files to convert first (the user
// unchecks what should not be converted), converted files the device refuses
// (read only), and the choice of target playlists or albums. OK writes what
// is left checked into the caller's list.
class AddVideoFileListDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AddVideoFileListDlg(QWidget* parent = nullptr);
    ~AddVideoFileListDlg() override;

    void setTipText(const QString& text);
    void setSecondTipText(const QString& text);
    // Why each path is listed, shown in the Reason column of the path lists
    // filled after it; a path without one leaves its cell empty.
    void setReasons(const QHash<QString, QString>& reasons);
    void setFileList(QStringList* paths);
    void setFileListWithNames(QStringList* paths, const QMap<QString, QString>& names);
    void setListItems(const QMap<int, QString>& items, QList<int>* selected);
    void showFileList(const QStringList& paths);

    QTableView* tableView() const;
    QDialogButtonBox* buttonBox() const;
    QLabel* tipLabel() const;
    QLabel* secondTipLabel() const;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onExport();
    void onActCheckAll();
    void onActUncheckAll();
    void SetAllCheckBoxState(Qt::CheckState state);
    void m_standardItemChanged(QStandardItem* item);
    void OnUpdateHeaderCheckState(int checked, int total, bool enabled);

private:
    void setupUi();
    void retranslateUi();
    void fillPaths(QStringList* paths, const QMap<QString, QString>* names);
    void setAllChecks(Qt::CheckState state);

    QFrame* frmContent;
    QLabel* lblTip;
    QLabel* lblTip_2;
    QTableView* tableAddFiles;
    QFrame* frmButtonBoxBackGround;
    QDialogButtonBox* m_buttonBox;

    QStringList* resultPaths;
    QList<int>* resultKeys;
    int widthsSet;
    QStandardItemModel* model;
    int mode;
    QPushButton* okButton;
    bool m_readOnly;
    QHash<QString, QString> m_reasons;
};
