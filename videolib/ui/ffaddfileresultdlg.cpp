/*
 * Lists the files that could not be added, each with its reason, and can save the list as text.
 * setFailedFiles() brings the two lists to the same length, keeps them as members and fills the
 * table from them. The export reads those members and not the table, so it writes the lists as
 * they were last set. OK accepts the dialog, while Export leaves it open.
 */
#include "ffaddfileresultdlg.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include "formparts.h"

FfAddFileResultDlg::FfAddFileResultDlg(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    retranslateUi();
    connect(btnOK, &QPushButton::clicked, this, &FfAddFileResultDlg::accept);
    connect(btnExport, &QPushButton::clicked, this, &FfAddFileResultDlg::onExport);
}

FfAddFileResultDlg::~FfAddFileResultDlg() = default;

void FfAddFileResultDlg::setupUi()
{
    setObjectName(QStringLiteral("FfAddFileResultDlg"));
    resize(500, 300);
    setMinimumSize(500, 300);
    auto* verticalLayout_3 = tightLayout<QVBoxLayout>(this, "verticalLayout_3");

    frmContent = named(new QFrame(this), "frmContent");
    auto* verticalLayout = named(new QVBoxLayout(frmContent), "verticalLayout");
    lblInfo = named(new QLabel(frmContent), "lblInfo");
    verticalLayout->addWidget(lblInfo);
    tblFailedFiles = named(new QTableWidget(frmContent), "tblFailedFiles");
    verticalLayout->addWidget(tblFailedFiles);
    verticalLayout_3->addWidget(frmContent);

    frmButtonBoxBackGround = named(new QFrame(this), "frmButtonBoxBackGround");
    auto* verticalLayout_2 = named(new QVBoxLayout(frmButtonBoxBackGround), "verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnExport = named(new QPushButton(frmButtonBoxBackGround), "btnExport");
    horizontalLayout->addWidget(btnExport);
    btnOK = named(new QPushButton(frmButtonBoxBackGround), "btnOK");
    horizontalLayout->addWidget(btnOK);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout_3->addWidget(frmButtonBoxBackGround);
}

void FfAddFileResultDlg::retranslateUi()
{
    setWindowTitle(tr("Add File"));
    lblInfo->setText(tr("Failed to add the following file(s):"));
    btnExport->setText(tr("Export"));
    btnOK->setText(tr("OK"));
    // Labels beyond the current column count are ignored, so this has no effect during
    // construction, when the table has no columns; setFailedFiles() sets them once the columns
    // exist. Here it serves later language changes.
    tblFailedFiles->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
}

void FfAddFileResultDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void FfAddFileResultDlg::setInfoText(QString text)
{
    lblInfo->setText(text);
}

void FfAddFileResultDlg::setFailedFiles(QStringList paths, QStringList reasons)
{
    // A reason missing at the end stays empty rather than shifting the rows.
    while (reasons.size() < paths.size())
        reasons.append(QString());
    // Surplus reasons are dropped: 2 paths with 3 reasons keep the first 2. Equal lengths are what
    // make at(row) and at(i) on m_reasons valid below and in the export.
    reasons.resize(paths.size());
    m_paths = paths;
    m_reasons = reasons;

    // clear() removes the header labels along with the cells, so they are set again, after the
    // column count. setRowCount() then discards rows left from a longer earlier list.
    tblFailedFiles->clear();
    tblFailedFiles->setColumnCount(2);
    tblFailedFiles->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
    tblFailedFiles->setRowCount(int(m_paths.size()));
    tblFailedFiles->setColumnWidth(0, 200);
    tblFailedFiles->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_paths.size(); ++row) {
        const QString cells[] = {m_paths.at(row), m_reasons.at(row)};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The tooltip gives the full text when the column is too narrow for it.
            item->setToolTip(cells[column]);
            // The table owns the item from here and deletes it when cleared or destroyed.
            tblFailedFiles->setItem(row, column, item);
        }
    }
    // Widens the row-number header by digits: 7 rows give 10 * 1 + 8 = 18 pixels, 120 rows give
    // 38. An empty list counts as the one digit of "0".
    const int digits = int(QString::number(m_paths.size()).size());
    tblFailedFiles->verticalHeader()->setMinimumWidth(10 * digits + 8);
}

bool FfAddFileResultDlg::exportFailedFiles(const QString& fileName) const
{
    QFile file(fileName);
    // The empty name that a cancelled file dialog returns is refused before open(). Opening with
    // WriteOnly empties an existing file, and Text turns each '\n' into the platform's line
    // ending.
    if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    for (int i = 0; i < m_paths.size(); ++i)
        stream << m_paths.at(i) << '\t' << m_reasons.at(i) << '\n';
    // The stream buffers its output; without this flush a failed write would show up only when the
    // stream is destroyed, after the status has been returned.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

void FfAddFileResultDlg::onExport()
{
    // An unwritable place or a cancelled choice writes nothing and says nothing.
    exportFailedFiles(QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("loadError.txt"), QString()));
}
