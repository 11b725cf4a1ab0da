#pragma once

#include <QDialog>
#include <QStringList>

#include "clipwright.h"

class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

// Lists the files that cannot be converted (or refused a profile) with the
// reasons, and exports the list as tab-separated lines.
class CLIPWRIGHT_EXPORT FfFileCannotConvertDlg : public QDialog
{
    Q_OBJECT
public:
    explicit FfFileCannotConvertDlg(QWidget* parent);
    ~FfFileCannotConvertDlg() override;

    void setFileList(const QStringList& names, const QStringList& reasons);
    void setMessage(const QString& text);
    QString message() const;
    QTableWidget* table() const { return m_table; }

    // One "name TAB reason" line per stored row, in the local 8-bit encoding;
    // false when the file cannot be opened.
    bool exportTo(const QString& path) const;

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onExport();

private:
    void retranslateUi();
    void fillHeader();

    QFrame* m_content = nullptr;
    QLabel* m_label = nullptr;
    QTableWidget* m_table = nullptr;
    QFrame* m_buttonBar = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_ok = nullptr;
    QStringList m_names;
    QStringList m_reasons;
    bool m_customMessage = false;
};
