/*
 * Takes material rows from an Excel sheet through the staging table WZ_DRGDB0 into the dictionary
 * tables. readImportSheet turns the sheet into ImportRow values, stageImportRows stores them, and
 * loadStagingRows brings them back with the ids that updateStagingRow and saveImportRows address
 * them by. ValidateImportRows has to be run separately, since saveImportRows does not repeat its
 * checks. The columns are addressed by index, so importColumns(), ImportField and the sheet have
 * to agree in their order.
 */
#include "masterdata/MaterialImport.h"

#include "common/text/AmountRounding.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"
#include "components/SheetReader.h"
#include "masterdata/MaterialCodes.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

// The owner's rows, as every statement of the staging names them.
const QString kOwned = u"YGBH00 = ? and DLJSJ0 = ?"_s;

QVariantList ownerParams(const ImportOwner &owner)
{
    return {owner.userId, owner.workstation};
}

// The names follow importColumns(), so the position of a field in the SQL is its index there;
// loadStagingRows counts on this when it reads column c + 1.
QString fieldList()
{
    QStringList fields;
    for (const ImportColumn &c : importColumns())
        fields << c.field;
    return fields.join(u", "_s);
}

QString trimmedValue(const ImportRow &row, ImportField f)
{
    return row.value(f).trimmed();
}

// The codes of one save, category by category: the first row of a pattern takes
// GenImportCode's code, each further row the code after the one its pattern gave last.
// The first code of the save is claimed through claimMaterialCode, which takes the
// dictionary's code lock to the end of the transaction; from then on no other
// workstation adds a code, so the codes given stay the greatest of their patterns and
// the next one is free unless it runs into another category's codes (a serial past
// 99999), which the insert notices and claimMaterialCode passes over. The result is
// GenImportCode's, without reading the greatest code again for every row.
class ImportCodeSeries
{
public:
    explicit ImportCodeSeries(SqlSession &db) : m_db(db) { }

    // The code for the next row of a level-2 and level-3 code; its pattern in *pattern.
    QString propose(const QString &level2, const QString &level3, QString *pattern)
    {
        // The line break keeps the two codes apart: without it "1" with "23" and "12" with "3"
        // would share one key and one pattern.
        const QString key = level2 + QChar(u'\n') + level3;
        auto found = m_patterns.constFind(key);
        if (found == m_patterns.cend())
            found = m_patterns.insert(key, importCodePattern(m_db, level2, level3));
        *pattern = *found;
        // The series is kept per pattern, not per category pair, so two pairs that lead to the
        // same pattern go on counting together. Only a pattern without a stored row yet asks the
        // database.
        const auto last = m_last.constFind(*pattern);
        const MaterialCodeResult next = last == m_last.cend()
            ? GenMaterialCode(m_db, *pattern, 1)
            : nextMaterialCode(*pattern, *last, 1);
        if (!next.ok())
            throw DbError(next.error);
        // Once the lock is held the code goes out unclaimed; the insert in saveImportRows still
        // tests that it is free.
        if (m_locked)
            return next.code;
        m_locked = true;
        return claimMaterialCode(m_db, next.code);
    }

    // The code a row of the pattern was stored with.
    void given(const QString &pattern, const QString &code) { m_last.insert(pattern, code); }

private:
    SqlSession &m_db;
    bool m_locked = false;
    QHash<QString, QString> m_patterns; // level-2 and level-3 code -> pattern
    QHash<QString, QString> m_last; // pattern -> the last code given
};

} // namespace

const QList<ImportColumn> &importColumns()
{
    // Entries stand in the order of ImportField, because importColumn() uses the enum value as
    // index. A new column needs its place in both and a matching kImportFieldCount.
    static const QList<ImportColumn> columns {
        {u"YJFLBH"_s, u"二级编号"_s, 10}, {u"EJFLBH"_s, u"三级编号"_s, 10},
        {u"WZMC00"_s, u"名称"_s, 50},     {u"WZGG00"_s, u"规格"_s, 30},
        {u"WZDM00"_s, u"型号"_s, 30},     {u"DW0000"_s, u"包装单位"_s, 10},
        {u"JLDW00"_s, u"计量单位"_s, 10}, {u"BZBHSL"_s, u"包装/计量"_s, 0},
        {u"DJ0000"_s, u"单价"_s, 0},      {u"XH0000"_s, u"序号"_s, 0},
    };
    return columns;
}

const ImportColumn &importColumn(ImportField field)
{
    return importColumns().at(int(field));
}

ImportOwner sessionImportOwner()
{
    const SessionValues &s = session();
    QString workstation = s.MachineName.trimmed();
    if (workstation.isEmpty())
        workstation = s.LocalIP.trimmed();
    if (workstation.isEmpty())
        workstation = QSysInfo::machineHostName();
    return {s.UserId, workstation};
}

QString importFolder()
{
    const QString base = session().ProgramDir.isEmpty() ? QDir::currentPath() : session().ProgramDir;
    const QString folder = QDir(base).filePath(u"OperRecord"_s);
    QDir().mkpath(folder);
    return folder;
}

QString importSheetName(const QString &path)
{
    // Only the last extension is cut off: "stock.2.xls" asks for the sheet "stock.2".
    return QFileInfo(path).completeBaseName();
}

QList<ImportRow> readImportSheet(const QString &path, QString *error)
{
    // An empty list is also the result for a sheet without data rows, so callers tell failure by
    // the error text, which must start out empty.
    error->clear();
    WorkbookData book;
    QString reason;
    if (!ReadWorkbookFile(path, &book, &reason)) {
        *error = u"无法读取Excel文件："_s + reason;
        return {};
    }
    const QString name = importSheetName(path);
    const SheetData *sheet = book.sheet(name);
    if (!sheet) {
        *error = u"Excel文件中没有名为“"_s + name + u"”的工作表！"_s;
        return {};
    }
    QList<ImportRow> rows;
    // The first row holds the titles.
    for (int r = 2; r <= sheet->rowCount; ++r) {
        ImportRow row;
        bool any = false;
        for (int c = 0; c < kImportFieldCount; ++c) {
            const QString text = sheet->text(r, c + 1).trimmed();
            row.values[size_t(c)] = text;
            any = any || !text.isEmpty();
        }
        // Blank rows drop out before the checks, but r still counts them, so a message names the
        // row number seen in Excel.
        if (!any)
            continue;
        for (int c = 0; c < kImportFieldCount; ++c) {
            const ImportColumn &column = importColumns().at(c);
            const QString &text = row.values[size_t(c)];
            // An empty number cell passes and is staged as null. The first bad cell gives up the
            // whole sheet, including rows already read.
            if (column.number() && !text.isEmpty() && !ParseDecimal(text, nullptr)) {
                *error = u"第%1行“%2”不是数字！"_s.arg(r).arg(column.caption);
                return {};
            }
            if (!column.number() && text.size() > column.width) {
                *error = u"第%1行“%2”超过%3个字符！"_s.arg(r).arg(column.caption).arg(column.width);
                return {};
            }
        }
        rows.append(row);
    }
    return rows;
}

void clearStagingRows(SqlSession &db, const ImportOwner &owner)
{
    db.exec(u"delete from WZ_DRGDB0 where "_s + kOwned, ownerParams(owner));
}

void stageImportRows(SqlSession &db, const ImportOwner &owner, const QList<ImportRow> &rows)
{
    clearStagingRows(db, owner);
    if (rows.isEmpty())
        return;
    // One statement for the whole sheet: a column of texts per field.
    QStringList values;
    QStringList arrays;
    QVariantList params = ownerParams(owner);
    for (int c = 0; c < kImportFieldCount; ++c) {
        const QString v = u"v%1"_s.arg(c);
        // nullif turns an empty cell into null; PostgreSQL would refuse to cast an empty text to
        // numeric.
        values << (importColumns().at(c).number() ? u"nullif(%1, '')::numeric"_s.arg(v)
                                                  : u"nullif(%1, '')"_s.arg(v));
        arrays << u"?::text[]"_s;
        QStringList column;
        for (const ImportRow &row : rows)
            column << row.values[size_t(c)];
        // One array per field keeps the parameters at 12 (two for the owner, ten columns) whether
        // the sheet has 5 rows or 5000.
        params << textArrayLiteral(column);
    }
    QStringList names;
    for (int c = 0; c < kImportFieldCount; ++c)
        names << u"v%1"_s.arg(c);
    // unnest puts the arrays side by side again, the nth texts forming row n. Ordering by n
    // inserts the rows in list order.
    db.exec(u"insert into WZ_DRGDB0 (YGBH00, DLJSJ0, "_s + fieldList() + u") select ?, ?, "_s
                + values.join(u", "_s) + u" from unnest("_s + arrays.join(u", "_s)
                + u") with ordinality as t("_s + names.join(u", "_s) + u", n) order by n"_s,
            params);
}

QList<ImportRow> loadStagingRows(SqlSession &db, const ImportOwner &owner)
{
    QList<ImportRow> rows;
    // Rows without a row number come last, as PostgreSQL sorts nulls after values; DRID00 settles
    // equal numbers.
    QSqlQuery q = db.select(u"select DRID00, "_s + fieldList() + u" from WZ_DRGDB0 where "_s
                                + kOwned + u" order by XH0000, DRID00"_s,
                            ownerParams(owner));
    while (q.next()) {
        ImportRow row;
        row.id = q.value(0).toLongLong();
        for (int c = 0; c < kImportFieldCount; ++c)
            row.values[size_t(c)] = q.value(c + 1).isNull() ? QString() : q.value(c + 1).toString();
        rows.append(row);
    }
    return rows;
}

void updateStagingRow(SqlSession &db, const ImportOwner &owner, const ImportRow &row)
{
    QStringList sets;
    QVariantList params;
    for (int c = 0; c < kImportFieldCount; ++c) {
        sets << importColumns().at(c).field + u" = ?"_s;
        params << row.values[size_t(c)].trimmed();
    }
    // The id and the owner are bound after the ten values, as the where clause follows the set
    // list. A row of another owner matches nothing and stays as it is.
    params << row.id << owner.userId << owner.workstation;
    db.exec(u"update WZ_DRGDB0 set "_s + sets.join(u", "_s) + u" where DRID00 = ? and "_s + kOwned,
            params);
}

std::optional<ImportCheckFailure> ValidateImportRows(SqlSession &db, const QList<ImportRow> &rows)
{
    struct Required
    {
        ImportField field;
        const char16_t *message;
    };
    static const Required required[] = {
        {ImportField::YJFLBH, u"二级编号不能为空!"}, {ImportField::EJFLBH, u"三级编号不能为空!"},
        {ImportField::WZMC00, u"名称不能为空!"},     {ImportField::WZGG00, u"规格不能为空!"},
        {ImportField::DW0000, u"单位不能为空!"},
    };
    // Remembers the answer per level-2 code, found or not, so 300 rows with 4 different codes cost
    // 4 queries.
    QHash<QString, bool> known;
    for (int r = 0; r < rows.size(); ++r) {
        const ImportRow &row = rows[r];
        for (const Required &check : required) {
            if (trimmedValue(row, check.field).isEmpty())
                return ImportCheckFailure {r, check.field, QString::fromUtf16(check.message)};
        }
        // The code is compared as a prefix of the category codes, taken literally.
        const QString code = trimmedValue(row, ImportField::YJFLBH);
        auto found = known.constFind(code);
        if (found == known.cend()) {
            // A code "01" of length 2 accepts a category "0105", as left('0105', 2) is '01'. The
            // code cannot be empty here, the required fields having been checked; an empty one
            // would match any category.
            const bool exists = db.scalar(u"select 1 from BM_WZYJFL where left(YJFLBH, ?) = ?"
                                          " limit 1"_s,
                                          {int(code.size()), code})
                                    .isValid();
            found = known.insert(code, exists);
        }
        if (!*found) {
            return ImportCheckFailure {r, ImportField::YJFLBH,
                                       u"名称为:"_s + trimmedValue(row, ImportField::WZMC00)
                                           + u" 的物品二级编号\""_s + code
                                           + u"\"在系统中不存在!"_s};
        }
    }
    return std::nullopt;
}

ImportPrices importPrices(const QString &price, const QString &unitsPerPackage)
{
    const QString p = price.trimmed();
    long double value = 0;
    long double units = 0;
    if (p.isEmpty() || !ParseDecimal(p, &value))
        return {p, p};
    // Fewer than 1 unit is refused as divisor, which also rules out division by zero.
    if (!ParseDecimal(unitsPerPackage, &units) || units < 1)
        return {p, p};
    // A price of 120 and 12 units give 120 per package and 10 per unit.
    return {p, FormatNumber(value / units)};
}

QStringList saveImportRows(SqlSession &db, const ImportOwner &owner, const QList<ImportRow> &rows,
                           qint64 deptId)
{
    QStringList codes;
    QStringList saved;
    ImportCodeSeries series(db);
    for (const ImportRow &row : rows) {
        const QString level2 = trimmedValue(row, ImportField::YJFLBH);
        const QString name = trimmedValue(row, ImportField::WZMC00);
        const QString unit = trimmedValue(row, ImportField::DW0000);
        const QString units = trimmedValue(row, ImportField::BZBHSL);
        const ImportPrices prices = importPrices(row.value(ImportField::DJ0000), units);
        // The product with the initials of its name and its item row in one statement;
        // nothing is stored when the code is taken. Units per package left empty store
        // the column's default, 1.
        auto store = [&](const QString &code) {
            // The first insert returns a row only when no product has the code; the item insert
            // selects from that result, so it too adds nothing otherwise. Name and code are bound
            // twice, and the first character of the level-2 code fills both WZSX00 and SXDM00.
            QSqlQuery q = db.exec(
                u"with d as (insert into BM_WZDM00 (WZDMID, WZDMBM, KFBMBH, WZMC00, WZSX00, WZDW00,"
                " PYSM00, WBSM00) select nextval('SQ_BM_WZDM00_WZDMID'), ?, ?, ?, ?, ?, i.py, i.wb"
                " from SP_WZ_GETPYWB(?, 10) i"
                " where not exists (select 1 from BM_WZDM00 where WZDMBM = ?) returning WZDMID)"
                " insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00,"
                " BZBHSL, SFXS00, RKDJ00, CKDJ00, GJMC00) select nextval('SQ_WZ_WZXX00_WZID00'),"
                " d.WZDMID, ?, ?, ?, ?, ?, coalesce(?::numeric, 1), 'Y', ?, ?, '中国' from d"
                " returning WZDMID"_s,
                {code, deptId, name, level2.left(1), unit, name, code, level2.left(1),
                 trimmedValue(row, ImportField::WZGG00), trimmedValue(row, ImportField::WZDM00),
                 unit, trimmedValue(row, ImportField::JLDW00), units, prices.RKDJ00,
                 prices.CKDJ00});
            return q.next();
        };
        QString pattern;
        QString code = series.propose(level2, trimmedValue(row, ImportField::EJFLBH), &pattern);
        if (!store(code)) {
            // The proposed code was taken, so another is claimed and tried once; a second refusal
            // throws and ends the save, leaving the rollback to the caller.
            code = claimMaterialCode(db, code);
            if (!store(code))
                throw DbError(u"库存物资编码["_s + code + u"]已被使用！"_s);
        }
        // Recorded only after storing, with the final code: if serial 12 was taken and 15 stored,
        // the pattern's next row starts from 15.
        series.given(pattern, code);
        codes << code;
        if (row.id > 0)
            saved << QString::number(row.id);
    }
    if (!saved.isEmpty()) {
        // The ids go in as one array text, 4 and 7 as {4,7}. Staged rows that were not in this
        // save remain.
        db.exec(u"delete from WZ_DRGDB0 where DRID00 = any(?::bigint[]) and "_s + kOwned,
                {QString(u"{"_s + saved.join(u',') + u"}"_s), owner.userId, owner.workstation});
    }
    return codes;
}
