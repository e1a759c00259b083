#pragma once

#include "components/LineListModel.h"
#include "stockin/StockInLine.h"

#include <QSet>

class StockInLineRules;

// The lines of the stock-in grid: one row per line, one column per field (the grid's
// columns first, then the fields that travel with a line). The horizontal header gives
// the field names, so a grid finds its columns by field.
//
// A value set with Qt::EditRole is typed: it goes through the line rules, which may
// change other fields of the line or refuse the value (setData returns false and
// editRefused tells why). PlainValueRole sets a value as it is.
class StockInLineModel : public LineListModel<StockInLine>
{
    Q_OBJECT
public:
    enum Role {
        PlainValueRole = Qt::UserRole + 1,
        CaptionRole, // header: the design caption of the field's column
    };

    explicit StockInLineModel(QObject *parent = nullptr);

    // The rules typed values go through (not owned); without them a typed value is
    // stored as it is.
    void setRules(const StockInLineRules *rules) { m_rules = rules; }
    const StockInLineRules *rules() const { return m_rules; }

    // Browse state (not editable) makes every cell read-only; add and modify states edit.
    // Columns the window makes read-only beyond the picked and derived ones.
    void setReadOnlyFields(const QSet<LineField> &fields);

    QString value(int row, LineField field) const;

    // A value as it is, without rules.
    void setValue(int row, LineField field, const QString &value);
    // A value typed by the user; returns an empty text or why it was refused.
    QString typeValue(int row, LineField field, const QString &text);
    // The material lookup's pick (see StockInLineRules::ApplyPickedMaterial); returns
    // an empty text or why the material was refused.
    QString pickMaterial(int row, const QStringList &values);
    // A cell lookup's pick copied into the line (manufacturer, department, approval
    // number): the fields set as they are.
    void applyPick(int row, const QList<QPair<LineField, QString>> &values);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // The user changed the line (typed a value or picked): the window has unsaved work.
    void lineEdited(int row);
    void editRefused(int row, LineField field, const QString &message);

protected:
    int fieldCount() const override { return kLineFieldCount; }
    QString fieldName(int column) const override { return lineFieldName(LineField(column)); }
    bool typedField(int column) const override;
    // The grid sorts and sums every field of a line as its text.
    bool numberField(int) const override { return false; }

private:
    const StockInLineRules *m_rules = nullptr;
    QSet<LineField> m_readOnly;
};
