/*
 * Modal message dialog with an icon, a text and standard buttons, plus static helpers that ask one
 * question and return the button chosen. The helpers all run through ask(), which either hands the
 * request to a test responder or builds a box, executes it and reads closedAnswer(). A click is
 * recorded in m_clicked before the dialog closes, so the exact button survives although exec()
 * itself reports only accept or reject. The button set has to be in place before the default
 * button or custom button texts are set.
 */
#include "zumessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "zutestseam.h"

namespace {

ZuMessageKind requestKind(int kind)
{
    switch (kind) {
    case ZuMessageBox::Question:
        return ZuMessageKind::Question;
    case ZuMessageBox::Warning:
        return ZuMessageKind::Warning;
    case ZuMessageBox::Critical:
        return ZuMessageKind::Critical;
    // NoIcon and unknown kinds are reported as Information, since a request always carries some
    // kind.
    default:
        return ZuMessageKind::Information;
    }
}

QStyle::StandardPixmap stylePixmap(int kind)
{
    switch (kind) {
    case ZuMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    case ZuMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case ZuMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    // Reached for Information only, as setIcon() sends NoIcon and out-of-range kinds away before
    // asking for a pixmap.
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

ZuMessageBox::ZuMessageBox(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    m_iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_iconLabel->hide();
    m_textLabel = new QLabel(this);
    m_textLabel->setWordWrap(true);
    // Together with the text browser flags below, this opens a clicked link outside the dialog and
    // lets the user select the text.
    m_textLabel->setOpenExternalLinks(true);
    m_textLabel->setMinimumWidth(280);
    m_textLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    row->addWidget(m_iconLabel, 0);
    row->addWidget(m_textLabel, 1);
    layout->addLayout(row, 1);
    m_buttonBox = new QDialogButtonBox(this);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &ZuMessageBox::onButtonClicked);
    // Every box starts with a lone Ok button, so it can be closed even if the caller never chooses
    // buttons.
    setButtons(QDialogButtonBox::Ok);
}

ZuMessageBox::~ZuMessageBox() = default;

void ZuMessageBox::setMsgTitle(const QString& title)
{
    m_title = title;
    setWindowTitle(title);
}

QString ZuMessageBox::msgTitle() const
{
    return m_title;
}

// The label detects the text format itself, so a string that looks like HTML is rendered as rich
// text.
void ZuMessageBox::setLabelInfo(const QString& text)
{
    m_textLabel->setText(text);
}

QString ZuMessageBox::labelInfo() const
{
    return m_textLabel->text();
}

void ZuMessageBox::setIcon(int kind)
{
    // The range test relies on NoIcon being the lowest and Question the highest value of the enum;
    // a new kind has to lie between them.
    m_icon = (kind >= NoIcon && kind <= Question) ? kind : NoIcon;
    if (m_icon == NoIcon) {
        m_iconLabel->clear();
        m_iconLabel->hide();
        return;
    }
    // The size comes from the current style, so the icon matches that style's own message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_iconLabel->setPixmap(style()->standardIcon(stylePixmap(m_icon), nullptr, this).pixmap(size, size));
    m_iconLabel->show();
}

int ZuMessageBox::icon() const
{
    return m_icon;
}

void ZuMessageBox::setButtons(QDialogButtonBox::StandardButtons buttons)
{
    // Qt deletes the old standard buttons and creates new ones here. Pointers obtained from
    // button() become invalid and texts set through setButtonText() are lost.
    m_buttonBox->setStandardButtons(buttons);
    if (m_default != QDialogButtonBox::NoButton && !(buttons & m_default))
        m_default = QDialogButtonBox::NoButton;
    // Applied again even if the default is unchanged, because the new buttons do not carry the old
    // flags.
    setDefaultButton(m_default);
}

QDialogButtonBox::StandardButtons ZuMessageBox::buttons() const
{
    return m_buttonBox->standardButtons();
}

void ZuMessageBox::setDefaultButton(QDialogButtonBox::StandardButton button)
{
    // A button outside the current set is dropped. With only Ok present, asking for Yes stores
    // NoButton, and adding Yes later does not bring the request back.
    m_default = (buttons() & button) ? button : QDialogButtonBox::NoButton;
    const auto all = m_buttonBox->buttons();
    for (QAbstractButton* b : all) {
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            const bool isDefault = m_buttonBox->standardButton(push) == m_default;
            // Push buttons in a dialog are autoDefault from the start and would become the default
            // on gaining focus; clearing the flag on the others keeps the chosen one.
            push->setAutoDefault(isDefault);
            push->setDefault(isDefault);
            if (isDefault)
                push->setFocus();
        }
    }
}

QDialogButtonBox::StandardButton ZuMessageBox::defaultButton() const
{
    return m_default;
}

// Returns false and changes nothing if the button is not in the current set, so call it after
// setButtons().
bool ZuMessageBox::setButtonText(QDialogButtonBox::StandardButton which, const QString& text)
{
    QAbstractButton* b = m_buttonBox->button(which);
    if (!b)
        return false;
    b->setText(text);
    return true;
}

QString ZuMessageBox::buttonText(QDialogButtonBox::StandardButton which) const
{
    QAbstractButton* b = m_buttonBox->button(which);
    return b ? b->text() : QString();
}

QAbstractButton* ZuMessageBox::button(QDialogButtonBox::StandardButton which) const
{
    return m_buttonBox->button(which);
}

// Goes through the normal click signal, so onButtonClicked() records the button and closes the
// dialog as for a user's click. A button that is absent or disabled does nothing.
void ZuMessageBox::clickButton(QDialogButtonBox::StandardButton which)
{
    if (QAbstractButton* b = m_buttonBox->button(which))
        b->click();
}

QDialogButtonBox::StandardButton ZuMessageBox::clickedButton() const
{
    return m_clicked;
}

int ZuMessageBox::exec()
{
    // Reset here as well as in showEvent(), because the responder branch does not pass through
    // QDialog::exec().
    m_clicked = QDialogButtonBox::NoButton;
    if (ZuTestSeam::hasDialogResponder())
        return ZuTestSeam::runDialog(this, this);
    return QDialog::exec();
}

void ZuMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Covers a box opened with show() or open() and reused, whose last answer would otherwise
    // still be reported.
    m_clicked = QDialogButtonBox::NoButton;
}

void ZuMessageBox::onButtonClicked(QAbstractButton* button)
{
    // Recorded before accept() or reject(), since both finish the dialog and listeners may ask for
    // clickedButton() at once.
    m_clicked = m_buttonBox->standardButton(button);
    switch (m_buttonBox->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
    case QDialogButtonBox::ApplyRole:
        accept();
        break;
    // No, Cancel, Close and Discard all land here, so the dialog result cannot tell them apart;
    // clickedButton() can.
    default:
        reject();
        break;
    }
}

// Gives an answer even when the dialog was closed without a click, for instance with Esc. A
// Yes/No/Cancel box then yields Cancel, while a Yes/No box yields NoButton, which callers must be
// ready to handle.
QDialogButtonBox::StandardButton ZuMessageBox::closedAnswer() const
{
    if (m_clicked != QDialogButtonBox::NoButton)
        return m_clicked;
    return (buttons() & QDialogButtonBox::Cancel) ? QDialogButtonBox::Cancel : QDialogButtonBox::NoButton;
}

QDialogButtonBox::StandardButton ZuMessageBox::ask(int kind, QWidget* parent, const QString& title, const QString& text,
                                                   QDialogButtonBox::StandardButtons buttons,
                                                   QDialogButtonBox::StandardButton defaultButton)
{
    // With a responder installed no dialog is created at all; its answer is returned as it is,
    // without closedAnswer().
    if (ZuTestSeam::hasMessageResponder()) {
        ZuMessageRequest request;
        request.kind = requestKind(kind);
        request.parent = parent;
        request.title = title;
        request.text = text;
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        return ZuTestSeam::answerMessage(request);
    }
    ZuMessageBox box(parent);
    box.setMsgTitle(title);
    box.setLabelInfo(text);
    box.setIcon(kind);
    box.setButtons(buttons);
    // Must follow setButtons(): before it the box holds only Ok, and another default would be
    // discarded.
    box.setDefaultButton(defaultButton);
    box.exec();
    return box.closedAnswer();
}

QDialogButtonBox::StandardButton ZuMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                                                           QDialogButtonBox::StandardButtons buttons,
                                                           QDialogButtonBox::StandardButton defaultButton)
{
    return ask(Information, parent, title, text, buttons, defaultButton);
}

QDialogButtonBox::StandardButton ZuMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                        QDialogButtonBox::StandardButtons buttons,
                                                        QDialogButtonBox::StandardButton defaultButton)
{
    return ask(Question, parent, title, text, buttons, defaultButton);
}

QDialogButtonBox::StandardButton ZuMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                       QDialogButtonBox::StandardButtons buttons,
                                                       QDialogButtonBox::StandardButton defaultButton)
{
    return ask(Warning, parent, title, text, buttons, defaultButton);
}

QDialogButtonBox::StandardButton ZuMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                                                        QDialogButtonBox::StandardButtons buttons,
                                                        QDialogButtonBox::StandardButton defaultButton)
{
    return ask(Critical, parent, title, text, buttons, defaultButton);
}
