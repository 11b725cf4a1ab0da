/*
 * Turns presses and focus changes into signals. The focus signals follow the base class handling,
 * and clicked comes on the press of any button.
 */
#include "phonedata/mhlineedit.h"

MhLineEdit::MhLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

MhLineEdit::~MhLineEdit() = default;

void MhLineEdit::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

void MhLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit infocus();
}

void MhLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit outfocus();
}
