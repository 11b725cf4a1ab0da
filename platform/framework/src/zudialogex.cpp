/*
 * Frames a content widget in a dialog that takes over its title, icon and modality and ends
 * together with it. prevSetContentWindow() reads the content while it is still a window,
 * setContentWindow() embeds it and postSetContentWindow() shows and sizes it. Closing runs the
 * other way: the frame asks the content with a close event, and a content dialog that finishes
 * ends the frame through done(). m_forwardingClose and m_endCount keep these two paths from
 * looping or ending the frame twice.
 */
#include "zudialogex.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "zutestseam.h"

ZuDialogEx::ZuDialogEx(QWidget* parent)
    : QDialog(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

ZuDialogEx::~ZuDialogEx() = default;

void ZuDialogEx::prevSetContentWindow(QWidget* content)
{
    if (!content)
        return;
    // Taken while the content is still a window of its own, so what its
    // constructor set up carries over to the frame.
    setWindowTitle(content->windowTitle());
    if (!content->windowIcon().isNull())
        setWindowIcon(content->windowIcon());
    if (auto* dialog = qobject_cast<QDialog*>(content))
        setModal(dialog->isModal());
}

void ZuDialogEx::setContentWindow(QWidget* content, bool resizable)
{
    if (!content)
        return;
    if (m_content && m_content != content) {
        m_content->removeEventFilter(this);
        disconnect(m_content, nullptr, this, nullptr);
        m_layout->removeWidget(m_content);
    }
    m_content = content;
    // Reparenting clears the window flags, so a content dialog becomes an embedded widget; it also
    // hides it, hence the show() in postSetContentWindow().
    if (content->parentWidget() != this)
        content->setParent(this);
    m_layout->addWidget(content);
    m_layout->setSizeConstraint(resizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    content->installEventFilter(this);
    if (auto* dialog = qobject_cast<QDialog*>(content))
        connect(dialog, &QDialog::finished, this, &ZuDialogEx::done);
}

void ZuDialogEx::postSetContentWindow(QWidget* content)
{
    if (!content)
        return;
    content->show();
    m_layout->activate();
    resize(sizeHint().expandedTo(content->sizeHint()));
    content->setFocus();
}

QWidget* ZuDialogEx::contentWindow() const
{
    return m_content.data();
}

int ZuDialogEx::exec()
{
    // A content dialog hides itself when it ends; a frame run again shows it.
    if (m_content) {
        m_content->show();
        if (auto* dialog = qobject_cast<QDialog*>(m_content.data()))
            dialog->setResult(0);
        m_layout->activate();
    }
    if (ZuTestSeam::hasDialogResponder())
        return ZuTestSeam::runDialog(this, m_content.data());
    return QDialog::exec();
}

void ZuDialogEx::done(int result)
{
    // Lets reject() and closeEvent() see whether asking the content has already ended the frame.
    ++m_endCount;
    QDialog::done(result);
}

void ZuDialogEx::reject()
{
    if (m_forwardingClose || !m_content) {
        QDialog::reject();
        return;
    }
    const int endsBefore = m_endCount;
    // The content's handlers may delete this frame while they run, so members are touched only
    // after self is checked.
    QPointer<ZuDialogEx> self(this);
    if (!contentAgreesToClose() || !self)
        return;
    // If the content finished while being asked, the count went from, say, 0 to 1 and the frame is
    // already done.
    if (m_endCount == endsBefore)
        QDialog::reject();
}

bool ZuDialogEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::WindowTitleChange)
            setWindowTitle(m_content->windowTitle());
        else if (event->type() == QEvent::WindowIconChange && !m_content->windowIcon().isNull())
            setWindowIcon(m_content->windowIcon());
    }
    return QDialog::eventFilter(watched, event);
}

void ZuDialogEx::closeEvent(QCloseEvent* event)
{
    const int endsBefore = m_endCount;
    QPointer<ZuDialogEx> self(this);
    if (!contentAgreesToClose()) {
        if (self)
            event->ignore();
        return;
    }
    if (!self)
        return;
    if (m_endCount != endsBefore) {
        event->accept();
        return;
    }
    // QDialog::closeEvent() calls reject(), which with this flag set goes straight to the base
    // class and does not ask the content again.
    m_forwardingClose = true;
    QDialog::closeEvent(event);
    m_forwardingClose = false;
}

bool ZuDialogEx::contentAgreesToClose()
{
    if (!m_content || m_forwardingClose)
        return true;
    QPointer<ZuDialogEx> self(this);
    m_forwardingClose = true;
    // A new close event counts as accepted, so content that does not handle it agrees; only an
    // explicit ignore() refuses.
    QCloseEvent contentClose;
    QCoreApplication::sendEvent(m_content.data(), &contentClose);
    if (!self)
        return false;
    m_forwardingClose = false;
    return contentClose.isAccepted();
}
