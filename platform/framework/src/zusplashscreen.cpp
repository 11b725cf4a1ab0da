#include "zusplashscreen.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextDocument>

namespace {

const QSize kPlainSize(480, 300);
constexpr int kMargin = 16;
constexpr int kLineHeight = 22;

}  // namespace

ZuSplashScreen::ZuSplashScreen(QWidget* parent)
    : QSplashScreen(parent ? parent->screen() : nullptr)
{
    QPixmap plain(kPlainSize);
    plain.fill(QColor(0x1d, 0x3a, 0x5f));
    setPixmap(plain);
}

ZuSplashScreen::~ZuSplashScreen() = default;

void ZuSplashScreen::setBackgroundImage(const QString& path)
{
    const QPixmap picture(path);
    if (!picture.isNull())
        setPixmap(picture);
}

void ZuSplashScreen::showMessage(const QString& richText)
{
    m_message = richText;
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
    QSplashScreen::finish(mainWindow);
}

void ZuSplashScreen::drawContents(QPainter* painter)
{
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QRect bottomLine(area.left(), area.bottom() - kLineHeight, area.width(), kLineHeight);
    const QRect aboveBottom = bottomLine.translated(0, -kLineHeight);
    drawRichText(painter, m_message, bottomLine, Qt::AlignLeft);
    drawRichText(painter, m_version, aboveBottom, Qt::AlignLeft);
    drawRichText(painter, m_copyRight, bottomLine, Qt::AlignRight);
    for (auto layout = m_layouts.begin(); layout != m_layouts.end();) {
        const QString& html = layout->first;
        if (html == m_message || html == m_version || html == m_copyRight)
            ++layout;
        else
            layout = m_layouts.erase(layout);
    }
}

QTextDocument& ZuSplashScreen::laidOut(const QString& html)
{
    std::unique_ptr<QTextDocument>& document = m_layouts[html];
    if (!document) {
        document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setHtml(html);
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
    const qreal x = (align & Qt::AlignRight) ? box.right() - size.width() : box.left();
    const qreal y = box.top() + (box.height() - size.height()) / 2;
    painter->save();
    painter->translate(x, y);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, QColor(MessageColor()));
    context.clip = QRectF(0, 0, size.width(), size.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}
