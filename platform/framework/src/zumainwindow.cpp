/*
 * Top-level window that frames one content widget beneath a slim menu row. A content change takes
 * three calls in order: prevSetContentWindow copies title and icon, setContentWindow puts the
 * widget into the layout and starts watching it, and postSetContentWindow shows it. From then on
 * the event filter mirrors the content's title changes, and closing the window asks the content
 * first. Window geometry travels to and from ZuSettings under one shared key.
 */
#include "zumainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "lazyfileiconengine.h"
#include "zudiscwatcher.h"
#include "zusettings.h"

ZuMainWindow::ZuMainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_menuRow = new QHBoxLayout;
    m_menuRow->setContentsMargins(0, 0, 0, 0);
    // The stretch takes up the free width, so a menu widget added after it sits at the right edge.
    m_menuRow->addStretch(1);
    m_layout->addLayout(m_menuRow);

    m_discWatcher = new ZuDiscWatcher(QStringLiteral("/proc/self/mounts"), this);
    connect(m_discWatcher, &ZuDiscWatcher::discRemoved, this, &ZuMainWindow::DVDMoveComplete);
}

ZuMainWindow::~ZuMainWindow() = default;

// An icon set here outranks the content's own, because prevSetContentWindow takes that one only
// while m_largeIcon is null.
void ZuMainWindow::setLargeIcon(const QString& path)
{
    m_largeIcon = QIcon(new LazyFileIconEngine({path}));
    if (!m_largeIcon.isNull())
        setWindowIcon(m_largeIcon);
}

QIcon ZuMainWindow::largeIcon() const
{
    return m_largeIcon;
}

void ZuMainWindow::setUserMenuWidget(QWidget* widget)
{
    if (m_userMenu == widget)
        return;
    // The previous menu widget is destroyed, not just detached, so callers must not keep using it.
    // Passing null ends here with an empty menu row.
    delete m_userMenu.data();
    m_userMenu = widget;
    if (widget) {
        widget->setParent(this);
        m_menuRow->addWidget(widget);
        widget->show();
    }
}

QWidget* ZuMainWindow::userMenuWidget() const
{
    return m_userMenu.data();
}

QString ZuMainWindow::geometrySettingsKey()
{
    return QStringLiteral("Application/MainWindowGeometry");
}

// True means a stored geometry was restored and width and height were ignored; false means the
// default size was used. For example, 800x600 on an available area of 1920x1040 at the origin is
// placed at x 560, y 220.
bool ZuMainWindow::loadDefaultWindowPos(int width, int height)
{
    const QByteArray stored = ZuSettings::instance()->applicationParam(geometrySettingsKey(), QVariant()).toByteArray();
    if (!stored.isEmpty() && restoreGeometry(stored))
        return true;
    resize(width, height);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area));
    }
    return false;
}

bool ZuMainWindow::saveWindowPos()
{
    const QByteArray geometry = saveGeometry();
    if (geometry.isEmpty())
        return false;
    ZuSettings* settings = ZuSettings::instance();
    settings->setApplicationParam(geometrySettingsKey(), geometry);
    // Reads the value back, so true means the settings now return exactly these bytes.
    return settings->applicationParam(geometrySettingsKey(), QVariant()).toByteArray() == geometry;
}

void ZuMainWindow::prevSetContentWindow(QWidget* content)
{
    if (!content)
        return;
    setWindowTitle(content->windowTitle());
    if (!content->windowIcon().isNull() && m_largeIcon.isNull())
        setWindowIcon(content->windowIcon());
}

void ZuMainWindow::setContentWindow(QWidget* content, bool resizable)
{
    if (!content)
        return;
    if (m_content && m_content != content) {
        m_content->removeEventFilter(this);
        m_layout->removeWidget(m_content);
    }
    m_content = content;
    // Reparenting clears the window flags and hides the widget, so a former top-level window
    // becomes an embedded child that stays invisible until it is shown again.
    if (content->parentWidget() != this)
        content->setParent(this);
    m_layout->addWidget(content, 1);
    // SetFixedSize pins the window to the layout's size hint, which is how a content that is not
    // resizable stops the user from resizing the frame.
    m_layout->setSizeConstraint(resizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    content->installEventFilter(this);
}

void ZuMainWindow::postSetContentWindow(QWidget* content)
{
    if (!content)
        return;
    content->show();
    m_layout->activate();
}

QWidget* ZuMainWindow::contentWindow() const
{
    return m_content.data();
}

bool ZuMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the title is copied; the event itself still goes on to the content.
    if (watched == m_content && event->type() == QEvent::WindowTitleChange)
        setWindowTitle(m_content->windowTitle());
    return QWidget::eventFilter(watched, event);
}

void ZuMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_content) {
        // A new close event starts out accepted, so the content has to ignore it to keep the
        // window open.
        QCloseEvent contentClose;
        QCoreApplication::sendEvent(m_content.data(), &contentClose);
        if (!contentClose.isAccepted()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}
