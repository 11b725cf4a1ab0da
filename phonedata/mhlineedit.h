#pragma once

#include <QLineEdit>

// A line edit that reports focus changes and clicks as signals. A press does
// nothing else: the text cursor stays where it was.
class MhLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MhLineEdit(QWidget* parent = nullptr);
    ~MhLineEdit() override;

signals:
    void infocus();
    void outfocus();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
