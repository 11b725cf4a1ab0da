/*
 * Keeps a modal dialog on screen until the code doing the work calls closeDialog. That call sets
 * m_closed, which the other methods consult: before it, Escape and the window's close button have
 * no effect; after it, exec returns at once.
 */
#include "zuwaitingwidget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "zuwaitingbar.h"

ZuWaitingWidget::ZuWaitingWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setWindowTitle(tr("Please wait"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(tr("Please wait..."), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new ZuWaitingBar(this);
    m_bar->setMinimumSize(240, 16);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
}

void ZuWaitingWidget::setText(const QString& text)
{
    m_label->setText(text);
}

QString ZuWaitingWidget::text() const
{
    return m_label->text();
}

int ZuWaitingWidget::exec()
{
    // The work may finish before exec is reached; entering the loop then would wait for a call
    // that has already come.
    if (m_closed)
        return Accepted;
    m_inExec = true;
    const int result = QDialog::exec();
    m_inExec = false;
    return result;
}

bool ZuWaitingWidget::isClosed() const
{
    return m_closed;
}

void ZuWaitingWidget::closeDialog()
{
    m_closed = true;
    // done ends the event loop inside exec; a dialog merely shown has no loop to leave.
    if (m_inExec)
        done(Accepted);
    else
        hide();
}

void ZuWaitingWidget::reject()
{
    // Escape does not end the wait; the work it waits for does.
    if (m_closed)
        QDialog::reject();
}

void ZuWaitingWidget::closeEvent(QCloseEvent* event)
{
    if (m_closed)
        event->accept();
    else
        event->ignore();
}
