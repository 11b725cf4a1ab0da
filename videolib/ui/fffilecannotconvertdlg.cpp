/*
 * Shows file names and reasons in a read-only two-column table, with a line of text above and
 * Export and OK buttons below. The constructor builds the widgets and then has the translation
 * step fill in the texts, which runs again whenever the language changes. The lists passed in are
 * also stored, and the export writes from those copies rather than from the table cells.
 */
#include "fffilecannotconvertdlg.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringConverter>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

FfFileCannotConvertDlg::FfFileCannotConvertDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FfFileCannotConvertDlg"));
    resize(500, 300);
    setMinimumSize(500, 300);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("frmContent"));
    auto* contentLayout = new QVBoxLayout(m_content);
    m_label = new QLabel(m_content);
    m_label->setObjectName(QStringLiteral("label"));
    m_table = new QTableWidget(m_content);
    m_table->setObjectName(QStringLiteral("tableErrorFiles"));
    contentLayout->addWidget(m_label);
    contentLayout->addWidget(m_table);
    layout->addWidget(m_content);

    m_buttonBar = new QFrame(this);
    m_buttonBar->setObjectName(QStringLiteral("frmButtonBoxBackGround"));
    auto* barLayout = new QVBoxLayout(m_buttonBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_export = new QPushButton(m_buttonBar);
    m_export->setObjectName(QStringLiteral("btnExport"));
    m_ok = new QPushButton(m_buttonBar);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(m_export);
    buttons->addWidget(m_ok);
    barLayout->addLayout(buttons);
    // The height is taken after the buttons are in the layout, since the hint depends on them.
    // Fixing it sends extra height to the content above.
    m_buttonBar->setFixedHeight(m_buttonBar->sizeHint().height());
    layout->addWidget(m_buttonBar);

    m_table->setColumnCount(2);
    m_table->setColumnWidth(0, 200);
    // The reason column takes whatever width the 200 pixels of the name column leave.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_export, &QPushButton::clicked, this, &FfFileCannotConvertDlg::onExport);
    retranslateUi();
}

FfFileCannotConvertDlg::~FfFileCannotConvertDlg() = default;

// Called at the end of the constructor, because it writes to the label, the buttons and the table,
// which must exist by then.
void FfFileCannotConvertDlg::retranslateUi()
{
    setWindowTitle(tr("Conversion"));
    // A caller's own text has no translation here, so a language change must not replace it with
    // the default sentence.
    if (!m_customMessage)
        m_label->setText(tr("Could not perform conversion for the following file(s):"));
    m_export->setText(tr("Export"));
    m_ok->setText(tr("OK"));
    fillHeader();
}

void FfFileCannotConvertDlg::fillHeader()
{
    m_table->setHorizontalHeaderLabels({tr("File Name"), tr("Reason")});
}

// The names decide the number of rows, and reasons are matched by position. If there are fewer
// reasons than names, the missing ones show as empty text; surplus ones are not shown. A second
// call replaces the earlier list.
void FfFileCannotConvertDlg::setFileList(const QStringList& names, const QStringList& reasons)
{
    m_names = names;
    m_reasons = reasons;
    m_table->clearContents();
    m_table->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        const QString texts[2] = {names.at(row), reasons.value(row)};
        for (int column = 0; column < 2; ++column) {
            auto* cell = new QTableWidgetItem(texts[column]);
            // The tooltip gives the full text when the column is too narrow for it.
            cell->setToolTip(texts[column]);
            // The table takes ownership of the cell and deletes it when it is cleared or replaced.
            m_table->setItem(row, column, cell);
        }
    }
    fillHeader();
}

// Once set, the message stays through language changes, as nothing here clears the flag.
void FfFileCannotConvertDlg::setMessage(const QString& text)
{
    m_customMessage = true;
    m_label->setText(text);
}

QString FfFileCannotConvertDlg::message() const
{
    return m_label->text();
}

bool FfFileCannotConvertDlg::exportTo(const QString& path) const
{
    // Text mode turns each newline into the platform's line ending, and an existing file is
    // overwritten.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    stream.setGenerateByteOrderMark(false);
    for (int row = 0; row < m_names.size(); ++row)
        stream << m_names.at(row) << '\t' << m_reasons.value(row) << '\n';
    // The stream buffers its output, so it is flushed before the status is read; otherwise a
    // failed write could go unnoticed and true be returned.
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

void FfFileCannotConvertDlg::onExport()
{
    // A cancelled file dialog returns an empty path, which the export refuses without touching any
    // file.
    exportTo(QFileDialog::getSaveFileName(this, tr("Save"), QStringLiteral("CannotConvert.txt")));
}

void FfFileCannotConvertDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}
