#pragma once

#include <functional>

#include <QDialogButtonBox>
#include <QList>
#include <QPointer>
#include <QString>

#include "frameworkexport.h"

class QDialog;
class QWidget;

enum class ZuMessageKind {
    Information,
    Question,
    Warning,
    Critical
};

struct ZuMessageRequest
{
    ZuMessageKind kind = ZuMessageKind::Information;
    QPointer<QWidget> parent;
    QString title;
    QString text;
    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok;
    QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton;
};

// The one place where tests answer modal things without a screen. Without
// responders every box and dialog is real and modal.
class FRAMEWORK_EXPORT ZuTestSeam
{
public:
    using MessageResponder = std::function<QDialogButtonBox::StandardButton(const ZuMessageRequest&)>;
    using DialogResponder = std::function<int(QDialog* frame, QWidget* content)>;

    // While set, ZuMessageBox's static calls return the responder's answer
    // without showing a window, and every request is logged.
    static void setMessageResponder(MessageResponder responder);
    static bool hasMessageResponder();
    static QList<ZuMessageRequest> messages();
    static void clearMessages();

    // While set, ZuDialogEx::exec() and ZuMessageBox::exec() show the dialog
    // without a modal loop and call the responder, which may act on the
    // content (click buttons, set fields, close the frame). When the dialog
    // ended during the responder (the content accepted, rejected or called
    // done(n)), exec() returns that result; otherwise the responder's value.
    static void setDialogResponder(DialogResponder responder);
    static bool hasDialogResponder();

    // Clears both responders and the log.
    static void reset();

    // Used by the framework itself.
    static QDialogButtonBox::StandardButton answerMessage(const ZuMessageRequest& request);
    static int runDialog(QDialog* frame, QWidget* content);

private:
    ZuTestSeam() = delete;
};
