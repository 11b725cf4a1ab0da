/*
 * Draws the output cell of list mode as a vertical separator pixmap followed by up to three lines
 * of text, and leaves the other modes to Qt's own painting. Renaming runs through the usual
 * delegate calls: the view asks for a line edit, has it filled from the edit role and placed in
 * the cell, then has its text written back to the model. Painting and editor placement both add
 * rowOffset(), so a change to one must be matched in the other or the editor opens away from the
 * text.
 */
#include "ffvideoitemoutputdelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "codeclinerecords.h"

#include "ffvideomodel.h"
#include "ffvideomodelitem.h"
#include "ffvideoview.h"

FfVideoItemOutputDelegate::FfVideoItemOutputDelegate(QObject* parent)
    : FfVideoItemDelegate(parent)
{
}

FfVideoItemOutputDelegate::~FfVideoItemOutputDelegate() = default;

QString FfVideoItemOutputDelegate::namePattern()
{
    // No anchors are needed, because the validator matches the pattern against the whole text.
    // Spaces pass it, which is why setModelData() still has to trim.
    return QStringLiteral(R"([^\?\\\/\:\"\|\*<>]{1,50})");
}

void FfVideoItemOutputDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    FfVideoModelItem* item = itemOf(index);
    if (!isListMode() || !item) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    FfVideoView* view = videoView();
    const int offset = rowOffset(index);
    const QRect cell = option.rect;

    // Hover is tested first, so a row both hovered and selected gets the hover line.
    const QPixmap line = (option.state & QStyle::State_MouseOver) ? view->imgItemSeperatorLineH()
        : (option.state & QStyle::State_Selected)                 ? view->imgItemSeperatorLineS()
                                                                  : view->imgItemSeperatorLine();
    if (!line.isNull()) {
        const int margin =
            videoModel()->isItemFirstLevelItem(index) ? view->itemSeperatorMargin() : view->subItemSeperatorMargin();
        // Both corners are inclusive, hence the - 1: a pixmap 2 wide at left 100 covers columns
        // 100 and 101. The margin is taken off each end and the pixmap is stretched to the height
        // that is left.
        painter->drawPixmap(QRect(QPoint(cell.left(), cell.top() + margin + offset),
                                  QPoint(cell.left() + line.width() - 1, cell.bottom() - margin + offset)),
                            line);
    }

    const QRect textRect(QPoint(cell.left() + 10, cell.top() + offset),
                         QPoint(cell.right() - 5, cell.bottom() + offset));
    const QFontMetrics metrics(option.font);
    QString resolution;
    // A zero side stands for the source's size, which the Resolution text already shows.
    const COOutput* output = item->output(0, false);
    if (output && output->width > 0 && output->height > 0)
        resolution = QStringLiteral("%1*%2").arg(output->width).arg(output->height);
    const QString parts[] = {
        item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_output), Qt::DisplayRole).toString(),
        resolution,
        item->data(QString::fromLatin1(FfVideoModelItem::ffvideo_column_trimmed_length), Qt::DisplayRole).toString()};
    QString text;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // Each line is elided by itself, so a long name loses its middle and keeps both ends.
        // Skipped parts leave no blank line: a name, no resolution and a length give two lines.
        text += metrics.elidedText(part, Qt::ElideMiddle, textRect.width());
    }
    painter->save();
    painter->setFont(option.font);
    painter->setPen(textColor(option, true));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

QWidget* FfVideoItemOutputDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new QLineEdit(parent);
}

void FfVideoItemOutputDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::EditRole).toString());
    // The line edit owns the validator, so both go together.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(namePattern()), edit));
}

void FfVideoItemOutputDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !model)
        return;
    const QString text = edit->text().trimmed();
    // A blank name is dropped and the row keeps the one it had.
    if (!text.isEmpty())
        model->setData(index, text, Qt::EditRole);
}

void FfVideoItemOutputDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const int height = editor->sizeHint().height();
    // Centres the editor on the cell: with top 100, bottom 159 and a height of 20, it starts at
    // 129 - 10 = 119, plus the row offset.
    const int top = (cell.top() + cell.bottom()) / 2 - height / 2 + rowOffset(index);
    editor->setGeometry(cell.left(), top, cell.width(), height);
}
