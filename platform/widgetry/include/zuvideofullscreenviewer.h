#pragma once

#include <QPointer>

#include "widgetryexport.h"
#include "zuvideoviewer.h"

// A frameless top-level viewer for the whole screen, with a player's control
// bar along its bottom. Escape or a double click leave it.
class WIDGETRY_EXPORT ZuVideoFullScreenViewer : public ZuVideoViewer
{
    Q_OBJECT

public:
    explicit ZuVideoFullScreenViewer(QWidget* parent = nullptr);
    ~ZuVideoFullScreenViewer() override;

    // The bar becomes a child of the viewer; a bar given before is handed
    // back to no parent, hidden. Null only detaches.
    void setControlBar(QWidget* bar);
    QWidget* controlBar() const;

signals:
    void exitFullScreenRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void placeControlBar();
    void leave();

    QPointer<QWidget> m_bar;
};
