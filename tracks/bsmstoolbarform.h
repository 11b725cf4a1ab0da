#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QToolButton;

// The bar of the SMS, Contacts and Call List views: add contacts from a file,
// transfer to the PC, back up, delete and restore contacts.
class BSmsToolBarForm : public QFrame
{
    Q_OBJECT

public:
    explicit BSmsToolBarForm(QWidget* parent = nullptr);

    void updateButtonStatus();

signals:
    void onIPhoneTransferStartsignal(QString folder);
    void onBackupStartsignal(QString folder);

public slots:
    void onIPhoneTransferStartslots();
    void onBackupStartslots();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnIPhoneTransfer = nullptr;
    QToolButton* m_btnBackup = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QToolButton* m_btnIPhoneRestore = nullptr;
    QAction* m_csvAction = nullptr;
    QAction* m_vcfAction = nullptr;
    QString m_outputFolder;
};
