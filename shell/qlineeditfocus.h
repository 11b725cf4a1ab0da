#pragma once

#include <QLineEdit>

// The line edit of the search box.
class QLineEditFocus : public QLineEdit
{
    Q_OBJECT

public:
    explicit QLineEditFocus(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
    }
};
