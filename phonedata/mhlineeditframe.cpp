/*
 * Joins a line edit and a clear button, and passes the edit's signals on as its own. The button's
 * visibility follows two inputs, the text and the focus: typing or gaining focus can show it,
 * while empty text hides it at once and a lost focus after a delay. Clearing goes through the
 * edit's setText, so it takes the same path as any other text change.
 */
#include "phonedata/mhlineeditframe.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>

#include "phonedata/mhlineedit.h"

namespace {
// Long enough for a click on the clear button to land after the edit lost the focus to it.
constexpr int hideDelayMs = 300;
}  // namespace

// Holds plain pointers only: the widgets and the layout are children of the frame, and Qt deletes
// them with it.
struct MhLineEditFrame::Form
{
    explicit Form(QFrame* frame)
    {
        frame->setObjectName(QStringLiteral("MhLineEditFrame"));
        frame->resize(158, 20);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        horizontalLayout = new QHBoxLayout(frame);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        lineEdit = new MhLineEdit(frame);
        lineEdit->setObjectName(QStringLiteral("lineEdit"));
        horizontalLayout->addWidget(lineEdit);
        btnDelText = new QToolButton(frame);
        btnDelText->setObjectName(QStringLiteral("btnDelText"));
        horizontalLayout->addWidget(btnDelText);
    }

    QHBoxLayout* horizontalLayout;
    MhLineEdit* lineEdit;
    QToolButton* btnDelText;
};

MhLineEditFrame::MhLineEditFrame(QWidget* parent)
    : QFrame(parent)
    , form(std::make_unique<Form>(this))
{
    setWindowTitle(tr("Frame"));
    form->btnDelText->setText(tr("X"));
    form->btnDelText->hide();
    // textChanged comes for every change of the text, textEdited only for changes made by the
    // user.
    connect(form->lineEdit, &QLineEdit::textChanged, this, &MhLineEditFrame::onTextChange);
    connect(form->lineEdit, &QLineEdit::textEdited, this, &MhLineEditFrame::onTextEdited);
    connect(form->lineEdit, &MhLineEdit::outfocus, this, &MhLineEditFrame::onEditOutFocus);
    connect(form->lineEdit, &MhLineEdit::infocus, this, &MhLineEditFrame::onEditInFocus);
    connect(form->btnDelText, &QToolButton::clicked, this, &MhLineEditFrame::onbtnDelTextClicked);
}

MhLineEditFrame::~MhLineEditFrame() = default;

QString MhLineEditFrame::text() const
{
    return form->lineEdit->text();
}

void MhLineEditFrame::setText(const QString& text)
{
    form->lineEdit->setText(text);
}

void MhLineEditFrame::setClearButtonVisible(bool visible)
{
    // This is not remembered: later text and focus changes show or hide the button by their own
    // rules.
    form->btnDelText->setVisible(visible);
}

MhLineEdit* MhLineEditFrame::lineEdit() const
{
    return form->lineEdit;
}

void MhLineEditFrame::onTextChange(QString text)
{
    // Empty text hides the button whatever the focus. Text set from code while the edit lacks the
    // focus leaves the button as it is.
    if (text.isEmpty())
        form->btnDelText->hide();
    else if (form->lineEdit->hasFocus())
        form->btnDelText->show();
    emit textChanged(text);
}

void MhLineEditFrame::onTextEdited(QString text)
{
    emit textEdited(text);
}

void MhLineEditFrame::onbtnDelTextClicked()
{
    // This emits textChanged, which hides the button through onTextChange, but not textEdited, so
    // listeners to textEdited alone do not hear of the clearing.
    form->lineEdit->setText(QString());
    repaint();
}

void MhLineEditFrame::onEditOutFocus()
{
    // With this as context object the timer call is dropped if the frame is destroyed first. The
    // outfocus signal below does not wait for it.
    QTimer::singleShot(hideDelayMs, this, &MhLineEditFrame::onDelayedEditOutFocus);
    emit outfocus();
}

void MhLineEditFrame::onEditInFocus()
{
    if (!form->lineEdit->text().isEmpty())
        form->btnDelText->show();
    emit infocus();
}

void MhLineEditFrame::onDelayedEditOutFocus()
{
    form->btnDelText->hide();
}
