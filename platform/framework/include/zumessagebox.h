#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QString>

#include "frameworkexport.h"

class QAbstractButton;
class QLabel;

// Message box of the application, usable through the static calls or as the
// content of a ZuDialogContainer. Texts are shown as given (Qt decides
// between plain and rich text).
//
// Result of the static calls: the button pressed. Closing the box without a
// button (Escape, window close) gives Cancel when Cancel is offered and
// NoButton otherwise.
// Result of exec(): Accepted for a button of the accept or yes role,
// Rejected otherwise; clickedButton() tells which one.
class FRAMEWORK_EXPORT ZuMessageBox : public QDialog
{
    Q_OBJECT

public:
    // The same numbering as QMessageBox::Icon.
    enum IconKind {
        NoIcon = 0,
        Information = 1,
        Warning = 2,
        Critical = 3,
        Question = 4
    };

    explicit ZuMessageBox(QWidget* parent = nullptr);
    ~ZuMessageBox() override;

    void setMsgTitle(const QString& title);
    QString msgTitle() const;
    void setLabelInfo(const QString& text);
    QString labelInfo() const;
    void setIcon(int kind);
    int icon() const;

    void setButtons(QDialogButtonBox::StandardButtons buttons);
    QDialogButtonBox::StandardButtons buttons() const;
    void setDefaultButton(QDialogButtonBox::StandardButton button);
    QDialogButtonBox::StandardButton defaultButton() const;
    // Relabels an offered button; false when the button is not offered.
    bool setButtonText(QDialogButtonBox::StandardButton button, const QString& text);
    QString buttonText(QDialogButtonBox::StandardButton button) const;
    QAbstractButton* button(QDialogButtonBox::StandardButton button) const;
    // Presses an offered button as the user would.
    void clickButton(QDialogButtonBox::StandardButton button);
    // The button that ended the box; NoButton until one was pressed.
    QDialogButtonBox::StandardButton clickedButton() const;

    // Modal; answered by the test seam's dialog responder when one is set.
    int exec() override;

    static QDialogButtonBox::StandardButton
    information(QWidget* parent, const QString& title, const QString& text,
                QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
                QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    static QDialogButtonBox::StandardButton
    question(QWidget* parent, const QString& title, const QString& text,
             QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    static QDialogButtonBox::StandardButton
    warning(QWidget* parent, const QString& title, const QString& text,
            QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
            QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    static QDialogButtonBox::StandardButton
    critical(QWidget* parent, const QString& title, const QString& text,
             QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QDialogButtonBox::StandardButton ask(int kind, QWidget* parent, const QString& title, const QString& text,
                                                QDialogButtonBox::StandardButtons buttons,
                                                QDialogButtonBox::StandardButton defaultButton);
    void onButtonClicked(QAbstractButton* button);
    QDialogButtonBox::StandardButton closedAnswer() const;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QString m_title;
    int m_icon = NoIcon;
    QDialogButtonBox::StandardButton m_default = QDialogButtonBox::NoButton;
    QDialogButtonBox::StandardButton m_clicked = QDialogButtonBox::NoButton;
};
