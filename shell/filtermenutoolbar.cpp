#include "shell/filtermenutoolbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "shell/qlineeditfocus.h"

namespace {

QToolButton* toolButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

FilterMenuToolBar::FilterMenuToolBar(QWidget* parent)
    : QFrame(parent)
{
    setupUi();
    retranslateUi();
}

FilterMenuToolBar::~FilterMenuToolBar() = default;

void FilterMenuToolBar::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FilterMenuToolBar"));
    resize(288, 28);

    auto* horizontalLayout3 = new QHBoxLayout(this);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout3->setSpacing(10);
    horizontalLayout3->setContentsMargins(0, 0, 0, 0);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    for (const char* name : {"btnarr1", "btnarr2", "btnarr3"}) {
        QToolButton* arrow = toolButton(this, name);
        arrow->hide();
        horizontalLayout->addWidget(arrow);
    }
    horizontalLayout3->addLayout(horizontalLayout);

    auto* horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(0);
    m_btnserch = toolButton(this, "btnserch");
    m_inputEdit = new QLineEditFocus(this);
    m_inputEdit->setObjectName(QStringLiteral("inputEdit"));
    m_btnclear = toolButton(this, "btnclear");
    horizontalLayout2->addWidget(m_btnserch);
    horizontalLayout2->addWidget(m_inputEdit);
    horizontalLayout2->addWidget(m_btnclear);
    horizontalLayout3->addLayout(horizontalLayout2);

    // Searching is allowed only once the current list permits it.
    m_inputEdit->setEnabled(false);
    m_inputEdit->setFocusPolicy(Qt::ClickFocus);
    m_btnserch->setEnabled(false);
    m_btnclear->setEnabled(false);
}

void FilterMenuToolBar::retranslateUi()
{
    m_btnserch->setToolTip(tr("Select search range"));
    m_btnserch->setText(QString());
    m_btnclear->setText(QString());
}

void FilterMenuToolBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
