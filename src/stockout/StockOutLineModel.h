#pragma once

#include "stockout/StockOutLine.h"

#include <QAbstractTableModel>

#include <vector>

// The lines of the stock-out input's grid, kept in the window until 保存: one row per
// line, one column per field, named in the horizontal header so that the grid finds its
// columns by field. The amount at the issue price and the retail amount are worked out
// from the line whenever they are shown. While editable, the quantity, the remark and
// the sterilisation date take typed values; the rest comes from the picked batch.
class StockOutLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StockOutLineModel(QObject *parent = nullptr);

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    static bool isTypedField(CkField field);
    // Decimals of the worked-out amounts.
    void setDecimals(int decimals);
    // Zero lines marked: lines whose quantity rounds to 0 are drawn in red.
    void setZeroLinesMarked(bool marked);
    bool zeroLinesMarked() const { return m_zeroMarked; }
    bool isZeroLine(int row) const;

    void setLines(std::vector<StockOutLine> lines);
    const std::vector<StockOutLine> &lines() const { return m_lines; }
    const StockOutLine &line(int row) const { return m_lines.at(size_t(row)); }
    int lineCount() const { return int(m_lines.size()); }
    QString value(int row, CkField field) const;
    void setLine(int row, const StockOutLine &line);

    int insertLine(int row, const StockOutLine &line = {});
    int appendLine(const StockOutLine &line = {});
    void removeLine(int row);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The user typed into a line: the window has unsaved work.
    void lineEdited(int row);
    // A quantity that is not blank was typed: the last typed quantity.
    void quantityTyped(const QString &quantity);

private:
    QString shown(int row, CkField field) const;

    std::vector<StockOutLine> m_lines;
    bool m_editable = false;
    bool m_zeroMarked = false;
    int m_decimals = 2;
};
