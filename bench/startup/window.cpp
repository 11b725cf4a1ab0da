// The reference of bench_startup: a plain Qt window of the main window's size
// that reports its first paint.

#include <QApplication>
#include <QWidget>

#include "shell/firstpaintreport.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 700);
    const std::unique_ptr<FirstPaintReport> report = FirstPaintReport::fromEnvironment(&window);
    window.show();
    return QApplication::exec();
}
