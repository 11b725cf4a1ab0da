#pragma once

#include <memory>

#include <QObject>

// For tests that drive the real program from outside: with
// HARBORLINE_REPORT_MODAL_WINDOWS set, every modal window that is shown
// writes a line MODAL, the classes of the window and of its child widgets and
// its title in quotes to the standard output, so that a parent process knows
// which dialog is open (and can, for example, send a signal behind it)
// without guessing by time.
class ModalWindowReport : public QObject
{
    Q_OBJECT

public:
    // Null unless the variable is set.
    static std::unique_ptr<ModalWindowReport> fromEnvironment();

    ModalWindowReport();
    ~ModalWindowReport() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
