#pragma once

#include "components/LineListModel.h"
#include "masterdata/MaterialImport.h"

#include <QSet>

// The staged rows of the Excel import as its grid shows and edits them: one column per
// staging column, typed values kept as texts. The number columns (包装/计量, 单价, 序号)
// take numbers only: anything else is refused (setData returns false and editRefused
// says why). Rows typed into are remembered until setRows or markSaved.
class ImportStagingModel : public LineListModel<ImportRow>
{
    Q_OBJECT
public:
    using LineListModel::LineListModel;

    void setRows(const QList<ImportRow> &rows);
    QList<ImportRow> rows() const;
    // The rows typed into since they were read.
    QList<ImportRow> editedRows() const;
    bool hasEdits() const { return !m_edited.isEmpty(); }
    void markSaved() { m_edited.clear(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void editRefused(const QString &message);

protected:
    int fieldCount() const override { return kImportFieldCount; }
    QString fieldName(int column) const override;
    bool typedField(int) const override { return true; }
    bool numberField(int column) const override;

private:
    QSet<qint64> m_edited;
};
