#pragma once

#include <QFrame>

// The empty first page of the repair wizard's stack; the flow never shows it.
class DRStatusFrame : public QFrame
{
    Q_OBJECT

public:
    explicit DRStatusFrame(QWidget* parent = nullptr);
};
