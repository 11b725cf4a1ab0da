#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "tracks/photomenurules.h"

class PhotoTrackModel;
class QAction;
class QCheckBox;
class QListView;
class QMenu;

// The photo grid of a camera roll or photo album: a thumbnail with a check
// mark per photo, two boxes that check or uncheck every photo and mirror
// whether all or none are checked, and the context menu of photo commands.
// The cells' skin images and margins come from the style sheet.
class trackphotoform : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString itemBgImage READ itemBgImage WRITE setItemBgImage)
    Q_PROPERTY(QString itemBgImageSelect READ itemBgImageSelect WRITE setItemBgImageSelect)
    Q_PROPERTY(QString itemBgImageBorder READ itemBgImageBorder WRITE setItemBgImageBorder)
    Q_PROPERTY(QString itemViewImage READ itemViewImage WRITE setItemViewImage)
    Q_PROPERTY(QString itemViewImageSelect READ itemViewImageSelect WRITE setItemViewImageSelect)
    Q_PROPERTY(QString itemViewImageBorder READ itemViewImageBorder WRITE setItemViewImageBorder)
    Q_PROPERTY(QString itemViewMargin READ itemViewMargin WRITE setItemViewMargin)
    Q_PROPERTY(QColor itemFontColor READ itemFontColor WRITE setItemFontColor)

public:
    explicit trackphotoform(QWidget* parent = nullptr);
    ~trackphotoform() override;

    QListView* photoListView() const;
    // Rebuilt on every request; null before the first.
    QMenu* contextMenu() const;
    QAction* menuAction(PhotoMenuRules::Action action) const;

    // The cell pixmap: background and frame around the picture area.
    QSize itemPixmapSize() const;
    // The cached pixmap of a normal or selected cell, and where in it the
    // picture goes. Built again only after an image property was written.
    QPixmap itemPixmap(bool selected, QRect* pictureArea);

    QString itemBgImage() const { return m_itemBgImage; }
    void setItemBgImage(const QString& path);
    QString itemBgImageSelect() const { return m_itemBgImageSelect; }
    void setItemBgImageSelect(const QString& path);
    QString itemBgImageBorder() const;
    void setItemBgImageBorder(const QString& text);
    QString itemViewImage() const { return m_itemViewImage; }
    void setItemViewImage(const QString& path);
    QString itemViewImageSelect() const { return m_itemViewImageSelect; }
    void setItemViewImageSelect(const QString& path);
    QString itemViewImageBorder() const;
    void setItemViewImageBorder(const QString& text);
    QString itemViewMargin() const;
    void setItemViewMargin(const QString& text);
    QColor itemFontColor() const { return m_itemFontColor; }
    void setItemFontColor(const QColor& color) { m_itemFontColor = color; }

signals:
    void updateUI();

public slots:
    void onPhotoViewContextMenu(const QPoint& position);
    void onContextMenuAboutToShow();
    void onSelectAll();
    void onSignalProcessing(qint32 code);
    void onModelChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QMenu* buildContextMenu();
    PhotoMenuRules::State menuState() const;
    void setImage(QString* path, QPixmap* pixmap, const QString& value);

    QFrame* m_frmPhotoListView;
    QFrame* m_frmAboutCheck;
    QCheckBox* m_cbCheckAll;
    QCheckBox* m_cbUnCheckAll;
    QListView* m_photoListView;

    QMenu* m_menu;
    QAction* m_actions[PhotoMenuRules::ActionCount] = {};
    QList<QAction*> m_transferOnlyActions;
    PhotoTrackModel* m_photoModel;
    bool m_pixmapsStale;

    QString m_itemBgImage;
    QPixmap m_bgPixmap;
    QString m_itemBgImageSelect;
    QPixmap m_bgSelectPixmap;
    // Top, right, bottom and left as written; they start as the null rectangle.
    QRect m_itemBgImageBorder;
    QString m_itemViewImage;
    QPixmap m_viewPixmap;
    QString m_itemViewImageSelect;
    QPixmap m_viewSelectPixmap;
    QRect m_itemViewImageBorder;
    QRect m_itemViewMargin;
    QColor m_itemFontColor;

    QPixmap m_normalCell;
    QPixmap m_selectedCell;
    QRect m_pictureArea;
};
