/*
 * Draws a splash screen with three rich-text lines over a picture or a plain background. The
 * setters store the HTML and repaint at once; drawContents() then places each line, using text
 * layouts cached by their HTML. finish() waits on an event loop of its own until the main window
 * is exposed, for a limited time, before handing over to Qt's finish.
 */
#include "zusplashscreen.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

namespace {

const QSize kPlainSize(480, 300);
constexpr int kMargin = 16;
constexpr int kLineHeight = 22;
constexpr int kExposeTimeoutMs = 1000;

// Ends a local event loop once a window has been exposed.
class ExposeWaiter : public QObject
{
public:
    explicit ExposeWaiter(QEventLoop& loop)
        : m_loop(loop)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window handles the event. Queuing the quit lets that handling
        // go first, so the loop ends after it.
        if (event->type() == QEvent::Expose)
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
};

// Qt's own finish polls for the exposure with sleeps of 10 ms between
// rounds of events, which holds up the start by up to a sleep after the
// window has painted; this wakes on the exposure itself.
void waitUntilExposed(QWindow* window)
{
    if (!window || window->isExposed())
        return;
    QEventLoop loop;
    ExposeWaiter waiter(loop);
    window->installEventFilter(&waiter);
    QElapsedTimer clock;
    clock.start();
    // Checked again after each wake-up, because an expose event can also report that a window is
    // no longer exposed.
    while (!window->isExposed()) {
        // Only the rest of the limit is waited for: after a wake-up at 300 ms, 700 ms remain. A
        // window that never appears therefore delays the start by about a second.
        const int remaining = kExposeTimeoutMs - int(clock.elapsed());
        if (remaining <= 0)
            break;
        // With the loop as context object, a timer still pending when the loop is destroyed does
        // nothing.
        QTimer::singleShot(remaining, &loop, &QEventLoop::quit);
        loop.exec();
    }
    window->removeEventFilter(&waiter);
}

}  // namespace

// The parent only selects the screen; it does not become the Qt parent and does not own the
// splash.
ZuSplashScreen::ZuSplashScreen(QWidget* parent)
    : QSplashScreen(parent ? parent->screen() : nullptr)
{
    // The pixmap sets the size of the splash, so it has one even if no picture is ever loaded.
    QPixmap plain(kPlainSize);
    plain.fill(QColor(0x1d, 0x3a, 0x5f));
    setPixmap(plain);
}

ZuSplashScreen::~ZuSplashScreen() = default;

void ZuSplashScreen::setBackgroundImage(const QString& path)
{
    const QPixmap picture(path);
    // A missing or unreadable picture keeps the background already set.
    if (!picture.isNull())
        setPixmap(picture);
}

void ZuSplashScreen::setBackgroundImage(const QImage& picture)
{
    if (!picture.isNull())
        setPixmap(QPixmap::fromImage(picture));
}

void ZuSplashScreen::showMessage(const QString& richText)
{
    m_message = richText;
    // QSplashScreen's repaint also processes events, so the text appears even before the main
    // event loop runs; handlers may therefore run inside this call.
    repaint();
}

void ZuSplashScreen::showCopyRigth(const QString& richText)
{
    m_copyRight = richText;
    repaint();
}

void ZuSplashScreen::showVersion(const QString& richText)
{
    m_version = richText;
    repaint();
}

QString ZuSplashScreen::message() const
{
    return m_message;
}

QString ZuSplashScreen::copyRight() const
{
    return m_copyRight;
}

QString ZuSplashScreen::version() const
{
    return m_version;
}

QString ZuSplashScreen::MessageColor() const
{
    return QStringLiteral("#ffffff");
}

QString ZuSplashScreen::VersionColor() const
{
    return QStringLiteral("#d6e6f5");
}

QString ZuSplashScreen::CopyRightColor() const
{
    return QStringLiteral("#a9c4dd");
}

void ZuSplashScreen::finish(QWidget* mainWindow)
{
    if (mainWindow) {
        // A widget has no window handle until its native window exists, and the wait needs one.
        if (!mainWindow->windowHandle())
            mainWindow->createWinId();
        waitUntilExposed(mainWindow->windowHandle());
    }
    QSplashScreen::finish(mainWindow);
}

void ZuSplashScreen::drawContents(QPainter* painter)
{
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // On the plain 480 by 300 background the bottom line starts at y 261 and the version line
    // above it at y 239, both 448 wide.
    const QRect bottomLine(area.left(), area.bottom() - kLineHeight, area.width(), kLineHeight);
    const QRect aboveBottom = bottomLine.translated(0, -kLineHeight);
    drawRichText(painter, m_message, bottomLine, Qt::AlignLeft);
    drawRichText(painter, m_version, aboveBottom, Qt::AlignLeft);
    drawRichText(painter, m_copyRight, bottomLine, Qt::AlignRight);
    // Drops layouts of replaced texts, so a run of changing messages does not grow the cache. Done
    // after drawing, when no reference from laidOut() is in use.
    for (auto layout = m_layouts.begin(); layout != m_layouts.end();) {
        const QString& html = layout->first;
        if (html == m_message || html == m_version || html == m_copyRight)
            ++layout;
        else
            layout = m_layouts.erase(layout);
    }
}

// Lays a text out once and reuses it on later repaints. The reference is valid until
// drawContents() drops that text.
QTextDocument& ZuSplashScreen::laidOut(const QString& html)
{
    std::unique_ptr<QTextDocument>& document = m_layouts[html];
    if (!document) {
        document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setHtml(html);
        // No fixed width, so lines are not wrapped and size() gives the natural width that right
        // alignment needs.
        document->setTextWidth(-1);
    }
    return *document;
}

void ZuSplashScreen::drawRichText(QPainter* painter, const QString& html, const QRect& box, Qt::Alignment align)
{
    if (html.isEmpty())
        return;
    QTextDocument& document = laidOut(html);
    const QSizeF size = document.size();
    // Right-aligned text starts its own width before the box edge: 100 wide with the edge at 463
    // starts at 363.
    const qreal x = (align & Qt::AlignRight) ? box.right() - size.width() : box.left();
    const qreal y = box.top() + (box.height() - size.height()) / 2;
    painter->save();
    painter->translate(x, y);
    QAbstractTextDocumentLayout::PaintContext context;
    // Only the default colour for all three lines; colours set in the HTML take precedence.
    context.palette.setColor(QPalette::Text, QColor(MessageColor()));
    context.clip = QRectF(0, 0, size.width(), size.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}
