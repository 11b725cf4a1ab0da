#pragma once

#include <QDialog>

#include "core/services/userprompter.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// Asks what to do with an exported file whose name is already taken. The
// caller puts its message into "infoTextBrowser"; the dialog ends with one of
// the Answer codes, No and closing the window counting as Closed.
class RePlaceDlg : public QDialog
{
    Q_OBJECT

public:
    // The dialog's result is one of the prompter's conflict answers (Replace to Closed).
    using Answer = UserPrompter::ConflictAnswer;

    explicit RePlaceDlg(QWidget* parent = nullptr);
    ~RePlaceDlg() override;

    void setMessage(const QString& text);

public slots:
    void yes();
    void no();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QGroupBox* m_replaceinfogroupBox = nullptr;
    QLabel* m_infoTextBrowser = nullptr;
    QGroupBox* m_replacerulegroupBox = nullptr;
    QRadioButton* m_replaceradioButton = nullptr;
    QRadioButton* m_renameadioButton = nullptr;
    QRadioButton* m_skipradioButton = nullptr;
    QCheckBox* m_yestoallcheckBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    bool m_messageSet = false;
};
