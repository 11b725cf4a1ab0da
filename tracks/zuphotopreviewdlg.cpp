/*
 * Shows one photo or chat picture at a time in a dialog, with buttons and arrow keys for stepping
 * and quarter turns. A model index leads to a record, its bytes are decoded into a full-size base
 * image, and a copy scaled to the frame is what the event filter paints. Turns start again from
 * the base image, while steps pick a neighbouring index and go through the same showing methods. A
 * mode value decides whether steps walk the photo list or the filtered chat model. GIF attachments
 * bypass the base image and play through a movie, whose buffer and bytes the dialog owns.
 */
#include "tracks/zuphotopreviewdlg.h"

#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ipodcameraitem.h"
#include "ipodphotoitem.h"
#include "standardicons.h"

#include "core/controller/devicemodel.h"
#include "core/library/abstracttrackitem.h"
#include "phonedata/model/smschartitem.h"
#include "phonedata/model/smschartmodel.h"
#include "phonerecords.h"
#include "tracks/model/itemeditdata.h"
#include "tracks/model/photoimages.h"
#include "tracks/model/photopreviewthread.h"
#include "tracks/model/phototrackmodel.h"

namespace {

constexpr int kButtonIconSide = 24;

// A quarter turn drawn as an arc with its arrow head, clockwise or not.
QIcon turnIcon(bool clockwise, const QColor& colour)
{
    // Drawn at 48 pixels and shown at 24, so the icon is scaled down rather than up on dense
    // screens.
    QPixmap picture(kButtonIconSide * 2, kButtonIconSide * 2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!clockwise) {
        // The mirror needs the shift first: together the two calls map x to 48 - x, so a point at
        // 10 lands at 38 and stays inside the pixmap.
        painter.translate(picture.width(), 0);
        painter.scale(-1, 1);
    }
    const qreal side = picture.width();
    QPen pen(colour, side / 10.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Arc angles count in sixteenths of a degree, with zero at the right and negative spans
    // running clockwise. Starting at 180 and spanning -200 therefore ends 20 degrees below the
    // right-hand side, where the arrow head sits.
    const QRectF circle(side * 0.2, side * 0.2, side * 0.6, side * 0.6);
    // From the left, over the top, round to the right.
    painter.drawArc(circle, 180 * 16, -200 * 16);
    const QPointF tip(side * 0.8, side * 0.58);
    QPolygonF head;
    head << tip + QPointF(-side * 0.16, -side * 0.1) << tip + QPointF(side * 0.04, side * 0.14)
         << tip + QPointF(side * 0.14, -side * 0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(head);
    painter.end();
    return QIcon(picture);
}

// The form's layouts sit flush: no spacing, and no margins unless asked.
template <class Layout> Layout* named(Layout* layout, const char* name, bool margins = false)
{
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    if (!margins)
        layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

ZuPhotoPreviewDlg::ZuPhotoPreviewDlg(QWidget* parent)
    : QDialog(parent)
    , m_form(new Form)
{
    // Must come first: the members of Form are null until this creates the widgets, and everything
    // below dereferences them.
    setupForm();
    m_form->stackedWidget->setCurrentWidget(m_form->pgPictureView);
    // The hosting frame deletes the dialog as well; it watches the dialog
    // through a guarded pointer, so whichever comes first is the only delete.
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_form->btnRotateCW, &QToolButton::clicked, this, &ZuPhotoPreviewDlg::onRotateCWImage);
    connect(m_form->btnRotateCCW, &QToolButton::clicked, this, &ZuPhotoPreviewDlg::onRotateCCWImage);
    connect(m_form->btnPreviousPhoto, &QToolButton::clicked, this, &ZuPhotoPreviewDlg::onPreviousImage);
    connect(m_form->btnNextPhoto, &QToolButton::clicked, this, &ZuPhotoPreviewDlg::onNextImage);
    // The frame has no paint code of its own for the picture; without this filter it would stay
    // empty.
    m_form->framePhotoViewReal->installEventFilter(this);

    m_photoModel = DeviceModel::instance()->photoTrackModel();
    // While the viewer is open the chat's steps visit its pictures only.
    m_chartModel = DeviceModel::instance()->smsChartModel();
    m_chartModel->setFilterText(QStringLiteral("image"));
}

// Puts the shared chart model back on the "media" filter, since the "image" filter set by the
// constructor would otherwise outlive the dialog. Deleting the form frees only the struct of
// pointers; the widgets are children of the dialog and go with it.
ZuPhotoPreviewDlg::~ZuPhotoPreviewDlg()
{
    m_chartModel->setFilterText(QStringLiteral("media"));
    releaseMovie();
    delete m_form;
}

void ZuPhotoPreviewDlg::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZuPhotoPreviewDlg"));
    resize(502, 423);
    auto* outer = named(new QVBoxLayout(this), "verticalLayout_2");

    m_form->framePhotoView = new QFrame(this);
    m_form->framePhotoView->setObjectName(QStringLiteral("FramePhotoView"));
    auto* frameLayout = named(new QVBoxLayout(m_form->framePhotoView), "verticalLayout", true);
    m_form->stackedWidget = new QStackedWidget(m_form->framePhotoView);
    m_form->stackedWidget->setObjectName(QStringLiteral("StackedWidget"));
    m_form->stackedWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    frameLayout->addWidget(m_form->stackedWidget);

    // Created without a parent because addWidget on the stack takes ownership of the page.
    m_form->pgPictureView = new QWidget();
    m_form->pgPictureView->setObjectName(QStringLiteral("pgPictureView"));
    auto* pictureLayout = named(new QHBoxLayout(m_form->pgPictureView), "horizontalLayout_2");
    m_form->framePhotoViewReal = new QFrame(m_form->pgPictureView);
    m_form->framePhotoViewReal->setObjectName(QStringLiteral("FramePhotoViewReal"));
    pictureLayout->addWidget(m_form->framePhotoViewReal);
    m_form->stackedWidget->addWidget(m_form->pgPictureView);

    m_form->pgGifView = new QWidget();
    m_form->pgGifView->setObjectName(QStringLiteral("pgGifView"));
    auto* gifLayout = named(new QGridLayout(m_form->pgGifView), "gridLayout_2");
    // The expanding spacers around the label take up the spare room, so a label of fixed size
    // stays in the middle of the page.
    gifLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
    gifLayout->addItem(new QSpacerItem(227, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_form->lblGif = new QLabel(m_form->pgGifView);
    m_form->lblGif->setObjectName(QStringLiteral("lblGif"));
    gifLayout->addWidget(m_form->lblGif, 1, 1, 1, 2);
    gifLayout->addItem(new QSpacerItem(227, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    gifLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    m_form->stackedWidget->addWidget(m_form->pgGifView);
    outer->addWidget(m_form->framePhotoView);

    m_form->bottomBar = new QFrame(this);
    m_form->bottomBar->setObjectName(QStringLiteral("frmPhotoPreviewBottomBar"));
    // A fixed height leaves all extra vertical room to the picture above.
    m_form->bottomBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* barLayout = named(new QHBoxLayout(m_form->bottomBar), "horizontalLayout");
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The order of the calls below is the order of the buttons from left to right; the expanding
    // spacers at both ends keep the group centred.
    const auto addButton = [this, barLayout](const char* name) {
        auto* button = new QToolButton(m_form->bottomBar);
        button->setObjectName(QLatin1String(name));
        barLayout->addWidget(button);
        return button;
    };
    m_form->btnPreviousPhoto = addButton("btnPreviousPhoto");
    m_form->btnNextPhoto = addButton("btnNextPhoto");
    m_form->btnRotateCCW = addButton("btnRotateCCW");
    m_form->btnRotateCW = addButton("btnRotateCW");
    // Until the skin's pictures join: the style's arrows, and drawn turns.
    m_form->btnPreviousPhoto->setIcon(StandardIcons::icon(style(), QStyle::SP_ArrowBack));
    m_form->btnNextPhoto->setIcon(StandardIcons::icon(style(), QStyle::SP_ArrowForward));
    m_form->btnRotateCCW->setIcon(turnIcon(false, palette().color(QPalette::ButtonText)));
    m_form->btnRotateCW->setIcon(turnIcon(true, palette().color(QPalette::ButtonText)));
    for (QToolButton* button :
         {m_form->btnPreviousPhoto, m_form->btnNextPhoto, m_form->btnRotateCCW, m_form->btnRotateCW}) {
        button->setIconSize(QSize(kButtonIconSide, kButtonIconSide));
        button->setAutoRaise(true);
    }
    // The keys the tool tips name.
    m_form->btnPreviousPhoto->setShortcut(QKeySequence(Qt::Key_Left));
    // A shortcut clicks its button, so the arrow keys take the same path through onPreviousImage
    // and onNextImage as the mouse.
    m_form->btnNextPhoto->setShortcut(QKeySequence(Qt::Key_Right));
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(m_form->bottomBar);

    retranslateForm();
}

void ZuPhotoPreviewDlg::retranslateForm()
{
    setWindowTitle(tr("Photo Viewer"));
    m_form->btnPreviousPhoto->setToolTip(tr("Previous(Left Arrow)"));
    m_form->btnNextPhoto->setToolTip(tr("Next(Right Arrow)"));
    m_form->btnRotateCCW->setToolTip(tr("Rotate Counterclockwise"));
    m_form->btnRotateCW->setToolTip(tr("Rotate Clockwise"));
    // Changing a button's text replaces its shortcut with the one the new text defines, or with
    // none. The text stays empty here, so the arrow keys survive a language change.
    for (QToolButton* button :
         {m_form->btnPreviousPhoto, m_form->btnNextPhoto, m_form->btnRotateCCW, m_form->btnRotateCW})
        button->setText(QString());
    m_form->lblGif->setText(QString());
}

QSize ZuPhotoPreviewDlg::sizeHint() const
{
    QSize size(502, 423);
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableSize();
        // The screen limit is applied last and so wins over the form's size. With 1920 by 1040
        // available the hint is 1152 by 780; with 800 by 600, three fifths of the width is 480, so
        // 502 by 450 results.
        size = size.expandedTo(QSize(room.width() * 3 / 5, room.height() * 3 / 4)).boundedTo(room);
    }
    return size;
}

QSize ZuPhotoPreviewDlg::box() const
{
    const QRect frame = m_form->framePhotoViewReal->rect();
    // QRect's right and bottom are one less than the width and height for a rectangle at the
    // origin, so a 480 by 360 frame gives a box of 479 by 359.
    return QSize(frame.right(), frame.bottom());
}

// Reads the frame's size at the moment of the call, so the result holds for the layout as it is
// then. Painting uses the stored size until the next picture or turn.
void ZuPhotoPreviewDlg::fitShownSize(int width, int height)
{
    const QSize fitted = box();
    int fittedWidth = fitted.width();
    int fittedHeight = fitted.height();
    fitSizeKeepAspect(width, height, fittedWidth, fittedHeight);
    // The cap prevents enlarging: if the fit for a 100 by 80 picture came out as 400 by 320, it
    // would still be shown at 100 by 80.
    m_shownWidth = qMin(width, fittedWidth);
    m_shownHeight = qMin(height, fittedHeight);
}

void ZuPhotoPreviewDlg::showBasePicture(const QImage& picture, int rotation)
{
    // The base keeps full resolution with any initial turn already applied. Scaling each view from
    // it, not from the last shown copy, keeps repeated turns from losing detail.
    m_baseImage = turnedImage(picture, rotation);
    m_baseWidth = m_baseImage.width();
    m_baseHeight = m_baseImage.height();
    fitShownSize(m_baseWidth, m_baseHeight);
    // The aspect ratio can be ignored because the target size was already fitted to it.
    m_shownImage = m_baseImage.scaled(m_shownWidth, m_shownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Does not ask for a repaint; the stepping code calls update() on the frame afterwards, and other
// callers depend on a paint event coming.
void ZuPhotoPreviewDlg::showPhotoImage(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Stored before the item is looked up, so after a row without an item or record the next step
    // goes on from that row instead of meeting it again.
    m_currentIndex = index;
    AbstractTrackItem* item = m_photoModel ? m_photoModel->itemFromIndex(index) : nullptr;
    if (!item)
        return;
    // The item hands out the address of its record as a 64-bit integer; zero means there is no
    // record.
    auto* record = reinterpret_cast<ItemEditData*>(quintptr(item->data(Qt::DisplayRole).toLongLong()));
    if (!record)
        return;
    // A photo that cannot be read keeps the previous picture at its own size
    // rather than stretching it over the whole box.
    const QSize fitted = box();

    // Camera items deliver an encoded image file plus an orientation, which is turned into an
    // angle here. Photo items deliver a thumbnail requested at the size of the box and shown
    // without a turn.
    if (record->sourceKind == 1 && record->cameraItem) {
        PhotoImageInfo info {};
        if (void* data = record->cameraItem->getImageData(&info)) {
            QImage picture;
            picture.loadFromData(static_cast<const uchar*>(data), info.length);
            showBasePicture(picture, exifOrientationAngle(info.orientation));
            record->cameraItem->releaseImageData(data);
        }
    } else if (record->sourceKind == 0 && record->photoItem) {
        PhotoThumbnailInfo info {};
        info.requestedWidth = fitted.width();
        info.requestedHeight = fitted.height();
        if (void* data = record->photoItem->getThumbnail(&info)) {
            // Format 0 is raw pixel rows that need the width and height, format 1 an encoded
            // image. With another format the previous picture stays.
            if (info.format == 0)
                showBasePicture(imageFromRgbRows(data, info.length, info.width, info.height), 0);
            else if (info.format == 1)
                showBasePicture(QImage::fromData(static_cast<const uchar*>(data), info.length), 0);
            // Released only after the picture has been built and scaled from it, and only when the
            // call returned data.
            record->photoItem->releaseThumbnail(data);
        }
    }
    // User turns count from the base image. A photo whose orientation already turned it by 90
    // starts at 0, and one clockwise click makes it 90.
    m_rotation = 0;
}

void ZuPhotoPreviewDlg::showSmsImage(const QModelIndex& index)
{
    // Set before the index is checked, so even an invalid index switches the arrows over to the
    // chat's pictures.
    m_mode = 1;
    if (!index.isValid())
        return;
    m_currentIndex = index;
    // The index belongs to the chart's source model, not to its filtered view; stepSmsImage maps
    // back before calling.
    SMSChartItem* item = m_chartModel->itemFromIndex(index);
    const auto* record = item
        ? reinterpret_cast<const sms_attachment_st*>(quintptr(item->data(SMSChartItem::AttachmentRole).toLongLong()))
        : nullptr;
    if (!record)
        return;
    // The list holds no attachment's bytes: they are read from the phone's file now.
    const QByteArray bytes = item->attachmentBytes();
    // Points into the local byte array, which must live until the end of the method; playGif makes
    // its own copy.
    const char* data = bytes.constData();
    const int size = int(bytes.size());
    // An attachment without a MIME type is treated as a still picture.
    if (record->mimeType && QByteArray(record->mimeType).contains("gif")) {
        playGif(data, size);
        // Turning works on the base image, which an animation never fills, so the buttons are off
        // until a still picture is shown.
        m_form->btnRotateCCW->setEnabled(false);
        m_form->btnRotateCW->setEnabled(false);
        m_shownImage = QImage();
    } else {
        m_form->stackedWidget->setCurrentWidget(m_form->pgPictureView);
        m_form->btnRotateCCW->setEnabled(true);
        m_form->btnRotateCW->setEnabled(true);
        // The movie is only stopped here; its memory stays until the next animation or the
        // destructor releases it.
        if (m_movie)
            m_movie->stop();
        if (size > 0)
            showBasePicture(QImage::fromData(reinterpret_cast<const uchar*>(data), size), 0);
        else
            m_shownImage = QImage();
    }
    m_rotation = 0;
}

void ZuPhotoPreviewDlg::playGif(const char* data, int length)
{
    // Returns before the page switch and before releaseMovie, so the label loses the movie but the
    // objects stay allocated.
    if (!data || length == 0) {
        m_form->lblGif->setMovie(nullptr);
        return;
    }
    m_form->stackedWidget->setCurrentWidget(m_form->pgGifView);
    // The label must let go of the old movie before releaseMovie deletes it.
    m_form->lblGif->setMovie(nullptr);
    releaseMovie();
    // The movie reads from the buffer while playing, and the buffer only points at the byte array.
    // The copy on the heap lets both outlive the caller's data.
    m_bytes = new QByteArray(data, length);
    m_buffer = new QBuffer(m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    // Decodes the picture once as a still just to learn its size, which the movie is then scaled
    // to.
    const QSize size = QImage::fromData(*m_bytes).size();
    m_movie = new QMovie(m_buffer, QByteArray());
    m_form->lblGif->setAlignment(Qt::AlignCenter);
    m_form->lblGif->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_form->lblGif->setScaledContents(true);
    m_movie->setScaledSize(size);
    m_form->lblGif->setMovie(m_movie);
    m_movie->setCacheMode(QMovie::CacheAll);
    m_movie->start();
}

// Frees from the user down to the used: movie, then buffer, then bytes. Another order would leave
// the movie or buffer pointing at freed memory. The pointers are nulled, so a repeated call does
// nothing.
void ZuPhotoPreviewDlg::releaseMovie()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    if (m_buffer) {
        m_buffer->close();
        delete m_buffer;
        m_buffer = nullptr;
    }
    delete m_bytes;
    m_bytes = nullptr;
}

// Takes the total angle from the base image, not an increment.
void ZuPhotoPreviewDlg::rotateTo(int rotation)
{
    m_rotation = rotation;
    const bool sideways = rotation == 90 || rotation == 270;
    const QImage picture = turnedImage(m_baseImage, rotation);
    // A quarter turn swaps the sides before fitting: a 400 by 300 base at 90 degrees is fitted as
    // 300 by 400.
    fitShownSize(sideways ? m_baseHeight : m_baseWidth, sideways ? m_baseWidth : m_baseHeight);
    m_shownImage = picture.scaled(m_shownWidth, m_shownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_form->framePhotoViewReal->update();
}

void ZuPhotoPreviewDlg::onRotateCWImage()
{
    // The modulo keeps the angle within 0 to 270: a click at 270 gives 360, which becomes 0.
    if (m_rotation % 90 == 0 && m_rotation >= 0 && m_rotation < 360)
        rotateTo((m_rotation + 90) % 360);
}

void ZuPhotoPreviewDlg::onRotateCCWImage()
{
    // Adding 270 is a quarter turn back without going negative: 0 becomes 270, and 90 becomes 360,
    // then 0.
    if (m_rotation % 90 == 0 && m_rotation >= 0 && m_rotation < 360)
        rotateTo((m_rotation + 270) % 360);
}

void ZuPhotoPreviewDlg::stepPhoto(int step)
{
    if (!m_photoModel)
        return;
    // A sibling beyond either end of the list is invalid, and that is the signal to wrap.
    QModelIndex next = m_currentIndex.sibling(m_currentIndex.row() + step, m_currentIndex.column());
    if (!next.isValid()) {
        // With ten photos, stepping back from row 0 goes to row 9, and stepping on from row 9 goes
        // to row 0.
        const int row = step < 0 ? m_photoModel->rowCount() - 1 : 0;
        next = m_photoModel->viewModel()->index(row, m_currentIndex.column());
    }
    showPhotoImage(next);
    m_form->framePhotoViewReal->update();
}

void ZuPhotoPreviewDlg::stepSmsImage(int step)
{
    // The stored index is a source index, but the step must follow the filtered rows, so it is
    // mapped there and back. If source rows 2, 5 and 9 are the pictures, a step on from 5 goes to
    // 9, and the next wraps to 2.
    const QModelIndex shown = m_chartModel->mapFromSource(m_currentIndex);
    QModelIndex next = m_chartModel->mapToSource(shown.sibling(shown.row() + step, shown.column()));
    if (!next.isValid()) {
        // The last row is counted in the filtered model, since the source also holds rows the
        // filter hides.
        const int row = step < 0 ? m_chartModel->proxyRowCount() - 1 : 0;
        next = m_chartModel->mapToSource(m_chartModel->proxyModel()->index(row, m_currentIndex.column()));
    }
    showSmsImage(next);
    m_form->framePhotoViewReal->update();
}

void ZuPhotoPreviewDlg::onPreviousSmsImage()
{
    stepSmsImage(-1);
}

void ZuPhotoPreviewDlg::onNextSmsImage()
{
    stepSmsImage(1);
}

void ZuPhotoPreviewDlg::onPreviousImage()
{
    // The mode is 1 once a chat picture has been requested; the buttons and the arrow keys both
    // arrive here.
    if (m_mode == 1)
        onPreviousSmsImage();
    else
        stepPhoto(-1);
}

void ZuPhotoPreviewDlg::onNextImage()
{
    if (m_mode == 1)
        onNextSmsImage();
    else
        stepPhoto(1);
}

bool ZuPhotoPreviewDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_form->framePhotoViewReal || event->type() != QEvent::Paint)
        return QDialog::eventFilter(watched, event);
    QPainter painter(m_form->framePhotoViewReal);
    // Centres the picture: 300 pixels in a frame 480 wide start at 90.
    const int left = (m_form->framePhotoViewReal->width() - m_shownWidth) / 2;
    const int top = (m_form->framePhotoViewReal->height() - m_shownHeight) / 2;
    painter.drawImage(QRect(left, top, m_shownWidth, m_shownHeight), m_shownImage);
    // Reports the paint event as handled, so the frame's own painting is skipped and cannot cover
    // the picture.
    return true;
}

// Qt sends LanguageChange when a translator is installed or removed; setting the texts again lets
// an open viewer switch language.
void ZuPhotoPreviewDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateForm();
}
