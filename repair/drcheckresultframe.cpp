/*
 * Builds the page in code and fills it from a device's database status. setStatus() turns the
 * status into a repair case through RepairCaseRules, and the stored case then decides the sign,
 * the headline, the explanation and whether the continue button must be disabled. cancelWarning()
 * works the case out again from the status it is given, so its text does not depend on an earlier
 * setStatus(). The two buttons only pass their clicks on as signals, and the receiver decides what
 * follows.
 */
#include "repair/drcheckresultframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "standardicons.h"

namespace {

// The warning sign beside the headline, until the skin gives the page its picture.
constexpr int kSignSide = 64;

// Removes the spacing and margins a new layout takes from the style, and returns the layout so
// that the call can wrap its creation. Rows that need margins of their own set them afterwards.
QBoxLayout* bare(QBoxLayout* layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

DRCheckResultFrame::DRCheckResultFrame(QWidget* parent)
    : QFrame(parent)
{
    // Creates the two buttons, so it has to run before the connects below.
    setupUi();
    connect(m_toolButtonCancel, &QToolButton::clicked, this, &DRCheckResultFrame::cancelFromCheckResult);
    connect(m_toolButtonContinue, &QToolButton::clicked, this, &DRCheckResultFrame::continueFromCheckResult);
}

DRCheckResultFrame::~DRCheckResultFrame() = default;

void DRCheckResultFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DRCheckResultFrameClass"));
    resize(609, 492);
    auto* outer = bare(new QVBoxLayout(this));
    outer->setObjectName(QStringLiteral("verticalLayout_2"));

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("horizontalFrame"));
    top->setMinimumHeight(150);
    auto* topRow = bare(new QHBoxLayout(top));
    topRow->setObjectName(QStringLiteral("horizontalLayout"));
    topRow->setContentsMargins(35, 25, 35, 25);
    topRow->setSpacing(18);
    m_labelDoctor = label(top, "labelDoctor");
    m_labelDoctor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The fixed size keeps the sign's place free before setStatus() supplies a pixmap, so the
    // headline does not shift when it appears.
    m_labelDoctor->setFixedSize(kSignSide, kSignSide);
    m_labelDoctor->setAlignment(Qt::AlignCenter);
    topRow->addWidget(m_labelDoctor);
    auto* shortMsg = new QFrame(top);
    shortMsg->setObjectName(QStringLiteral("frameShortMsg"));
    auto* shortLayout = bare(new QVBoxLayout(shortMsg));
    shortLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_labelDBStatus = label(shortMsg, "labelDBStatus");
    m_labelDBStatus->setWordWrap(true);
    QFont headline = m_labelDBStatus->font();
    headline.setBold(true);
    // Scaled from the label's own font instead of a fixed size: 10 points become 13.
    headline.setPointSizeF(headline.pointSizeF() * 1.3);
    m_labelDBStatus->setFont(headline);
    shortLayout->addWidget(m_labelDBStatus);
    topRow->addWidget(shortMsg);
    topRow->addItem(new QSpacerItem(120, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    outer->addWidget(top);

    auto* middle = new QFrame(this);
    middle->setObjectName(QStringLiteral("horizontalFrame1"));
    middle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* middleRow = bare(new QHBoxLayout(middle));
    middleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    // 64 + 35 + 18 = 117 pixels: the sign, the top row's left margin and its spacing. This lines
    // the note up under the headline; the two must be changed together.
    middleRow->addItem(new QSpacerItem(kSignSide + 35 + 18, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    auto* result = new QFrame(middle);
    result->setObjectName(QStringLiteral("frameResult"));
    auto* resultLayout = bare(new QVBoxLayout(result));
    resultLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    resultLayout->setSpacing(6);
    auto* noteRow = bare(new QHBoxLayout);
    noteRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    noteRow->setSpacing(6);
    m_labelNote = label(result, "labelNote");
    noteRow->addWidget(m_labelNote);
    m_label = label(result, "label");
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont note = m_label->font();
    note.setBold(true);
    m_label->setFont(note);
    noteRow->addWidget(m_label);
    resultLayout->addLayout(noteRow);
    m_labelCheckResult = label(result, "labelCheckResult");
    m_labelCheckResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelCheckResult->setWordWrap(true);
    resultLayout->addWidget(m_labelCheckResult);
    // The note stays with its text at the top; the room left goes below both.
    resultLayout->addStretch();
    middleRow->addWidget(result);
    middleRow->addItem(new QSpacerItem(80, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    outer->addWidget(middle);

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("bottomToolBar"));
    auto* bottomRow = bare(new QHBoxLayout(bottom));
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    // An expanding spacer on each side of the buttons keeps them in the middle of the bar.
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_toolButtonCancel = new QToolButton(bottom);
    m_toolButtonCancel->setObjectName(QStringLiteral("toolButtonCancel"));
    m_toolButtonCancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bottomRow->addWidget(m_toolButtonCancel);
    m_toolButtonContinue = new QToolButton(bottom);
    m_toolButtonContinue->setObjectName(QStringLiteral("toolButtonContinue"));
    m_toolButtonContinue->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bottomRow->addWidget(m_toolButtonContinue);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(bottom);

    // Comes last because it writes to labels and buttons created above.
    retranslateUi();
}

void DRCheckResultFrame::retranslateUi()
{
    // Translations are looked up by this context string as well as by the text, so it has to match
    // the translation files and not the C++ class name.
    auto text = [](const char* source) { return QCoreApplication::translate("DRCheckResultFrameClass", source); };
    m_labelDBStatus->setText(QString());
    m_labelNote->setText(QString());
    m_label->setText(text("Note:"));
    m_toolButtonCancel->setText(text("Cancel"));
    m_toolButtonContinue->setText(text("Start Repair Device"));
}

void DRCheckResultFrame::computeRepairCase(const DeviceDBStatus_st* status)
{
    // The status must not be null, as it is dereferenced here.
    m_repairCase = RepairCaseRules::caseOf(*status);
}

void DRCheckResultFrame::setStatus(const DeviceDBStatus_st* status)
{
    // Has to run first: isRepairable() and the texts below read the case it stores.
    computeRepairCase(status);
    const QStyle::StandardPixmap sign = isRepairable() ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical;
    m_labelDoctor->setPixmap(StandardIcons::icon(style(), sign).pixmap(kSignSide, kSignSide));
    m_labelDBStatus->setText(RepairCaseRules::headline(m_repairCase));
    m_labelCheckResult->setText(RepairCaseRules::explanation(m_repairCase));
    if (!isRepairable())
        m_toolButtonContinue->setEnabled(false);
}

bool DRCheckResultFrame::cancelWarning(const DeviceDBStatus_st* status, QString* text)
{
    // With an undamaged iTunes field neither the stored case nor *text is touched. Otherwise the
    // case is computed anew, which also changes what isRepairable() and repairCase() report
    // afterwards.
    if (!iTunesDatabaseDamaged(status))
        return false;
    computeRepairCase(status);
    const QString warning = RepairCaseRules::cancelWarning(m_repairCase);
    // A case without a warning leaves *text as the caller set it, so true can be returned with no
    // new text.
    if (!warning.isEmpty())
        *text = warning;
    return true;
}

void DRCheckResultFrame::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange when a translator is installed or removed. Keeping the fixed texts
    // in retranslateUi() lets them be replaced without building the page again.
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}
