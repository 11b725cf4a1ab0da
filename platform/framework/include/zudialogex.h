#pragma once

#include <QDialog>
#include <QPointer>

#include "frameworkexport.h"

class QVBoxLayout;

// Dialog frame around one content widget. When the content is a QDialog, its
// accept(), reject(), done(n) or finished(int) ends the frame with that
// result, and closing the frame (window close button, Escape) goes to the
// content's close handling, which may refuse.
class FRAMEWORK_EXPORT ZuDialogEx : public QDialog
{
    Q_OBJECT

public:
    explicit ZuDialogEx(QWidget* parent = nullptr);
    ~ZuDialogEx() override;

    virtual void prevSetContentWindow(QWidget* content);
    // resizable false fixes the frame to the content's size hint.
    virtual void setContentWindow(QWidget* content, bool resizable);
    virtual void postSetContentWindow(QWidget* content);
    QWidget* contentWindow() const;

    // Modal; answered by the test seam's dialog responder when one is set.
    int exec() override;

public slots:
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool contentAgreesToClose();

    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
    bool m_forwardingClose = false;
    int m_endCount = 0;
};
