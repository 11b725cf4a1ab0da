/*
 * A row widget that pairs a caption with an eject button and remembers which device it stands for.
 * A click on the button reaches removeclick, which passes the stored device on as a signal; the
 * widget itself removes nothing.
 */
#include "shell/treerootnodecell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

TreeRootNodeCell::TreeRootNodeCell(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_label(new QLabel(this))
    , m_ejectButton(new QToolButton(this))
    , m_iPod(nullptr)
{
    setObjectName(QStringLiteral("TreeRootNodeCell"));
    resize(104, 20);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label->setObjectName(QStringLiteral("label"));
    m_ejectButton->setObjectName(QStringLiteral("ejectButton"));
    m_layout->addWidget(m_label);
    // The expanding spacer takes the spare width and keeps the button at the far edge.
    m_layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->addWidget(m_ejectButton);
    retranslateUi();
    connect(m_ejectButton, &QToolButton::clicked, this, &TreeRootNodeCell::removeclick);
}

void TreeRootNodeCell::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void TreeRootNodeCell::setLabelToolTip(const QString& text)
{
    m_label->setToolTip(text);
}

// The pointer is only stored and never deleted here, so it must stay valid while a click can still
// emit it. Null turns the button into a no-op.
void TreeRootNodeCell::setDevice(IIPod* iPod)
{
    m_iPod = iPod;
}

QString TreeRootNodeCell::labelText() const
{
    return m_label->text();
}

QString TreeRootNodeCell::labelToolTip() const
{
    return m_label->toolTip();
}

IIPod* TreeRootNodeCell::device() const
{
    return m_iPod;
}

void TreeRootNodeCell::removeclick()
{
    if (m_iPod)
        emit removedevice(m_iPod);
}

void TreeRootNodeCell::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// Leaves the label alone, since its text comes from the caller through setLabelText.
void TreeRootNodeCell::retranslateUi()
{
    m_ejectButton->setToolTip(tr("Eject this device"));
    m_ejectButton->setText(QStringLiteral("."));
}
