#pragma once

#include <QWidget>

class QHeaderView;
class WzGridModel;

// The footer row under a data grid's rows: one cell under every shown column, lined up
// with the title row and following its widths, order and horizontal scrolling.
class WzGridFooter : public QWidget
{
    Q_OBJECT
public:
    WzGridFooter(QHeaderView *header, WzGridModel *model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *m_header;
    WzGridModel *m_model;
};
