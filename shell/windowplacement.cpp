#include "shell/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include "lazyfileiconengine.h"
#include "zumainwindow.h"
#include "zuproductinfo.h"
#include "zuresourcemgr.h"

#include "core/settings/producttype.h"

namespace {

QRect workAreaFor(const QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

int defaultMainWindowWidth(int productType)
{
    return productType == ProductRingtoneMaker ? 700 : 960;
}

QSize roomyDefaultSize(const QSize& base, const QRect& workArea)
{
    if (workArea.isEmpty())
        return base;
    // Past this a window only spreads the lists out.
    const QSize comfortable(1440, 960);
    const QSize grown = QSize(workArea.width() * 4 / 5, workArea.height() * 17 / 20).boundedTo(comfortable);
    // A screen smaller than the base keeps the base, as before.
    return grown.boundedTo(workArea.size()).expandedTo(base);
}

QPoint placeInsideWorkArea(const QRect& window, const QRect& workArea)
{
    int x = window.x();
    int y = window.y();
    if (x < 0)
        x = workArea.left();
    if (y < 0)
        y = workArea.top();
    // QRect's right()/bottom() are inclusive; the edges here are exclusive.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    if (x + window.width() > right)
        x = right - window.width();
    if (y + window.height() > bottom)
        y = bottom - window.height();
    return QPoint(x, y);
}

void placeMainWindow(ZuMainWindow& frame, int width, int height)
{
    // A stored geometry wins; the size matters on a first start only.
    QScreen* primary = QGuiApplication::primaryScreen();
    const QSize size = roomyDefaultSize(QSize(width, height), primary ? primary->availableGeometry() : QRect());
    frame.loadDefaultWindowPos(size.width(), size.height());
    // pos() and move() mean the outer frame once the window manager has
    // framed the window, geometry() and setGeometry() always the client area.
    const QRect geometry = frame.geometry();
    const QPoint place = placeInsideWorkArea(geometry, workAreaFor(frame));
    if (place != geometry.topLeft())
        frame.setGeometry(QRect(place, geometry.size()));
}

QIcon productIcon()
{
    const ZuResourceMgr* resources = ZuResourceMgr::instance();
    auto* engine = new LazyFileIconEngine({resources->applicationIconPath(), resources->applicationLargeIconPath()});
    // Sent with the splash's window, made a moment later.
    engine->decodeAhead();
    return QIcon(engine);
}

void showProductIdentity(ZuMainWindow& frame, const QIcon& icon)
{
    frame.setWindowTitle(ZuProductInfo::instance()->productName());
    frame.setWindowIcon(icon);
}

bool aboutIconHiddenByProduct(const QString& parameter)
{
    if (parameter.isEmpty())
        return false;
    bool ok = false;
    const int value = parameter.trimmed().toInt(&ok, 10);
    return !ok || value == 0;
}
