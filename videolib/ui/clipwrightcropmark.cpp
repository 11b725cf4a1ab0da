// The crop and watermark pages of the editor.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>

#include "clipwright.h"
#include "clipwrightform.h"
#include "ffediticons.h"
#include "ffeditrules.h"
#include "ffwatermarkhelper.h"
#include "qffpreviewwrapper.h"
#include "zumessagebox.h"
#include "zuvideooperationviewer.h"

namespace {

// The smallest crop, in source pixels. loadCropControls writes the same 32 and 24 into its spin
// box ranges, so a change here has to be made there too.
const QSize kMinimumFocus(32, 24);

QRect markRect(const AVWaterMark& mark)
{
    return QRect(mark.left, mark.top, mark.width, mark.height);
}

// A value the box does not offer selects its first entry, since findData answers -1 for it.
void selectData(QComboBox* box, int value)
{
    const int at = box->findData(value);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

// Fills the crop page from the stored settings. Signals are blocked, so that loading does not
// count as a change by the user and overwrite the values still to be shown.
void Clipwright::loadCropControls()
{
    ClipwrightForm& f = *m_form;
    const QSize size = videoSize();
    const QSignalBlocker b1(f.chkKeepAspectRatio);
    const QSignalBlocker b2(f.cmbAspectRatioMode);
    const QSignalBlocker b3(f.cmbZoomMode);
    f.chkKeepAspectRatio->setChecked(m_cropHelper.keepAspectRatio);
    f.cmbAspectRatioMode->setEnabled(m_cropHelper.keepAspectRatio);
    selectData(f.cmbAspectRatioMode, m_cropHelper.aspectRatioMode);
    selectData(f.cmbZoomMode, m_input.zoomMode);
    // While this is false the crop handlers return before they reach the viewer or the stored
    // crop.
    m_cropLinked = false;
    // With no known picture size each range shrinks to a single value: 0 for left and top, 32 and
    // 24 for the sides. A 1920x1080 source gives left 0 to 1888 and top 0 to 1056.
    const bool known = !size.isEmpty();
    for (auto [spin, minimum, maximum, value] :
         {std::tuple<QSpinBox*, int, int, int>(f.spinCropLeft, 0, known ? size.width() - 32 : 0, m_input.crop.left),
          {f.spinCropWidth, 32, known ? size.width() : 32, m_input.crop.width},
          {f.spinCropTop, 0, known ? size.height() - 24 : 0, m_input.crop.top},
          {f.spinCropHeight, 24, known ? size.height() : 24, m_input.crop.height}}) {
        const QSignalBlocker blocker(spin);
        // A source narrower than the minimum would give a negative maximum: 20 pixels wide makes
        // -12 for left, which becomes the range 0 to 0.
        spin->setRange(minimum, std::max(minimum, maximum));
        spin->setValue(value);
    }
    m_cropLinked = true;
}

// Settles the area first, because the spin box limits below and the checks in the watermark
// handlers depend on it. The position is counted in output pixels: a 1280x720 output of a
// 1920x1080 source allows left values up to 1280.
void Clipwright::loadWatermarkControls()
{
    ClipwrightForm& f = *m_form;
    const FfWatermarkHelper& mark = *m_watermark;
    const QSize size = videoSize();
    if (m_output.audioOnly == 1 && !size.isEmpty()) {
        m_areaWidth = size.width();
        m_areaHeight = size.height();
    } else if (m_output.width > 0 && m_output.height > 0) {
        m_areaWidth = m_output.width;
        m_areaHeight = m_output.height;
    } else {
        // An output of the source's own size.
        m_areaWidth = size.width();
        m_areaHeight = size.height();
    }
    {
        const QSignalBlocker b1(f.chkWatermarkEnable);
        const QSignalBlocker b2(f.radioWatermarkText);
        const QSignalBlocker b3(f.radioWatermarkPic);
        f.chkWatermarkEnable->setChecked(mark.enabled);
        f.radioWatermarkText->setChecked(mark.textMode);
        f.radioWatermarkPic->setChecked(!mark.textMode);
        f.edtWatermarkText->setText(mark.text);
        f.edtWatermarkPic->setText(QDir::toNativeSeparators(mark.picturePath));
    }
    const AVWaterMark& w = m_input.watermark;
    for (auto [spin, maximum, value] : {std::tuple<QSpinBox*, int, int>(f.spinWatermarkLeft, m_areaWidth, w.left),
                                        {f.spinWatermarkTop, m_areaHeight, w.top},
                                        {f.spinWatermarkWidth, m_areaWidth, w.width},
                                        {f.spinWatermarkHeight, m_areaHeight, w.height},
                                        {f.spinWatermarkTransparent, 99, w.transparency}}) {
        const QSignalBlocker blocker(spin);
        // The lower bound of 0 on the maximum keeps the range valid when the area has no size.
        spin->setRange(0, std::max(0, maximum));
        spin->setValue(value);
    }
    f.btnWatermarkTextColor->setIcon(FfEditIcons::colourSwatch(mark.colour));
    UpdateWatermarkUsability();
    // The boxes were filled with their signals blocked, so the loaded mark has to be sent to the
    // preview here.
    on_watermarkChanged();
}

// Brings both viewers in line with the stored rectangles. The crop is placed before the ratio is
// applied and again after it, since applying the ratio may change the rectangle.
void Clipwright::placeViewerRects()
{
    ClipwrightForm& f = *m_form;
    const QSize size = videoSize();
    if (!size.isEmpty()) {
        const QRect crop(m_input.crop.left, m_input.crop.top, m_input.crop.width, m_input.crop.height);
        f.wdgOrgVideo->setLogicVideo(size, crop, kMinimumFocus);
        onProcKeepAspectRatio(true);
        // The kept ratio guides the user's next change; what is stored shows as it is.
        f.wdgOrgVideo->setLogicVideo(size, crop, kMinimumFocus);
    }
    // A text smaller than the usual minimum keeps its own size on the view.
    const QRect mark = markRect(m_input.watermark);
    // A 20x10 mark gets a minimum of 20x10, a 300x100 one the usual 32x24, and an empty one 1x1,
    // so the minimum is never zero.
    const QSize minimum(std::clamp(mark.width(), 1, kMinimumFocus.width()),
                        std::clamp(mark.height(), 1, kMinimumFocus.height()));
    f.wdgOutVideo->setLogicVideo(markArea(), mark, minimum);
    f.wdgOutVideo->setMaskUnfocusZone(false);
    // Without the crop and watermark pages there is nothing to place.
    f.wdgOrgVideo->setShowFocusZone(!m_audioMode && !size.isEmpty());
    f.wdgOutVideo->setShowFocusZone(!m_audioMode && m_watermark->enabled);
}

// Goes from the record to the boxes, so callers update m_input.crop first.
void Clipwright::showCrop()
{
    ClipwrightForm& f = *m_form;
    const CICrop& c = m_input.crop;
    showValue(f.spinCropLeft, c.left);
    showValue(f.spinCropTop, c.top);
    showValue(f.spinCropWidth, c.width);
    showValue(f.spinCropHeight, c.height);
}

// Crop.

void Clipwright::on_cropLeftChanged(int value)
{
    CICrop& c = m_input.crop;
    const QSize size = videoSize();
    // An equal value ends the round trip when a handler has written the stored value back into its
    // own box.
    if (size.isEmpty() || value == c.left)
        return;
    // A value that runs over the edge is cut, not refused. In a 1920 wide source with a crop 800
    // wide, 1500 becomes 1120; this call then stops and leaves the work to the change it has just
    // made.
    if (value + c.width > size.width()) {
        m_form->spinCropLeft->setValue(size.width() - c.width);
        return;
    }
    if (!m_cropLinked)
        return;
    // The viewer has the last word: the value is offered to it, and what it made of it is read
    // back and stored. If its rectangle did not move, the box returns to the stored value.
    m_form->wdgOrgVideo->onFocusLeftChanged(value);
    const QRect r = m_form->wdgOrgVideo->focusRect();
    if (r.left() != c.left) {
        c.left = r.left();
        showValue(m_form->spinCropLeft, c.left);
        on_cropChanged();
    } else {
        showValue(m_form->spinCropLeft, c.left);
    }
}

// The vertical twin of on_cropLeftChanged, limited by the crop's height.
void Clipwright::on_cropTopChanged(int value)
{
    CICrop& c = m_input.crop;
    const QSize size = videoSize();
    if (size.isEmpty() || value == c.top)
        return;
    if (value + c.height > size.height()) {
        m_form->spinCropTop->setValue(size.height() - c.height);
        return;
    }
    if (!m_cropLinked)
        return;
    m_form->wdgOrgVideo->onFocusTopChanged(value);
    const QRect r = m_form->wdgOrgVideo->focusRect();
    if (r.top() != c.top) {
        c.top = r.top();
        showValue(m_form->spinCropTop, c.top);
        on_cropChanged();
    } else {
        showValue(m_form->spinCropTop, c.top);
    }
}

void Clipwright::on_cropWidthChanged(int value)
{
    CICrop& c = m_input.crop;
    const QSize size = videoSize();
    if (size.isEmpty() || value == c.width)
        return;
    // The lower limit is tested first, then the right edge. With left at 100 in a 1920 wide
    // source, a width of 1900 is cut to 1820.
    if (value < kMinimumFocus.width()) {
        m_form->spinCropWidth->setValue(kMinimumFocus.width());
        return;
    }
    if (c.left + value > size.width()) {
        m_form->spinCropWidth->setValue(size.width() - c.left);
        return;
    }
    if (!m_cropLinked)
        return;
    m_form->wdgOrgVideo->onFocusWidthChanged(value);
    const QRect r = m_form->wdgOrgVideo->focusRect();
    // The viewer kept its width, so the typed number is taken back and the preview is left alone.
    if (r.width() == c.width) {
        showValue(m_form->spinCropWidth, c.width);
        return;
    }
    c.width = r.width();
    // A kept ratio moves the other side with it; it is shown, not sent back.
    c.height = r.height();
    showCrop();
    on_cropChanged();
}

// Mirrors on_cropWidthChanged: the width is read back as well, because a kept ratio changes it
// along with the height.
void Clipwright::on_cropHeightChanged(int value)
{
    CICrop& c = m_input.crop;
    const QSize size = videoSize();
    if (size.isEmpty() || value == c.height)
        return;
    if (value < kMinimumFocus.height()) {
        m_form->spinCropHeight->setValue(kMinimumFocus.height());
        return;
    }
    if (c.top + value > size.height()) {
        m_form->spinCropHeight->setValue(size.height() - c.top);
        return;
    }
    if (!m_cropLinked)
        return;
    m_form->wdgOrgVideo->onFocusHeightChanged(value);
    const QRect r = m_form->wdgOrgVideo->focusRect();
    if (r.height() == c.height) {
        showValue(m_form->spinCropHeight, c.height);
        return;
    }
    c.height = r.height();
    c.width = r.width();
    showCrop();
    on_cropChanged();
}

// The common end of the crop edits: takes the zoom mode from its box and hands crop and zoom to
// the preview. With no entry selected the data is invalid and the stored mode stays.
void Clipwright::on_cropChanged()
{
    const QVariant zoom = m_form->cmbZoomMode->currentData();
    if (zoom.isValid())
        m_input.zoomMode = zoom.toInt();
    if (m_preview)
        m_preview->SetCropAndZoom(&m_input.crop, m_input.zoomMode);
}

void Clipwright::on_cropReset()
{
    const QSize size = videoSize();
    if (size.isEmpty())
        return;
    ClipwrightForm& f = *m_form;
    f.chkKeepAspectRatio->setChecked(true);
    // Mode 0 keeps the source's own ratio, which the full picture set below fits.
    selectData(f.cmbAspectRatioMode, 0);
    // The corner goes to 0 before the sides grow, as the side handlers cut at the picture edge:
    // with left still at 400 in a 1920 wide source, the width would stop at 1520.
    f.spinCropLeft->setValue(0);
    f.spinCropTop->setValue(0);
    f.spinCropWidth->setValue(size.width());
    f.spinCropHeight->setValue(size.height());
    selectData(f.cmbZoomMode, ZoomLetterbox);
    // Needed even when the boxes already held these values and no handler ran, so that the zoom
    // mode is stored and shown.
    on_cropChanged();
}

void Clipwright::onKeepAspectRatioStateChanged(int state)
{
    const bool keep = state == Qt::Checked;
    if (keep == m_cropHelper.keepAspectRatio)
        return;
    m_form->cmbAspectRatioMode->setEnabled(keep);
    // Has to be stored before the call below, which reads it from the helper.
    m_cropHelper.keepAspectRatio = keep;
    onProcKeepAspectRatio(false);
}

void Clipwright::onAspectRatioModeCurrentIndexChanged(int index)
{
    // Without a selected entry the data is invalid and reads as 0, the source's ratio.
    const int mode = m_form->cmbAspectRatioMode->itemData(index).toInt();
    if (mode == m_cropHelper.aspectRatioMode)
        return;
    m_cropHelper.aspectRatioMode = mode;
    onProcKeepAspectRatio(false);
}

// Passes the chosen ratio, and whether to keep it, to the source viewer. The ratio comes from the
// whole picture, from the present crop or from fixed numbers; other modes leave the viewer as it
// is. The crop record itself is not changed here.
void Clipwright::onProcKeepAspectRatio(bool init)
{
    const QSize size = videoSize();
    if (size.isEmpty())
        return;
    ZuVideoOperationViewer* view = m_form->wdgOrgVideo;
    const bool keep = m_cropHelper.keepAspectRatio;
    switch (m_cropHelper.aspectRatioMode) {
    case 0:
        view->setFocusZoneKeepAspectRatioByLogic(keep, size.width(), size.height(), init);
        break;
    case 1:
        // Uses the crop as stored at this moment, so 800x600 fixes 4:3. Later crop edits do not
        // come back here to renew it.
        view->setFocusZoneKeepAspectRatioByLogic(keep, m_input.crop.width, m_input.crop.height, init);
        break;
    case 2:
        view->setFocusZoneKeepAspectRatioByView(keep, 16, 9, init);
        break;
    case 3:
        view->setFocusZoneKeepAspectRatioByView(keep, 4, 3, init);
        break;
    default:
        break;
    }
}

// Takes over a rectangle changed in the viewer. The link is off while the boxes are filled, so
// their handlers do not send single sides back to the viewer that reported the whole.
void Clipwright::onOrgVideoFocusRectChanged(const QRect& rect)
{
    m_cropLinked = false;
    m_input.crop = CICrop {rect.left(), rect.top(), rect.width(), rect.height()};
    showCrop();
    m_cropLinked = true;
    on_cropChanged();
}

// Watermark.

void Clipwright::UpdateWatermarkUsability()
{
    ClipwrightForm& f = *m_form;
    // Reads the controls and not m_watermark, so they must show the current state before this is
    // called.
    const bool on = f.chkWatermarkEnable->isChecked();
    const bool text = f.radioWatermarkText->isChecked();
    f.radioWatermarkText->setEnabled(on);
    f.radioWatermarkPic->setEnabled(on);
    for (QWidget* w :
         std::initializer_list<QWidget*> {f.edtWatermarkText, f.btnWatermarkTextFont, f.btnWatermarkTextColor})
        w->setEnabled(on && text);
    f.edtWatermarkPic->setEnabled(on && !text);
    f.btnWatermarkPicSel->setEnabled(on && !text);
    for (QWidget* w : std::initializer_list<QWidget*> {f.spinWatermarkLeft, f.spinWatermarkTop, f.spinWatermarkWidth,
                                                       f.spinWatermarkHeight, f.spinWatermarkTransparent})
        w->setEnabled(on);
}

// The flag is stored before on_watermarkChanged, because markPicture reads it: switching off sends
// an empty picture to the preview.
void Clipwright::on_chkWatermarkEnableStateChanged(int state)
{
    m_watermark->enabled = state == Qt::Checked;
    m_form->wdgOutVideo->setShowFocusZone(m_watermark->enabled);
    UpdateWatermarkUsability();
    on_watermarkChanged();
}

// When the pair of radio buttons switches, this handler and the one for the picture button store
// the same mode, so their order does not matter. The button that became checked prepares its
// picture.
void Clipwright::on_radioWatermarkTextToggled(bool checked)
{
    m_watermark->textMode = checked;
    UpdateWatermarkUsability();
    if (checked)
        GenTextMarkFile();
    on_watermarkChanged();
}

void Clipwright::on_radioWatermarkPicToggled(bool checked)
{
    m_watermark->textMode = !checked;
    UpdateWatermarkUsability();
    if (checked)
        PrepareImageMarkFile();
    on_watermarkChanged();
}

void Clipwright::on_edtWatermarkTextEdited(const QString& text)
{
    m_watermark->text = text;
    if (GenTextMarkFile())
        on_watermarkChanged();
}

// Renders the text, saves it to the helper's PNG and fits the mark to it. It does not inform the
// preview by itself when the size stays the same, so callers follow it with on_watermarkChanged.
bool Clipwright::GenTextMarkFile()
{
    FfWatermarkHelper& mark = *m_watermark;
    m_textPicture = FfEditRules::textPicture(mark.text, mark.font, mark.colour);
    // The path must exist before on_watermarkChanged runs, since markPicture gives no picture in
    // text mode without one.
    mark.ensureTempPicture();
    if (!m_textPicture.isNull())
        m_textPicture.save(mark.tempPicturePath, "PNG");
    // A new colour leaves the text's extent alone, so a size set by the user is kept.
    if (!m_colorChanging) {
        const QSize text =
            FfEditRules::textMarkSize(m_textPicture.isNull() ? QSize(0, 0) : m_textPicture.size(), m_output);
        const QSize size = FfEditRules::fittedMarkSize(text, m_input.watermark.left, m_input.watermark.top, markArea());
        // Set through the boxes, so that the limits in their handlers apply and the record,
        // preview and viewer follow.
        m_form->spinWatermarkWidth->setValue(size.width());
        m_form->spinWatermarkHeight->setValue(size.height());
    }
    return true;
}

// Loads the picture from the user's own file, without a temporary copy. An empty path and an
// unreadable file both leave m_filePicture null, and the size is then worked out from 0x0; the
// result is true in these cases too.
bool Clipwright::PrepareImageMarkFile()
{
    const QString& path = m_watermark->picturePath;
    m_filePicture = path.isEmpty() ? QImage() : QImage(path);
    const QSize size = FfEditRules::pictureMarkSize(m_filePicture.isNull() ? QSize(0, 0) : m_filePicture.size(),
                                                    m_input.watermark.left, m_input.watermark.top, markArea());
    m_form->spinWatermarkWidth->setValue(size.width());
    m_form->spinWatermarkHeight->setValue(size.height());
    return true;
}

void Clipwright::on_btnWatermarkTextFontClicked()
{
    QFontDialog dialog(FfEditRules::withCurrentWeight(m_watermark->font), this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    m_watermark->font = dialog.currentFont();
    // m_colorChanging is false here, so the mark is also resized to the text in its new font.
    GenTextMarkFile();
    on_watermarkChanged();
}

void Clipwright::on_btnWatermarkTextColorClicked()
{
    // Qt keeps the dialog's custom colours for the life of the process, for every editor.
    QColorDialog dialog(m_watermark->colour, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    // rgb() leaves alpha out, so choosing the same colour again changes nothing.
    if (!chosen.isValid() || chosen.rgb() == m_watermark->colour.rgb())
        return;
    // Alpha is fixed at full, as how far the mark shows through is held separately in the
    // watermark's transparency.
    m_watermark->colour = QColor(chosen.red(), chosen.green(), chosen.blue(), 255);
    m_form->btnWatermarkTextColor->setIcon(FfEditIcons::colourSwatch(m_watermark->colour));
    // Stays set across both calls and tells GenTextMarkFile to leave the size boxes alone.
    m_colorChanging = true;
    GenTextMarkFile();
    on_watermarkChanged();
    m_colorChanging = false;
}

void Clipwright::on_btnWatermarkPicSelClicked()
{
    const QStringList filters {
        tr("All Supported Images") + QStringLiteral(" (*.jpg *.jpeg *.jp2 *.j2k *.png *.bmp *.gif *.tif *.tga)"),
        tr("JPEG Images") + QStringLiteral(" (*.jpg *.jpeg *.jp2 *.j2k)"),
        tr("PNG Images") + QStringLiteral(" (*.png)"),
        tr("BMP Images") + QStringLiteral(" (*.bmp)"),
        tr("GIF Images") + QStringLiteral(" (*.gif)"),
        tr("TIF Images") + QStringLiteral(" (*.tif)"),
        tr("TGA Images") + QStringLiteral(" (*.tga)"),
    };
    const QString current = m_watermark->picturePath;
    QFileDialog dialog(this, tr("Select Picture"), current.isEmpty() ? QString() : QFileInfo(current).path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    m_watermark->picturePath = path;
    m_form->edtWatermarkPic->setText(QDir::toNativeSeparators(path));
    PrepareImageMarkFile();
    on_watermarkChanged();
    // The new path is already in force when the warning appears, so after an unreadable choice the
    // mark has no picture until another is chosen.
    if (m_filePicture.isNull()) {
        // The name is the user's text: shown as it is, never read as markup.
        ZuMessageBox::warning(this, tr("Watermark"),
                              Qt::convertFromPlainText(
                                  tr("The picture \"%1\" cannot be read. Choose a JPEG, PNG, BMP, GIF or TIF picture.")
                                      .arg(QDir::toNativeSeparators(path)),
                                  Qt::WhiteSpaceNormal));
    }
}

void Clipwright::on_spinWatermarkLeftChanged(int value)
{
    AVWaterMark& w = m_input.watermark;
    if (value == w.left)
        return;
    // Unlike a crop edge, a position that runs over is refused and the old one returns. In a 1280
    // wide area, a mark 300 wide cannot go to 1000, as it would end at 1300.
    if (value + w.width > m_areaWidth) {
        m_form->spinWatermarkLeft->setValue(w.left);
        return;
    }
    // Stored before the viewer is told, so that a report coming back from it finds the same value
    // and changes nothing.
    w.left = value;
    on_watermarkChanged();
    m_form->wdgOutVideo->onFocusLeftChanged(value);
}

// Keeps top plus height within the area, in the same way as the left edge.
void Clipwright::on_spinWatermarkTopChanged(int value)
{
    AVWaterMark& w = m_input.watermark;
    if (value == w.top)
        return;
    if (value + w.height > m_areaHeight) {
        m_form->spinWatermarkTop->setValue(w.top);
        return;
    }
    w.top = value;
    on_watermarkChanged();
    m_form->wdgOutVideo->onFocusTopChanged(value);
}

// Keeps left plus width within the area, else restores the old width. An unchanged width is not
// stopped early and is sent on again.
void Clipwright::on_spinWatermarkWidthChanged(int value)
{
    AVWaterMark& w = m_input.watermark;
    if (w.left + value > m_areaWidth) {
        m_form->spinWatermarkWidth->setValue(w.width);
        return;
    }
    w.width = value;
    on_watermarkChanged();
    m_form->wdgOutVideo->onFocusWidthChanged(value);
}

// The same rule for top plus height against the area's height.
void Clipwright::on_spinWatermarkHeightChanged(int value)
{
    AVWaterMark& w = m_input.watermark;
    if (w.top + value > m_areaHeight) {
        m_form->spinWatermarkHeight->setValue(w.height);
        return;
    }
    w.height = value;
    on_watermarkChanged();
    m_form->wdgOutVideo->onFocusHeightChanged(value);
}

// The mark's rectangle does not move, so the preview is updated and the viewer is not.
void Clipwright::on_spinWatermarkTransparentChanged(int value)
{
    m_input.watermark.transparency = value;
    on_watermarkChanged();
}

void Clipwright::onOutVideoFocusRectChanged(const QRect& rect)
{
    ClipwrightForm& f = *m_form;
    // Growing towards the start moves first, shrinking from it resizes first,
    // so that no step leaves the area on the way.
    if (rect.left() < m_input.watermark.left) {
        // In a 1280 wide area, take a mark at 900, 300 wide, dragged to 600 with a width of 680.
        // Width first would end at 1580 and be refused; left first ends at 900, then at 1280.
        f.spinWatermarkLeft->setValue(rect.left());
        f.spinWatermarkWidth->setValue(rect.width());
    } else {
        // The way back from 600 and 680 to 900 and 380: left first would end at 1580, while width
        // first ends at 980, then at 1280.
        f.spinWatermarkWidth->setValue(rect.width());
        f.spinWatermarkLeft->setValue(rect.left());
    }
    // Decided apart from the horizontal direction, since dragging a corner can grow one side and
    // shrink the other.
    if (rect.top() < m_input.watermark.top) {
        f.spinWatermarkTop->setValue(rect.top());
        f.spinWatermarkHeight->setValue(rect.height());
    } else {
        f.spinWatermarkHeight->setValue(rect.height());
        f.spinWatermarkTop->setValue(rect.top());
    }
}

// Gives the picture the mark should show now, or a null image when the mark is off, the text is
// empty or the file it needs has no path.
QImage Clipwright::markPicture() const
{
    const FfWatermarkHelper& mark = *m_watermark;
    if (!mark.enabled)
        return QImage();
    if (mark.textMode)
        return mark.text.isEmpty() || mark.tempPicturePath.isEmpty() ? QImage() : m_textPicture;
    return mark.picturePath.isEmpty() ? QImage() : m_filePicture;
}

// The common end of the watermark edits. It renews what follows from the mode, the path bytes and
// the picture, in the records even without a preview, so it must run after the settings and
// pictures are up to date.
void Clipwright::on_watermarkChanged()
{
    FfWatermarkHelper& mark = *m_watermark;
    mark.pictureBytes = (mark.textMode ? mark.tempPicturePath : mark.picturePath).toUtf8();
    m_input.watermark.picture = markPicture();
    if (!m_preview)
        return;
    // The engine draws on the rendered view; the record stays in output pixels.
    AVWaterMark shown = m_input.watermark;
    const QRect r = FfEditRules::scaledRect(markRect(shown), m_previewScaleX, m_previewScaleY);
    shown.left = r.left();
    shown.top = r.top();
    shown.width = r.width();
    shown.height = r.height();
    // The address is that of a local copy and is valid during this call alone.
    m_preview->SetWaterMark(&shown);
}

// Puts back the defaults of a new helper, with the font and colour repeated from its constructor;
// the two places must agree. The temporary file's path is kept, so the next text reuses that file.
void Clipwright::on_watermarkReset()
{
    ClipwrightForm& f = *m_form;
    FfWatermarkHelper& mark = *m_watermark;
    mark.enabled = false;
    mark.textMode = true;
    mark.text.clear();
    mark.font = QFont(QStringLiteral("Arial"), 48, QFont::Bold);
    mark.colour = QColor(255, 255, 255, 255);
    mark.picturePath.clear();
    m_textPicture = QImage();
    m_filePicture = QImage();
    {
        // Blocked so that the toggle handlers do not rebuild pictures and sizes while the settings
        // are half reset.
        const QSignalBlocker b1(f.chkWatermarkEnable);
        const QSignalBlocker b2(f.radioWatermarkText);
        const QSignalBlocker b3(f.radioWatermarkPic);
        f.chkWatermarkEnable->setChecked(false);
        f.radioWatermarkText->setChecked(true);
        f.radioWatermarkPic->setChecked(false);
        f.edtWatermarkText->clear();
        f.edtWatermarkPic->clear();
    }
    for (auto [spin, value] : {std::pair<QSpinBox*, int>(f.spinWatermarkLeft, 0),
                               {f.spinWatermarkTop, 0},
                               {f.spinWatermarkWidth, 0},
                               {f.spinWatermarkHeight, 0},
                               {f.spinWatermarkTransparent, 50}})
        showValue(spin, value);
    // The record is cleared directly, without relying on the boxes' handlers, whose limits depend
    // on the other values.
    m_input.watermark.left = m_input.watermark.top = m_input.watermark.width = m_input.watermark.height = 0;
    m_input.watermark.transparency = 50;
    f.btnWatermarkTextColor->setIcon(FfEditIcons::colourSwatch(mark.colour));
    f.wdgOutVideo->setShowFocusZone(false);
    UpdateWatermarkUsability();
    // With the mark now off, this hands the preview an empty picture in place of the old one.
    on_watermarkChanged();
}
