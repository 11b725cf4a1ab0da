/*
 * Turns focus changes and presses into signals; QLineEdit handles each focus event first, so
 * listeners meet its updated state.
 */
#include "shell/qlineeditfocus.h"

QLineEditFocus::QLineEditFocus(QWidget* parent)
    : QLineEdit(parent)
{
}

void QLineEditFocus::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit infocus();
}

void QLineEditFocus::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit outfocus();
}

void QLineEditFocus::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}
