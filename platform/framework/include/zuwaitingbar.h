#pragma once

#include <QLabel>

#include "frameworkexport.h"

class QTimer;

// Busy indicator: a block that sweeps across the label. It runs while shown
// unless stopped.
class FRAMEWORK_EXPORT ZuWaitingBar : public QLabel
{
    Q_OBJECT

public:
    explicit ZuWaitingBar(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const;
    int phase() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    QTimer* m_timer = nullptr;
    int m_phase = 0;
    bool m_stopped = false;
};
