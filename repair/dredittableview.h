#pragma once

#include <QTableView>

// The found-file table: the icons of the type and database columns sit centred in their cells.
class dredittableview : public QTableView
{
    Q_OBJECT

public:
    explicit dredittableview(QWidget* parent = nullptr);

protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;
};
