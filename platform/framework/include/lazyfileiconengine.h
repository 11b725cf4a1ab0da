#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QStringList>

#include <memory>
#include <vector>

#include "frameworkexport.h"

class PictureDecoder;

// An icon made of image files that are read only when the icon is first drawn
// or asked for its sizes; Qt reads every file as it is added, which costs the
// start-up the decoding of pictures nobody has looked at yet.
class FRAMEWORK_EXPORT LazyFileIconEngine : public QIconEngine
{
public:
    explicit LazyFileIconEngine(const QStringList& files);
    ~LazyFileIconEngine() override;

    // The files decode on threads of their own from now on, for an icon that
    // is drawn soon (a window's, sent as the window is made).
    void decodeAhead();

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    const QIcon& loaded();

    QStringList m_files;
    QIcon m_icon;
    bool m_loaded = false;
    std::vector<std::shared_ptr<PictureDecoder>> m_ahead;
};
