#pragma once

#include "components/LineListModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class SqlSession;

// Department stocktakes (科室盘点): a clinical department counts the low-value
// consumables it holds, in measuring units, and keeps the result as its open department
// sheet (kind '2'); an auditor confirms it. Nothing here moves stock.

// One row of the entry grid. Numbers travel as texts.
struct DepartmentCountLine
{
    qint64 wzid = 0; // 0: a row added by Ins and not yet given a material
    QString WZSXMC, WZMC00, GG0000, WZXH00, JLDW00, CKPFJ0;
    QString KCZSL0, KCZJE0; // book quantity and amount
    QString SWS000, SWJE00, YKS000, YKJE00; // counted and the difference
    QString HGH000, WBSM00, PYSM00;
};

// The department's holdings (VW_WZ_KCPDMX) in the order of their codes.
QList<DepartmentCountLine> ReadDepartmentHoldings(SqlSession &db, qint64 department);

// A typed counted quantity: SWJE00 = counted x price, YKS000 = counted - book to 2
// decimals (ties to even), YKJE00 = SWJE00 - book amount, the amounts unrounded. An
// empty text counts as 0; a text that is not a number changes nothing (false, message).
bool EnterDepartmentCount(DepartmentCountLine &line, const QString &text, QString *message);

// A material picked for a row (FillRowFromLookup): its id, names and unit, book 0.
// False when the material is not a valid one. Throws DbError.
bool FillDepartmentRow(SqlSession &db, qint64 wzid, DepartmentCountLine &line);

// The first row without a material ("第N行没有选择物资！"), or an empty text.
QString DepartmentRowsMessage(const QList<DepartmentCountLine> &lines);

// The department's open department sheet (0: none).
qint64 OpenDepartmentSheet(SqlSession &db, qint64 department);

enum class DepartmentSave { Saved, OpenSheetExists };
// Saves the rows as the department's open sheet in one transaction: an open department
// sheet found is replaced when replaceOpen, else nothing is written (OpenSheetExists).
// *id receives the new sheet's id. Throws DbError.
DepartmentSave SaveDepartmentSheet(SqlSession &db, qint64 department, qint64 userId,
                                   const QList<DepartmentCountLine> &lines, bool replaceOpen,
                                   qint64 *id);

// Confirms the department's open department sheet: confirmer, server date and time, the
// total of its lines' YKJE00 and the remark. False when it has none. Throws DbError.
bool ConfirmDepartmentSheet(SqlSession &db, qint64 department, qint64 userId,
                            const QString &remark);

// The entry grid's rows. While editable, "型号", "单价(元)" and "实存|数量" take typed
// values; a counted quantity recomputes the row, a text that is not a number is refused
// (countRefused) and changes nothing.
class DepartmentCountModel : public LineListModel<DepartmentCountLine>
{
    Q_OBJECT
public:
    using LineListModel<DepartmentCountLine>::LineListModel;

    static const QStringList &fieldNames();
    QList<DepartmentCountLine> countLines() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void countRefused(const QString &message);

protected:
    int fieldCount() const override;
    QString fieldName(int column) const override;
    bool typedField(int column) const override;
    bool numberField(int column) const override;
};
