/*
 * Declares the tree view that presents one model's sources in two looks and turns clicks, drops
 * and selection changes into signals for the page around it. Skin values arrive as text or plain
 * values through the property setters and land in arrays indexed by enums or, for the font
 * colours, by state. The delegates for input, profile, output and operation read the pictures back
 * through the img accessors. A pressed row button comes in through a triggerItem method and leaves
 * as a signal without arguments, so the row has to be current by the time a receiver runs.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QModelIndex>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>

#include "clipwright.h"
#include "ffdefaultthumbnails.h"

// The view refers to these classes only through pointers, so their names are enough here; code
// that calls into them has to include their own headers.
class FfCheckBoxHeaderView;
class FfVideoItemInputDelegate;
class FfVideoItemOperationDelegate;
class FfVideoItemOutputDelegate;
class FfVideoItemProfileDelegate;
class FfVideoModel;

// The list of video and audio sources of one FfVideoModel. List mode draws
// tall skinned rows without a header, with per-row buttons; report mode is a
// plain table under the check-box header. Every look-defining value is a
// property the skin's style sheet sets: image properties hold paths separated
// by "*" (normal, hover, selected, inactive or disabled forms), border
// properties "top,right,bottom,left" margins for nine-part painting.
class CLIPWRIGHT_EXPORT FfVideoView : public QTreeView
{
    Q_OBJECT
    Q_PROPERTY(QString viewBgImage READ viewBgImage WRITE setViewBgImage)
    Q_PROPERTY(QString viewBgBrush READ viewBgBrush WRITE setViewBgBrush)
    Q_PROPERTY(QString itemBgImage READ itemBgImage WRITE setItemBgImage)
    Q_PROPERTY(QString openItemBgTopImage READ openItemBgTopImage WRITE setOpenItemBgTopImage)
    Q_PROPERTY(QString openItemBgBottomImage READ openItemBgBottomImage WRITE setOpenItemBgBottomImage)
    Q_PROPERTY(QString subItemBgImage READ subItemBgImage WRITE setSubItemBgImage)
    Q_PROPERTY(QString firstSubItemBgImage READ firstSubItemBgImage WRITE setFirstSubItemBgImage)
    Q_PROPERTY(QString itemBranchOpenImage READ itemBranchOpenImage WRITE setItemBranchOpenImage)
    Q_PROPERTY(QString itemBranchCloseImage READ itemBranchCloseImage WRITE setItemBranchCloseImage)
    Q_PROPERTY(QString itemSeperatorLine READ itemSeperatorLine WRITE setItemSeperatorLine)
    Q_PROPERTY(QString listItemPlayImage READ listItemPlayImage WRITE setListItemPlayImage)
    Q_PROPERTY(QString listItemPauseImage READ listItemPauseImage WRITE setListItemPauseImage)
    Q_PROPERTY(QString reportItemPlayImage READ reportItemPlayImage WRITE setReportItemPlayImage)
    Q_PROPERTY(QString reportItemPauseImage READ reportItemPauseImage WRITE setReportItemPauseImage)
    Q_PROPERTY(QString itemProfileSettingImage READ itemProfileSettingImage WRITE setItemProfileSettingImage)
    Q_PROPERTY(QString itemDeleteImage READ itemDeleteImage WRITE setItemDeleteImage)
    Q_PROPERTY(QString itemMoveUpImage READ itemMoveUpImage WRITE setItemMoveUpImage)
    Q_PROPERTY(QString itemMoveDownImage READ itemMoveDownImage WRITE setItemMoveDownImage)
    Q_PROPERTY(QString thumbVideoImage READ thumbVideoImage WRITE setThumbVideoImage)
    Q_PROPERTY(QString thumbAudioImage READ thumbAudioImage WRITE setThumbAudioImage)
    Q_PROPERTY(QString thumbMergeImage READ thumbMergeImage WRITE setThumbMergeImage)
    Q_PROPERTY(QString thumbDVDImage READ thumbDVDImage WRITE setThumbDVDImage)
    Q_PROPERTY(QString thumbBDImage READ thumbBDImage WRITE setThumbBDImage)
    Q_PROPERTY(QString thumbCueImage READ thumbCueImage WRITE setThumbCueImage)
    Q_PROPERTY(QString thumbChapterImage READ thumbChapterImage WRITE setThumbChapterImage)
    Q_PROPERTY(QString thumbVideoImageSmall READ thumbVideoImageSmall WRITE setThumbVideoImageSmall)
    Q_PROPERTY(QString thumbAudioImageSmall READ thumbAudioImageSmall WRITE setThumbAudioImageSmall)
    Q_PROPERTY(QString thumbMergeImageSmall READ thumbMergeImageSmall WRITE setThumbMergeImageSmall)
    Q_PROPERTY(QString thumbDVDImageSmall READ thumbDVDImageSmall WRITE setThumbDVDImageSmall)
    Q_PROPERTY(QString thumbBDImageSmall READ thumbBDImageSmall WRITE setThumbBDImageSmall)
    Q_PROPERTY(QString thumbCueImageSmall READ thumbCueImageSmall WRITE setThumbCueImageSmall)
    Q_PROPERTY(QString thumbChapterImageSmall READ thumbChapterImageSmall WRITE setThumbChapterImageSmall)
    Q_PROPERTY(QString itemBgImageBorder READ itemBgImageBorder WRITE setItemBgImageBorder)
    Q_PROPERTY(QString openItemBgTopImageBorder READ openItemBgTopImageBorder WRITE setOpenItemBgTopImageBorder)
    Q_PROPERTY(
        QString openItemBgBottomImageBorder READ openItemBgBottomImageBorder WRITE setOpenItemBgBottomImageBorder)
    Q_PROPERTY(QString subItemBgImageBorder READ subItemBgImageBorder WRITE setSubItemBgImageBorder)
    Q_PROPERTY(QString firstSubItemBgImageBorder READ firstSubItemBgImageBorder WRITE setFirstSubItemBgImageBorder)
    Q_PROPERTY(QColor itemFontColor READ itemFontColor WRITE setItemFontColor)
    Q_PROPERTY(QColor itemFontColorH READ itemFontColorH WRITE setItemFontColorH)
    Q_PROPERTY(QColor itemFontColorS READ itemFontColorS WRITE setItemFontColorS)
    Q_PROPERTY(QColor itemFontColorI READ itemFontColorI WRITE setItemFontColorI)
    Q_PROPERTY(QColor reportItemFontColor READ reportItemFontColor WRITE setReportItemFontColor)
    Q_PROPERTY(QColor reportItemFontColorH READ reportItemFontColorH WRITE setReportItemFontColorH)
    Q_PROPERTY(QColor reportItemFontColorS READ reportItemFontColorS WRITE setReportItemFontColorS)
    Q_PROPERTY(QColor reportItemFontColorI READ reportItemFontColorI WRITE setReportItemFontColorI)
    Q_PROPERTY(QColor profileFontColor READ profileFontColor WRITE setProfileFontColor)
    Q_PROPERTY(QColor profileFontColorI READ profileFontColorI WRITE setProfileFontColorI)
    Q_PROPERTY(int itemOffsetY READ itemOffsetY WRITE setItemOffsetY)
    Q_PROPERTY(int subItemOffsetY READ subItemOffsetY WRITE setSubItemOffsetY)
    Q_PROPERTY(int itemSeperatorMargin READ itemSeperatorMargin WRITE setItemSeperatorMargin)
    Q_PROPERTY(int subItemSeperatorMargin READ subItemSeperatorMargin WRITE setSubItemSeperatorMargin)

public:
    // Zero is left out on purpose of comparison: m_viewMode starts as ViewMode(0), which equals
    // neither mode, so a check of the first requested mode against the current one finds a
    // difference.
    enum ViewMode {
        ViewMode_List = 1,
        ViewMode_Report = 2
    };
    // Registers the names with the meta-object, so QMetaEnum and qDebug can turn a mode into text.
    // The starting value ViewMode(0) has no name there.
    Q_ENUM(ViewMode)

    explicit FfVideoView(QWidget* parent = nullptr);
    ~FfVideoView() override;

    // Only an FfVideoModel is taken; anything else leaves the view as it was.
    void setModel(QAbstractItemModel* model) override;
    // Null before a model has been taken and again once that model is destroyed, because m_model
    // is a QPointer. Callers have to test the result each time instead of keeping it.
    FfVideoModel* ffVideoModel() const { return m_model; }

    // Can be ViewMode(0) as long as no mode has been set, so a test for "not list" does not by
    // itself mean report mode.
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    // They take effect at the next setModel.
    void hideProfileColumn() { m_showProfileColumn = false; }
    // Like its two neighbours this can only clear its flag, which starts as true. Call it before
    // the model is set; afterwards the columns stay as they are until another setModel.
    void hideTrimmedLengthColumn() { m_showTrimmedLength = false; }
    void hideOperationColumn() { m_showOperationColumn = false; }

    // The indexes are good only until the model next changes its rows. Code that keeps a selection
    // across an insertion or removal needs QPersistentModelIndex.
    QModelIndexList selectedItems() const;
    void selectItem(const QModelIndex& index);
    bool isItemSelected(const QModelIndex& index) const;
    // Two cells of one row are different QModelIndex values, since an index includes its column.
    // Comparing with == would therefore call columns 0 and 3 of the same row unequal, which is why
    // rows have their own comparison.
    bool areIndicesOfSameRow(const QModelIndex& a, const QModelIndex& b) const;
    // The row of `index` is the last visible row of an expanded first-level
    // item: in list mode it carries the group's bottom strip.
    bool isItemVisibleGroupLastItem(const QModelIndex& index) const;
    // The bottom margin of openItemBgBottomImageBorder; 0 while that is unset.
    int openItemBottomHeight() const { return qMax(0, m_borders[OpenItemBgBottomBorder].bottom()); }

    // What the delegates' buttons do; the signals follow 200 ms later.
    void triggerItemPlayEvent(const QModelIndex& index);
    // These take an index because a button can be pressed on a row that is not the current one.
    // The matching signals carry none, so the row must be made current before they go out.
    void triggerItemProfileSetting(const QModelIndex& index);
    void triggerItemDelete(const QModelIndex& index);
    void triggerItemMoveUp(const QModelIndex& index);
    void triggerItemMoveDown(const QModelIndex& index);

    // The pattern for all image properties: the getter returns the stored text, never a picture,
    // and the setter goes through setImage. A new property needs a value before ImageCount, a pair
    // like this and a Q_PROPERTY line; the arrays then grow by themselves.
    QString viewBgImage() const { return m_images[ViewBg].text; }
    void setViewBgImage(const QString& text) { setImage(ViewBg, text); }
    // In spite of its type-like name this is an image text as well, kept in a slot of its own
    // beside ViewBg, and not a QBrush or a colour.
    QString viewBgBrush() const { return m_images[ViewBgBrush].text; }
    void setViewBgBrush(const QString& text) { setImage(ViewBgBrush, text); }
    QString itemBgImage() const { return m_images[ItemBg].text; }
    void setItemBgImage(const QString& text) { setImage(ItemBg, text); }
    QString openItemBgTopImage() const { return m_images[OpenItemBgTop].text; }
    void setOpenItemBgTopImage(const QString& text) { setImage(OpenItemBgTop, text); }
    QString openItemBgBottomImage() const { return m_images[OpenItemBgBottom].text; }
    void setOpenItemBgBottomImage(const QString& text) { setImage(OpenItemBgBottom, text); }
    QString subItemBgImage() const { return m_images[SubItemBg].text; }
    void setSubItemBgImage(const QString& text) { setImage(SubItemBg, text); }
    QString firstSubItemBgImage() const { return m_images[FirstSubItemBg].text; }
    void setFirstSubItemBgImage(const QString& text) { setImage(FirstSubItemBg, text); }
    QString itemBranchOpenImage() const { return m_images[BranchOpen].text; }
    void setItemBranchOpenImage(const QString& text) { setImage(BranchOpen, text); }
    QString itemBranchCloseImage() const { return m_images[BranchClose].text; }
    void setItemBranchCloseImage(const QString& text) { setImage(BranchClose, text); }
    // Style sheets address this as qproperty-itemSeperatorLine, letter for letter. Renaming the
    // property means changing every skin that sets it.
    QString itemSeperatorLine() const { return m_images[SeperatorLine].text; }
    void setItemSeperatorLine(const QString& text) { setImage(SeperatorLine, text); }
    // List and report mode have separate play and pause slots so that their sizes can differ: the
    // skin renderer draws the list buttons at 32 pixels and the report buttons at 16.
    QString listItemPlayImage() const { return m_images[ListPlay].text; }
    void setListItemPlayImage(const QString& text) { setImage(ListPlay, text); }
    QString listItemPauseImage() const { return m_images[ListPause].text; }
    void setListItemPauseImage(const QString& text) { setImage(ListPause, text); }
    QString reportItemPlayImage() const { return m_images[ReportPlay].text; }
    void setReportItemPlayImage(const QString& text) { setImage(ReportPlay, text); }
    QString reportItemPauseImage() const { return m_images[ReportPause].text; }
    void setReportItemPauseImage(const QString& text) { setImage(ReportPause, text); }
    QString itemProfileSettingImage() const { return m_images[ProfileSetting].text; }
    void setItemProfileSettingImage(const QString& text) { setImage(ProfileSetting, text); }
    QString itemDeleteImage() const { return m_images[Delete].text; }
    void setItemDeleteImage(const QString& text) { setImage(Delete, text); }
    QString itemMoveUpImage() const { return m_images[MoveUp].text; }
    void setItemMoveUpImage(const QString& text) { setImage(MoveUp, text); }
    QString itemMoveDownImage() const { return m_images[MoveDown].text; }
    void setItemMoveDownImage(const QString& text) { setImage(MoveDown, text); }

    // Thumbnails are addressed by kind and size instead of by ImageProperty. They have one picture
    // each and no hover or selected forms, so they do not fit an ImageSet.
    QString thumbVideoImage() const { return thumbText(FfDefaultThumbnails::Video, false); }
    void setThumbVideoImage(const QString& text) { setThumb(FfDefaultThumbnails::Video, false, text); }
    QString thumbAudioImage() const { return thumbText(FfDefaultThumbnails::Audio, false); }
    void setThumbAudioImage(const QString& text) { setThumb(FfDefaultThumbnails::Audio, false, text); }
    QString thumbMergeImage() const { return thumbText(FfDefaultThumbnails::Merge, false); }
    void setThumbMergeImage(const QString& text) { setThumb(FfDefaultThumbnails::Merge, false, text); }
    QString thumbDVDImage() const { return thumbText(FfDefaultThumbnails::DVD, false); }
    void setThumbDVDImage(const QString& text) { setThumb(FfDefaultThumbnails::DVD, false, text); }
    QString thumbBDImage() const { return thumbText(FfDefaultThumbnails::BD, false); }
    void setThumbBDImage(const QString& text) { setThumb(FfDefaultThumbnails::BD, false, text); }
    QString thumbCueImage() const { return thumbText(FfDefaultThumbnails::Cue, false); }
    void setThumbCueImage(const QString& text) { setThumb(FfDefaultThumbnails::Cue, false, text); }
    QString thumbChapterImage() const { return thumbText(FfDefaultThumbnails::Chapter, false); }
    void setThumbChapterImage(const QString& text) { setThumb(FfDefaultThumbnails::Chapter, false, text); }
    // The same kinds again with `small` set to true. The small pictures have their own texts, so a
    // skin has to name both sizes.
    QString thumbVideoImageSmall() const { return thumbText(FfDefaultThumbnails::Video, true); }
    void setThumbVideoImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::Video, true, text); }
    QString thumbAudioImageSmall() const { return thumbText(FfDefaultThumbnails::Audio, true); }
    void setThumbAudioImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::Audio, true, text); }
    QString thumbMergeImageSmall() const { return thumbText(FfDefaultThumbnails::Merge, true); }
    void setThumbMergeImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::Merge, true, text); }
    QString thumbDVDImageSmall() const { return thumbText(FfDefaultThumbnails::DVD, true); }
    void setThumbDVDImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::DVD, true, text); }
    QString thumbBDImageSmall() const { return thumbText(FfDefaultThumbnails::BD, true); }
    void setThumbBDImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::BD, true, text); }
    QString thumbCueImageSmall() const { return thumbText(FfDefaultThumbnails::Cue, true); }
    void setThumbCueImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::Cue, true, text); }
    QString thumbChapterImageSmall() const { return thumbText(FfDefaultThumbnails::Chapter, true); }
    void setThumbChapterImageSmall(const QString& text) { setThumb(FfDefaultThumbnails::Chapter, true, text); }

    // Only the margins are stored, not the text, so the getter has to compose its string from
    // them. It need not match the text that was set character by character, for instance in its
    // spaces.
    QString itemBgImageBorder() const { return imageBorderReadHelper(ItemBgBorder); }
    void setItemBgImageBorder(const QString& text) { imageBorderWriteHelper(ItemBgBorder, text); }
    QString openItemBgTopImageBorder() const { return imageBorderReadHelper(OpenItemBgTopBorder); }
    void setOpenItemBgTopImageBorder(const QString& text) { imageBorderWriteHelper(OpenItemBgTopBorder, text); }
    QString openItemBgBottomImageBorder() const { return imageBorderReadHelper(OpenItemBgBottomBorder); }
    void setOpenItemBgBottomImageBorder(const QString& text) { imageBorderWriteHelper(OpenItemBgBottomBorder, text); }
    QString subItemBgImageBorder() const { return imageBorderReadHelper(SubItemBgBorder); }
    void setSubItemBgImageBorder(const QString& text) { imageBorderWriteHelper(SubItemBgBorder, text); }
    QString firstSubItemBgImageBorder() const { return imageBorderReadHelper(FirstSubItemBgBorder); }
    void setFirstSubItemBgImageBorder(const QString& text) { imageBorderWriteHelper(FirstSubItemBgBorder, text); }

    // The index is the state: 0 normal, 1 for H, 2 for S and 3 for I, the same order as the forms
    // of an image text. The setters only store the colour and ask for no repaint, so a change made
    // while the view is showing appears with the next paint.
    QColor itemFontColor() const { return m_itemFontColor[0]; }
    void setItemFontColor(const QColor& color) { m_itemFontColor[0] = color; }
    QColor itemFontColorH() const { return m_itemFontColor[1]; }
    void setItemFontColorH(const QColor& color) { m_itemFontColor[1] = color; }
    QColor itemFontColorS() const { return m_itemFontColor[2]; }
    void setItemFontColorS(const QColor& color) { m_itemFontColor[2] = color; }
    QColor itemFontColorI() const { return m_itemFontColor[3]; }
    void setItemFontColorI(const QColor& color) { m_itemFontColor[3] = color; }
    // A second set for report mode, so text can suit the plain table in one mode and the skinned
    // row pictures in the other. Changing one set leaves the other alone.
    QColor reportItemFontColor() const { return m_reportItemFontColor[0]; }
    void setReportItemFontColor(const QColor& color) { m_reportItemFontColor[0] = color; }
    QColor reportItemFontColorH() const { return m_reportItemFontColor[1]; }
    void setReportItemFontColorH(const QColor& color) { m_reportItemFontColor[1] = color; }
    QColor reportItemFontColorS() const { return m_reportItemFontColor[2]; }
    void setReportItemFontColorS(const QColor& color) { m_reportItemFontColor[2] = color; }
    QColor reportItemFontColorI() const { return m_reportItemFontColor[3]; }
    void setReportItemFontColorI(const QColor& color) { m_reportItemFontColor[3] = color; }
    // The profile text has just two colours, with no hover or selected form. Both start as black,
    // while the row colours are invalid QColor values until a skin sets them.
    QColor profileFontColor() const { return m_profileFontColor; }
    void setProfileFontColor(const QColor& color) { m_profileFontColor = color; }
    QColor profileFontColorI() const { return m_profileFontColorI; }
    void setProfileFontColorI(const QColor& color) { m_profileFontColorI = color; }

    // The offsets and margins are stored as given: negative numbers are not rejected, and no new
    // layout or repaint is requested. They start as 0, which is what a skin that leaves them out
    // gets.
    int itemOffsetY() const { return m_itemOffsetY; }
    void setItemOffsetY(int offset) { m_itemOffsetY = offset; }
    int subItemOffsetY() const { return m_subItemOffsetY; }
    void setSubItemOffsetY(int offset) { m_subItemOffsetY = offset; }
    int itemSeperatorMargin() const { return m_itemSeperatorMargin; }
    void setItemSeperatorMargin(int margin) { m_itemSeperatorMargin = margin; }
    int subItemSeperatorMargin() const { return m_subItemSeperatorMargin; }
    void setSubItemSeperatorMargin(int margin) { m_subItemSeperatorMargin = margin; }

    // The decoded pictures the delegates draw.
    QPixmap imgListItemPlayImage() const { return m_images[ListPlay].pixmaps[0]; }
    // Slot 1 is the hover form. A slot that was never filled yields a null pixmap of size 0 x 0,
    // so a rectangle sized from it is empty. Returning by value is cheap because QPixmap shares
    // its data.
    QPixmap imgListItemPlayImageH() const { return m_images[ListPlay].pixmaps[1]; }
    QPixmap imgReportItemPlayImage() const { return m_images[ReportPlay].pixmaps[0]; }
    QPixmap imgReportItemPlayImageH() const { return m_images[ReportPlay].pixmaps[1]; }
    QPixmap imgListItemPauseImage() const { return m_images[ListPause].pixmaps[0]; }
    QPixmap imgListItemPauseImageH() const { return m_images[ListPause].pixmaps[1]; }
    QPixmap imgReportItemPauseImage() const { return m_images[ReportPause].pixmaps[0]; }
    QPixmap imgReportItemPauseImageH() const { return m_images[ReportPause].pixmaps[1]; }
    QPixmap imgProfileSettingImage() const { return m_images[ProfileSetting].pixmaps[0]; }
    QPixmap imgProfileSettingImageH() const { return m_images[ProfileSetting].pixmaps[1]; }
    QPixmap imgDeleteImage() const { return m_images[Delete].pixmaps[0]; }
    QPixmap imgDeleteImageH() const { return m_images[Delete].pixmaps[1]; }
    QPixmap imgMoveUpImage() const { return m_images[MoveUp].pixmaps[0]; }
    QPixmap imgMoveUpImageH() const { return m_images[MoveUp].pixmaps[1]; }
    // For the move buttons slot 2 is the disabled form, so their text runs normal, hover,
    // disabled: "move_up.png*move_up_hover.png*move_up_disabled.png" names pixmaps 0, 1 and 2 in
    // that order.
    QPixmap imgMoveUpImageD() const { return m_images[MoveUp].pixmaps[2]; }
    QPixmap imgMoveDownImage() const { return m_images[MoveDown].pixmaps[0]; }
    QPixmap imgMoveDownImageH() const { return m_images[MoveDown].pixmaps[1]; }
    QPixmap imgMoveDownImageD() const { return m_images[MoveDown].pixmaps[2]; }
    // Here slot 2 means selected, not disabled as for the move buttons. What a slot stands for
    // beyond the first two depends on the property, so check its accessor before using an index
    // directly.
    QPixmap imgItemSeperatorLine() const { return m_images[SeperatorLine].pixmaps[0]; }
    QPixmap imgItemSeperatorLineH() const { return m_images[SeperatorLine].pixmaps[1]; }
    QPixmap imgItemSeperatorLineS() const { return m_images[SeperatorLine].pixmaps[2]; }

    // The style's default pictures, else the skin's; chapters have no default.
    QImage imgThumbVideoImage() const { return thumbImage(FfDefaultThumbnails::Video, false); }
    QImage imgThumbAudioImage() const { return thumbImage(FfDefaultThumbnails::Audio, false); }
    QImage imgThumbMergeImage() const { return thumbImage(FfDefaultThumbnails::Merge, false); }
    QImage imgThumbDVDImage() const { return thumbImage(FfDefaultThumbnails::DVD, false); }
    QImage imgThumbBDImage() const { return thumbImage(FfDefaultThumbnails::BD, false); }
    QImage imgThumbCueImage() const { return thumbImage(FfDefaultThumbnails::Cue, false); }
    // With no default behind it, the chapter picture depends on the skin's text alone. A caller
    // should be ready for a null QImage, both here and for the small form.
    QImage imgThumbChapterImage() const { return thumbImage(FfDefaultThumbnails::Chapter, false); }
    QImage imgThumbVideoImageSmall() const { return thumbImage(FfDefaultThumbnails::Video, true); }
    QImage imgThumbAudioImageSmall() const { return thumbImage(FfDefaultThumbnails::Audio, true); }
    QImage imgThumbMergeImageSmall() const { return thumbImage(FfDefaultThumbnails::Merge, true); }
    QImage imgThumbDVDImageSmall() const { return thumbImage(FfDefaultThumbnails::DVD, true); }
    QImage imgThumbBDImageSmall() const { return thumbImage(FfDefaultThumbnails::BD, true); }
    QImage imgThumbCueImageSmall() const { return thumbImage(FfDefaultThumbnails::Cue, true); }
    QImage imgThumbChapterImageSmall() const { return thumbImage(FfDefaultThumbnails::Chapter, true); }

signals:
    // Hands over a list so that receivers need not query the view. Its indexes are as short-lived
    // as those from selectedItems.
    void selectedItemsChanged(const QModelIndexList& items);
    // One drop gives one signal, whose list can hold several paths.
    void fileDropped(const QStringList& paths);
    // None of the triggerCurItem signals says which row is meant; a receiver asks the view for its
    // current item. Because of the delay the rows may have changed since the click, so the
    // receiver should look the row up when it runs and check that it is valid.
    void triggerCurItemPlay();
    void triggerCurItemPause();
    // Declared for the pages; the view itself never stops a preview.
    void triggerCurItemStop();
    void triggerCurItemProfileSetting();
    void triggerCurItemDelete();
    void triggerCurItemMoveUp();
    void triggerCurItemMoveDown();

protected slots:
    void profileItemEdit(const QModelIndex& index);
    // Has the parameters of QHeaderView::sectionResized. The index is logical, so it still names
    // the same column after the user has moved sections about.
    void onHeaderSectionResized(int logicalIndex, int oldSize, int newSize);
    void onModelRowsInserted(const QModelIndex& parent, int first, int last);
    // QAbstractItemModel reports rowsRemoved when the rows are already gone. `first` and `last`
    // are therefore the old row numbers and must not be used to fetch indexes: the same numbers
    // now belong to the rows that moved up, or to none.
    void onModelRowsRemoved(const QModelIndex& parent, int first, int last);
    // Leaves out the role list that the model's dataChanged signal also carries, which Qt allows
    // for a slot. The code behind it therefore cannot tell which roles changed.
    void onModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onHeaderCheckStateChanged(int state);
    // Opening or closing a row can move the bottom strip of its group. With three children and the
    // third one closed, the third is the group's last visible row; once it opens and has children
    // of its own, the last of those takes over.
    void onItemCollapsed(const QModelIndex& index);
    void onItemExpanded(const QModelIndex& index);

protected:
    // Indexes m_borders, so the values must run from 0 without gaps and BorderCount must stay
    // last. Only the row backgrounds appear here, since they alone are painted in nine parts with
    // margins from the skin.
    enum BorderProperty {
        ItemBgBorder,
        OpenItemBgTopBorder,
        OpenItemBgBottomBorder,
        SubItemBgBorder,
        FirstSubItemBgBorder,
        BorderCount
    };

    // 1 for a first-level row, 2 for its children, and so on.
    int levelForIndex(const QModelIndex& index) const;
    // The class has no field for the row under the mouse, so it is worked out at each call. Check
    // the result with isValid before using it, since the mouse may be over no row at all.
    QModelIndex hoverIndex() const;
    // In nine-part painting the corners keep their size, the edges stretch in one direction and
    // the centre in both. A 16 x 16 picture with margins of 4 drawn into 300 x 58 keeps corners of
    // 4 x 4, and its 8 x 8 centre becomes 292 x 50.
    void paintItemBackground(QPainter* painter, const QRect& rect, const QPixmap& pixmap,
                             const QMargins& margins) const;
    QString imageBorderReadHelper(BorderProperty border) const;
    // The text's order differs from that of the QMargins constructor, which takes left, top,
    // right, bottom. The text "8,4,2,6" means QMargins(6, 8, 4, 2), and for OpenItemBgBottomBorder
    // it makes openItemBottomHeight return 2.
    void imageBorderWriteHelper(BorderProperty border, const QString& text);
    void resizeListView();
    void changeShowViewMode(ViewMode mode);
    void initReportViewState();
    // Works as a pair with restoreReportViewState through m_reportState. A restore can bring back
    // only what the last save put there, and before the first save the list is empty.
    void saveReportViewState();
    void restoreReportViewState();
    // Takes no range, unlike the slot onModelDataChanged, so it cannot limit its work to the rows
    // of one particular signal.
    void onModelDataChangedImpl();

    // QTreeView calls this for each visible row, and its own drawRow is what calls drawBranches. A
    // row painted without the base method has to take care of its branch picture itself.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    // The two arguments hold only what changed, not the whole selection. Extending a selection
    // from two rows to three passes just the third in `selected`; the full set comes from
    // selectedItems.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // QAbstractItemView follows the hovered item and shows tool tips in its own viewportEvent, so
    // events have to reach the base class for hover forms to keep working.
    bool viewportEvent(QEvent* event) override;
    // The rows live on the viewport, so a painter used here must be opened on viewport() and not
    // on the view itself.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Moves with no button held arrive only while mouse tracking is on for the viewport.
    void mouseMoveEvent(QMouseEvent* event) override;
    // A drop is delivered only if the enter and move events before it were accepted. The base
    // versions decide by the model's own MIME types, so files from outside need all of these
    // overrides to agree on what they take.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Indexes m_images. The accessors use the names, so the order is free, but ImageCount must
    // stay last because it sizes the array.
    enum ImageProperty {
        ViewBg,
        ViewBgBrush,
        ItemBg,
        OpenItemBgTop,
        OpenItemBgBottom,
        SubItemBg,
        FirstSubItemBg,
        BranchOpen,
        BranchClose,
        SeperatorLine,
        ListPlay,
        ListPause,
        ReportPlay,
        ReportPause,
        ProfileSetting,
        Delete,
        MoveUp,
        MoveDown,
        ImageCount
    };
    // One image property: the text as set and the pictures it names. The skin's
    // "row.png*row_hover.png*row_selected.png*row_inactive.png" fills all four slots; a property
    // with fewer forms leaves the rest null.
    struct ImageSet
    {
        QString text;
        QPixmap pixmaps[4];
    };
    // One thumbnail with a single picture, held as a QImage where the row and button pictures are
    // QPixmap.
    struct Thumb
    {
        QString text;
        QImage image;
    };

    // The common way for all image setters. Text and pixmaps have to be replaced together, or the
    // getter would report one skin while the delegates draw another.
    void setImage(ImageProperty property, const QString& text);
    // `small` selects one of the two halves of m_thumbs and `kind` the entry in it. KindCount is
    // the array size and no valid kind.
    QString thumbText(FfDefaultThumbnails::Kind kind, bool small) const;
    void setThumb(FfDefaultThumbnails::Kind kind, bool small, const QString& text);
    QImage thumbImage(FfDefaultThumbnails::Kind kind, bool small) const;

    // Asks about rows, not indexes: a selected row can contribute one index per column, so
    // counting the selected indexes would not answer it.
    bool isOnlySelectedRow(const QModelIndex& index) const;
    // Makes the row current and sends the signal later.
    void triggerLater(const QModelIndex& index, void (FfVideoView::*signal)());
    void setShownColumnsFor(FfVideoModel* model);
    void installDelegates();
    // A model left connected would go on calling the onModel slots with indexes that do not belong
    // to the model now in view, so the old one has to be let go before the next is taken.
    void detachModel();
    // A method of this class and no override; the base class has scheduleDelayedItemsLayout, and
    // calling that one bypasses this.
    void scheduleItemsLayout();
    // The row's skin picture in its state.
    const QPixmap& rowPixmap(const ImageSet& set, bool selected, bool hovered) const;
    void drawListRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // The view does not own its model. The QPointer turns null when the model is destroyed
    // elsewhere, so test it before each use.
    QPointer<FfVideoModel> m_model;
    ViewMode m_viewMode = ViewMode(0);
    bool m_showProfileColumn = true;
    bool m_showOperationColumn = true;
    bool m_showTrimmedLength = true;
    bool m_popupOpened = false;
    bool m_rightRelease = false;
    bool m_layoutGuard = true;
    bool m_layoutScheduled = false;
    // Set explicitly because a default QSize is -1 x -1, not 0 x 0.
    QSize m_lastSize = QSize(0, 0);
    QList<QPair<int, int>> m_reportState;
    // QTreeView::setHeader deletes the header it replaces, so this pointer has to change along
    // with any later call.
    FfCheckBoxHeaderView* m_header = nullptr;
    // The delegates are null until created. An item view does not take ownership of a delegate set
    // on it, so each one needs a QObject parent or a delete of its own.
    FfVideoItemInputDelegate* m_inputDelegate = nullptr;
    FfVideoItemProfileDelegate* m_profileDelegate = nullptr;
    FfVideoItemOutputDelegate* m_outputDelegate = nullptr;
    FfVideoItemOperationDelegate* m_operationDelegate = nullptr;
    ImageSet m_images[ImageCount];
    // Margins start as zero. A nine-part picture then has no fixed corners and is stretched as a
    // whole.
    QMargins m_borders[BorderCount];
    // `mutable` lets the const reader thumbImage write to an entry, so a picture can be decoded
    // when first asked for and kept.
    mutable Thumb m_thumbs[2][FfDefaultThumbnails::KindCount];
    QColor m_itemFontColor[4];
    QColor m_reportItemFontColor[4];
    QColor m_profileFontColor = QColor(Qt::black);
    QColor m_profileFontColorI = QColor(Qt::black);
    int m_itemOffsetY = 0;
    int m_subItemOffsetY = 0;
    int m_itemSeperatorMargin = 0;
    int m_subItemSeperatorMargin = 0;
};
