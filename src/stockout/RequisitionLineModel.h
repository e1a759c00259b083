#pragma once

#include "stockout/RequisitionLine.h"

#include <QAbstractTableModel>

#include <vector>

// The lines of the requisition input's grid, kept in the window until 保存: one row per
// line, one column per field, named in the horizontal header so that the grid finds its
// columns by field. While editable, the quantity, the price and the size-and-model text
// take typed values; the rest comes from the material lookup.
class RequisitionLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RequisitionLineModel(QObject *parent = nullptr);

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    static bool isTypedField(ReqField field);
    // Fields that take numbers only.
    static bool isNumberField(ReqField field);

    void setLines(std::vector<RequisitionLine> lines);
    const std::vector<RequisitionLine> &lines() const { return m_lines; }
    const RequisitionLine &line(int row) const { return m_lines.at(size_t(row)); }
    int lineCount() const { return int(m_lines.size()); }
    QString value(int row, ReqField field) const;
    void setValue(int row, ReqField field, const QString &value);
    void setLine(int row, const RequisitionLine &line);

    int insertLine(int row, const RequisitionLine &line = {});
    int appendLine(const RequisitionLine &line = {});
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

private:
    std::vector<RequisitionLine> m_lines;
    bool m_editable = false;
};
