#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

class QWidget;

// For the start-up benchmark: with HARBORLINE_REPORT_FIRST_PAINT set, the
// first time a window has been painted a line "PAINTED" is written to the
// standard output, so that a parent process can time a fresh start to the
// painted window (and then end the process).
class FirstPaintReport : public QObject
{
    Q_OBJECT

public:
    // Null unless the variable is set.
    static std::unique_ptr<FirstPaintReport> fromEnvironment(QWidget* window);

    explicit FirstPaintReport(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QPointer<QWidget> m_window;
    bool m_seen = false;
};
