#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class MhLineEditFrame;
class QStackedWidget;
class QToolButton;

// The value editor of one edit row: a single line, or the five fields of a
// postal address, with a Delete button the row's "-" button reveals.
class ContactEditRightPartFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ContactEditRightPartFrame(QWidget* parent = nullptr, int labelId = -1);
    ~ContactEditRightPartFrame() override;

    int labelId() const;
    void setLabelId(int id);
    QString lineText() const;
    void setLineText(const QString& text);
    // The address-book entry the line was read from (-1: a new line) and its text then.
    void setSource(qint64 valueId, const QString& text);
    // An address row read from the entry: (part key, text) as the address book keys them.
    void setSourceParts(qint64 valueId, const QList<QPair<QString, QString>>& parts);
    // The five address fields as (part key, text).
    QList<QPair<QString, QString>> addressParts() const;
    // The address fields whose text differs from what was read.
    QList<QPair<QString, QString>> changedParts() const;
    bool isAddress() const;
    qint64 sourceValueId() const;
    bool isChanged() const;
    void setDeleteButtonVisible(bool visible);
    bool isDeleteButtonVisible() const;

signals:
    void textChanged(QString text, QWidget* part, qint32 labelId);
    void textEdited(QString text, QWidget* part);
    void outfocus(QWidget* part, qint32 labelId, bool hasText);
    void infocus(QWidget* part);
    void btnDelAllLineClicked(QWidget* part, qint32 labelId);

public slots:
    void onTextChanged(QString text);
    void onAddressTextChanged(QString text);
    void onTextEdited(QString text);
    void onBtnDelAllLineClicked();
    void onEditOutFocus();
    void onEditInFocus();
    void onChangedBtnDelStatus();

private:
    void setupUi();
    MhLineEditFrame* field(const char* name, QWidget* parent);
    QList<QPair<QString, MhLineEditFrame*>> addressFields() const;

    QStackedWidget* m_stack = nullptr;
    MhLineEditFrame* m_line = nullptr;
    QFrame* m_address = nullptr;
    MhLineEditFrame* m_country = nullptr;
    MhLineEditFrame* m_province = nullptr;
    MhLineEditFrame* m_city = nullptr;
    MhLineEditFrame* m_street = nullptr;
    MhLineEditFrame* m_postalCode = nullptr;
    QToolButton* m_delete = nullptr;
    int m_labelId = -1;
    qint64 m_valueId = -1;
    QString m_sourceText;
    QList<QPair<QString, QString>> m_sourceParts;
};
