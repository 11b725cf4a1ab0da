#pragma once

#include <QLineEdit>

// The line edit of the search box. It tells when it gains and loses focus,
// and a click only gives it focus: the cursor stays where it was.
class QLineEditFocus : public QLineEdit
{
    Q_OBJECT

public:
    explicit QLineEditFocus(QWidget* parent = nullptr);

signals:
    void infocus();
    void outfocus();
    void clicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
