/*
 * Loads report definitions from the database, runs the function or statement behind a report and
 * lays its rows out for printing. ReadDefinition supplies the parameters; once they have values,
 * RunReportFunction or RunReportStatement returns Rows, which FillReport joins with the stored
 * layout or one from PlainLayout. Functions run through runCommitted in a transaction of their
 * own, statements through ReadOnlyRunner on the session passed in. The report connection, its
 * connect result and a call text live in static storage, and ConnectIntegratedReports has to
 * succeed before IntegratedReportConnection can return a session.
 */
#include "printing/IntegratedReports.h"

#include "common/platform/SharedModule.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "printing/PrintFonts.h"
#include "printing/TemplateData.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace IntegratedReport {

namespace {

Rows readRows(QSqlQuery &q)
{
    Rows r;
    // Names and types come from the record description and not from a row, so an empty result
    // still has its columns and can be laid out.
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        r.data.fields << record.fieldName(i);
        r.types << record.field(i).metaType();
    }
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        r.data.rows << row;
    }
    return r;
}

// Runs a call on the integrated reports' connection (the report work role) in a
// transaction of its own that is committed when the rows were read: what the function
// wrote to the report work table stays, all of it or nothing.
Rows runCommitted(SqlSession &s, const QString &sql, const QVariantList &values, int timeoutMs)
{
    // The transaction has to be open before the timeout is set, because "set local" lasts only
    // until the transaction ends; the limit therefore does not carry over to later work on the
    // session.
    Transaction transaction(s);
    s.exec(u"set local statement_timeout = "_s + QString::number(timeoutMs), {},
           SqlSession::Plan::Once);
    QSqlQuery q = s.selectStored(sql, values);
    Rows rows = readRows(q);
    // Replacing the query lets go of the result before the commit; the rows have been copied by
    // then. An exception anywhere above skips the commit.
    q = QSqlQuery();
    transaction.commit();
    return rows;
}

// For two arguments this gives "select * from f(?, ?)", for none "select * from f()". The function
// name is inserted as it stands, so it must already be in a form fit for SQL, such as
// HospitalFunctionName returns.
QString callText(const QString &function, qsizetype argumentCount)
{
    QStringList marks;
    for (qsizetype i = 0; i < argumentCount; ++i)
        marks << u"?"_s;
    return u"select * from "_s + function + u'(' + marks.join(u", "_s) + u')';
}

// A number as its trimmed text: values reach the server as quoted literals, which it
// reads as the number the marker's place needs, exactly as typed (no double between).
// Anything else stays as it is, for the server to refuse.
QVariant numberValue(const QString &text)
{
    return IsNumberText(text) ? QVariant(text.trimmed()) : QVariant(text);
}

// Created on first use and kept for the life of the program. This slot owns the session; other
// code gets plain pointers to it.
std::unique_ptr<SqlSession> &adoSlot()
{
    static std::unique_ptr<SqlSession> session;
    return session;
}

// The outcome of the last connect attempt, kept apart from the session itself.
bool g_adoConnected = false;

QString &callTextSlot()
{
    static QString text;
    return text;
}

// Doubles inner quotes so that the name stays one identifier: a"b becomes "a""b".
QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(u'"', u"\"\""_s);
    return u'"' + n + u'"';
}

} // namespace

// A staffId of 0 lists the active reports without a check of rights. For any other id the module's
// BZ0000 must differ from '0' and one of the person's groups must have a right to it. A report is
// matched to its module by a built code: report 15 belongs to '0@15'. The sort order keeps reports
// of one type together.
QList<TreeRow> ReadReportTree(SqlSession &db, qint64 staffId)
{
    QSqlQuery q = db.select(
        u"select C.MBLX00, C.MBMC00, B.BBID00, B.BBNAME"
        " from XT_XTMK00 A, BB_FR3BB0 B, BB_MBLX00 C"
        " where A.XTDM00 = '0' and trim(A.MKDM00) = concat('0@', B.BBID00)"
        " and B.ZT0000 = '0' and B.MBLX00 = C.MBLX00"
        " and (?::bigint = 0 or (A.BZ0000 <> '0' and exists (select 1 from XT_ZBQX00 Q"
        " join VW_XT_YHZB00 G on G.ZBDM00 = Q.ZBDM00"
        " where Q.XTDM00 = '0' and trim(Q.MKDM00) = trim(A.MKDM00) and G.YGBH00 = ?)))"
        " order by C.MBBH00, C.MBLX00, B.BBBH00, B.BBID00"_s,
        {QVariant(staffId), QVariant(staffId)});
    QList<TreeRow> rows;
    while (q.next())
        rows << TreeRow {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toInt(), q.value(3).toString().trimmed()};
    return rows;
}

std::optional<Definition> ReadDefinition(SqlSession &db, int reportId)
{
    QSqlQuery q = db.select(
        u"select BBID00, BBNAME, bbdata, SQLLX0, YCLPRO from BB_FR3BB0 where BBID00 = ?"_s,
        {reportId});
    if (!q.next())
        return std::nullopt;
    Definition def;
    def.Id = q.value(0).toInt();
    def.Name = q.value(1).toString().trimmed();
    def.Data = q.value(2).toByteArray();
    def.SqlKind = q.value(3).toInt();
    def.PreProc = q.value(4).toString().trimmed();

    // The same query object is reused, which discards the first result; all its values have been
    // copied into def by now.
    q = db.select(u"select XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00"
                  " from BB_CSMX00 where BBID00 = ? order by WBXH00, XH0000"_s,
                  {reportId});
    QString anyName;
    while (q.next()) {
        TSqlParam p;
        p.Sequence = q.value(0).toInt();
        p.Name = q.value(1).toString().trimmed();
        p.Label = q.value(2).toString().trimmed();
        p.EditType = q.value(3).toInt();
        p.ValueType = q.value(4).toInt();
        p.ComboSql = q.value(5).toString();
        p.Source = q.value(6).toString().trimmed();
        p.ProcName = q.value(7).toString().trimmed();
        p.EditorName = u"param"_s + QString::number(p.Sequence);
        // The last typed parameter decides the function name, even if its own is empty. In that
        // case the last non-empty name among all parameters, kept in anyName, steps in after the
        // loop.
        if (p.typed())
            def.FunctionName = p.ProcName;
        if (!p.ProcName.isEmpty())
            anyName = p.ProcName;
        def.Params << p;
    }
    // A function whose every argument comes from the system still has a name.
    if (def.FunctionName.isEmpty())
        def.FunctionName = anyName;
    return def;
}

QString ReadReportSql(SqlSession &db, int reportId)
{
    QSqlQuery q = db.select(u"select SQL000 from BB_SQL000 where BBID00 = ? order by XH0000"_s,
                            {reportId});
    QString sql;
    // The pieces are joined in XH0000 order with two blanks after each, so the last word of one
    // does not run into the first of the next. A piece must therefore end between words. No rows
    // give an empty text.
    while (q.next())
        sql += q.value(0).toString() + u"  "_s;
    return sql;
}

QList<PreprocessArg> ReadPreprocessArgs(SqlSession &db, int reportId)
{
    QSqlQuery q = db.select(u"select CSMC00, OUTBZ0, CSLX00, CSZ000 from BB_YCLPCS"
                            " where BBID00 = ? order by XH0000"_s,
                            {reportId});
    QList<PreprocessArg> args;
    // Declared outside the loop on purpose: a type other than CHAR or NUMBER keeps the kind of the
    // argument before it. After NUMBER, an argument with an empty type counts as a number too; at
    // the start of the list it would be text.
    bool number = false;
    while (q.next()) {
        PreprocessArg a;
        a.Name = q.value(0).toString().trimmed();
        a.Input = q.value(1).toString().trimmed().compare(u"IN"_s, Qt::CaseInsensitive) == 0;
        const QString type = q.value(2).toString().trimmed();
        if (type.compare(u"CHAR"_s, Qt::CaseInsensitive) == 0)
            number = false;
        else if (type.compare(u"NUMBER"_s, Qt::CaseInsensitive) == 0)
            number = true;
        a.Number = number;
        a.Constant = q.value(3).toString();
        args << a;
    }
    return args;
}

// Right-aligns a label in ten byte positions, counting a Chinese character as two. Four such
// characters take 8 and get two blanks in front. Nine letters followed by a Chinese character
// would need 11, so that character is cut and one blank is added.
QString LabelText(const QString &label)
{
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < label.size();) {
        // A surrogate pair is taken as one character, so the cut cannot fall between its halves.
        const qsizetype n = label.at(i).isHighSurrogate() && i + 1 < label.size() ? 2 : 1;
        const QString ch = label.mid(i, n);
        // Any character longer than one byte counts as two positions, including those that GBK's
        // extensions encode in more.
        const int width = GbkByteLength(ch) > 1 ? 2 : 1;
        if (bytes + width > 10)
            break;
        out += ch;
        bytes += width;
        i += n;
    }
    return QString(10 - bytes, u' ') + out;
}

// Keys are matched without regard to case or surrounding blanks. An unknown key gives an empty
// string, which callers cannot tell from a value that is empty.
QString SystemValue(const QString &key)
{
    const Tallvar &v = AllVar();
    const std::pair<QString, QString> values[] = {
        {u"username"_s, v.UserName},
        {u"usercode"_s, v.UserCode},
        {u"userid"_s, QString::number(v.UserId)},
        {u"yymc0000"_s, v.HospitalName},
        {u"userdep"_s, v.DeptName},
        {u"userdepid"_s, QString::number(v.DeptId)},
    };
    const QString k = key.trimmed();
    for (const auto &[name, value] : values) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Accepts an optional sign and digits with a point at most once, such as "12", "-3.", ".5" or "
// +1.20 ". Empty text, "1e3" and "1,000" are not numbers here.
bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"_s);
    return number.match(text).hasMatch();
}

// Splits a lookup query at its first whole word "from" and the first "where" after it, in any
// case; without a "from", ok keeps its default. The probe is a statement for the same query: with
// a "where" it is the text unchanged.
LookupSplit SplitLookupSql(const QString &sql)
{
    static const QRegularExpression from(u"\\bfrom\\b"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(u"\\bwhere\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    LookupSplit s;
    const QRegularExpressionMatch f = from.match(sql);
    if (!f.hasMatch())
        return s;
    s.ok = true;
    const QRegularExpressionMatch w = where.match(sql, f.capturedEnd());
    if (w.hasMatch()) {
        s.table = sql.mid(f.capturedEnd(), w.capturedStart() - f.capturedEnd()).trimmed();
        s.filter = sql.mid(w.capturedEnd()).trimmed();
        s.probe = sql;
        return s;
    }
    // Without a "where" the table ends at the first blank and the rest becomes the filter. "select
    // id from dept order by id" gives the table dept, the filter "order by id" and the probe
    // "select id from dept where 1=3 order by id", whose condition is false for each row.
    const QString rest = sql.mid(f.capturedEnd()).trimmed();
    const qsizetype blank = rest.indexOf(QRegularExpression(u"\\s"_s));
    s.table = blank < 0 ? rest : rest.left(blank);
    s.filter = blank < 0 ? QString() : rest.mid(blank).trimmed();
    s.probe = sql.left(f.capturedStart()) + u"from "_s + s.table + u" where 1=3 "_s + s.filter;
    return s;
}

BoundStatement BindReportStatement(const QString &sql, const QList<TSqlParam> &params)
{
    QList<TemplateSqlParam> bound;
    for (const TSqlParam &p : params) {
        if (p.Name.isEmpty())
            continue;
        // Types 1 and 3 bind their value as typed, type 2 as number text if it reads as one. Other
        // types are left out, which works because the statement finds its parameters by name and
        // not by position.
        switch (p.ValueType) {
        case 1:
        case 3:
            bound << TemplateSqlParam {p.Name, p.Value, false};
            break;
        case 2:
            bound << TemplateSqlParam {p.Name, numberValue(p.Value), false};
            break;
        default:
            break; // binds nothing
        }
    }
    return BindTemplateStatement(sql, bound);
}

ReportDataset ParameterRow(const QList<TSqlParam> &params, bool sqlMode)
{
    ReportDataset d;
    // Without parameters the dataset stays wholly empty, so the operator and hospital fields below
    // are missing as well.
    if (params.isEmpty())
        return d;
    const Tallvar &v = AllVar();
    QVariantList row;
    for (const TSqlParam &p : params) {
        d.fields << p.Name;
        // Fields and values are matched by position. A parameter that is not typed still gets its
        // field, with an empty value, so that later fields do not shift.
        row << (p.typed() ? p.DisplayText : QString());
    }
    d.fields << u"员工姓名"_s << u"操作员胸卡号"_s << u"医院名称"_s;
    row << v.UserName << v.UserCode << v.HospitalName;
    if (sqlMode) {
        d.fields << u"员工部门"_s << u"操作员部门ID"_s;
        row << v.DeptName << QVariant(v.DeptId);
    }
    d.rows << row;
    return d;
}

// Builds a simple table for a report without a usable layout: title, captions on each page, one
// detail row per record and a page number. The rows are needed beforehand because they determine
// the widths and the orientation.
BandedLayout PlainLayout(const QString &title, const QList<TSqlParam> &params, const Rows &rows)
{
    constexpr qreal kMargin = 100;
    constexpr qreal kRowHeight = 50;
    constexpr int kSampleRows = 500;
    BandedLayout layout;
    layout.title = title;
    layout.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);

    // Each column as wide as its caption or the widest of the first rows, within bounds.
    const ReportDataset &data = rows.data;
    QList<qreal> widths;
    qreal total = 0;
    for (int c = 0; c < data.fields.size(); ++c) {
        int bytes = GbkByteLength(data.fields[c]);
        // Only the first 500 rows are measured, to bound the work on long reports; a longer value
        // further down does not widen its column.
        for (int r = 0; r < std::min(kSampleRows, data.rowCount()); ++r)
            bytes = std::max(bytes, GbkByteLength(templateValueText(data.rows[r].value(c)).trimmed()));
        // A widest text of 20 bytes gives 20 * 17 + 30 = 370. Four bytes would give 98 and are
        // raised to 120; 50 bytes would give 880 and are cut to 700.
        const qreal width = std::clamp(bytes * 17 + 30, 120, 700);
        widths << width;
        total += width;
    }
    qreal usable = layout.pageSize.width() - 2 * kMargin;
    // Columns that do not fit turn the page first and are shrunk only if they are still too wide.
    // On a page of 2100 by 2970, a total of 2500 exceeds 1900 but fits the 2770 of the turned
    // page, so the scale stays 1; a total of 5540 would be halved.
    if (total > usable) {
        layout.pageSize = layout.pageSize.transposed();
        usable = layout.pageSize.width() - 2 * kMargin;
    }
    const qreal scale = total > usable ? usable / total : 1;

    auto text = [](const QString &content, const QRectF &rect, qreal size, bool bold,
                   Qt::Alignment align, const QString &font = u"宋体"_s) {
        LayoutObject o;
        o.kind = LayoutObject::Kind::Text;
        o.text = content;
        o.rect = rect;
        o.font.name = font;
        o.font.size = size;
        o.font.bold = bold;
        o.align = align | Qt::AlignVCenter;
        return o;
    };

    // The same line is what FillReport puts into ReportParams, so the taller title band appears
    // only when there is text for it.
    const bool shown = !ParameterLine(params).isEmpty();
    LayoutBand head;
    head.kind = LayoutBand::Kind::Title;
    head.height = shown ? 220 : 150;
    // The report's own texts come in as variables, so that none of them is read as a
    // placeholder.
    head.objects << text(u"[ReportTitle]"_s, QRectF(0, 20, usable, 100), 16, true,
                         Qt::AlignHCenter, u"黑体"_s);
    if (shown)
        head.objects << text(u"[ReportParams]"_s, QRectF(0, 140, usable, 60), 9, false, Qt::AlignLeft);
    layout.bands << head;

    LayoutBand captions;
    captions.kind = LayoutBand::Kind::PageHeader;
    captions.height = 60;
    LayoutBand detail;
    detail.kind = LayoutBand::Kind::Detail;
    detail.dataset = QString::fromUtf16(kMainDataset);
    detail.height = kRowHeight;
    qreal x = 0;
    for (int c = 0; c < data.fields.size(); ++c) {
        const qreal w = widths[c] * scale;
        // A column without a known type yields an invalid type here and falls back to left
        // alignment.
        const int type = rows.types.value(c).id();
        const bool number = type == QMetaType::Double || type == QMetaType::Int
            || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::ULongLong || type == QMetaType::Float;
        LayoutObject caption = text(data.fields[c], QRectF(x, 0, w, 60), 9, true, Qt::AlignHCenter);
        caption.frame = LayoutObject::Left | LayoutObject::Top | LayoutObject::Right
            | LayoutObject::Bottom;
        captions.objects << caption;
        // The placeholder names the main dataset and the field, so it resolves only if the rows
        // are set under kMainDataset, as FillReport does.
        LayoutObject cell = text(u"["_s + QString::fromUtf16(kMainDataset) + u".\""_s
                                     + data.fields[c] + u"\"]"_s,
                                 QRectF(x, 0, w, kRowHeight), 9, false,
                                 number ? Qt::AlignRight : Qt::AlignLeft);
        cell.frame = caption.frame;
        detail.objects << cell;
        x += w;
    }
    layout.bands << captions << detail;

    LayoutBand footer;
    footer.kind = LayoutBand::Kind::PageFooter;
    footer.height = 60;
    footer.objects << text(u"第[Page]页 共[TotalPages]页"_s, QRectF(0, 0, usable, 60), 9, false,
                           Qt::AlignHCenter);
    layout.bands << footer;
    return layout;
}

// Joins the typed parameters that have a display text with four blanks between them. A parameter
// without a label shows its text alone.
QString ParameterLine(const QList<TSqlParam> &params)
{
    QStringList shown;
    for (const TSqlParam &p : params) {
        if (p.typed() && !p.DisplayText.isEmpty())
            shown << (p.Label.isEmpty() ? p.DisplayText : p.Label + u"："_s + p.DisplayText);
    }
    return shown.join(u"    "_s);
}

BandedLayout ReportLayout(const Definition &def, const Rows &rows)
{
    BandedLayout layout;
    QString error;
    // A layout that is blank or cannot be parsed falls back to the plain table; the parser's error
    // text goes no further than this function.
    if (!def.Data.trimmed().isEmpty()
        && ParseBandedLayout(QString::fromUtf8(def.Data), def.Name, &layout, &error)) {
        if (layout.title.isEmpty())
            layout.title = def.Name;
        return layout;
    }
    return PlainLayout(def.Name, def.Params, rows);
}

// The title and parameter line are set as variables for stored layouts as well, which can use them
// under the same names as PlainLayout. Parameter texts must be final in def before this call.
void FillReport(BandedReport &report, const Definition &def, const Rows &rows,
                const ReportDataset &parameterRow)
{
    report.setLayout(ReportLayout(def, rows));
    report.setDataset(QString::fromUtf16(kMainDataset), rows.data);
    report.setDataset(QString::fromUtf16(kParamDataset), parameterRow);
    report.setVariable(u"ReportTitle"_s, def.Name);
    report.setVariable(u"ReportParams"_s, ParameterLine(def.Params));
}

// Turns a stored function name into a quoted, schema-qualified one for callText, or throws
// DbError. Only ordinary functions of the session's current schema qualify; a schema written in
// the name does not widen the search, it merely has to agree with that schema.
QString HospitalFunctionName(SqlSession &db, const QString &name)
{
    QString function = name.trimmed();
    QString schema;
    if (function.contains(u'.')) {
        schema = function.section(u'.', 0, 0);
        function = function.section(u'.', 1);
    }
    const DbError refused(u"不是本院数据库的函数："_s + name.trimmed());
    if (!SqlSession::isPlainName(function) || (!schema.isEmpty() && !SqlSession::isPlainName(schema)))
        throw refused;
    // Without a dot in the name, schema is still a null string, which is what the "is null" test
    // is there for. Case is ignored in the match, while the result carries the catalogue's own
    // spelling, as quoted names are case-sensitive. Overloads share one name, so a single row is
    // enough.
    QSqlQuery q = db.select(
        u"select n.nspname, p.proname from pg_proc p"
        " join pg_namespace n on n.oid = p.pronamespace"
        " where n.nspname = current_schema() and p.prokind = 'f'"
        " and lower(p.proname) = lower(?) and (?::text is null or n.nspname = lower(?::text))"
        " limit 1"_s,
        {function, schema, schema});
    if (!q.next())
        throw refused;
    return quotedName(q.value(0).toString()) + u'.' + quotedName(q.value(1).toString());
}

void ConnectIntegratedReports()
{
    // Flag and old session are cleared first, so a failed attempt leaves no earlier connection
    // behind. The new session enters the slot only once it is open.
    g_adoConnected = false;
    adoSlot().reset();
    try {
        // The report work role: it reads the hospital tables and writes the report work
        // table, nothing else, so a function that would post, charge or change a
        // password fails on its rights.
        const ConnectionParams params = ReportWorkConnectionParams(hisDb());
        auto session = std::make_unique<SqlSession>(u"WZ_BB_ADO"_s);
        session->setLimits(mainSessionLimits());
        if (!session->open(params))
            return;
        adoSlot() = std::move(session);
        g_adoConnected = true;
    } catch (const DbError &) {
        // No main connection: not connected.
    }
}

bool ReportAdoConnected()
{
    return g_adoConnected;
}

// Returns null when there is no open session. The pointer is borrowed: the next
// ConnectIntegratedReports or DisconnectIntegratedReports destroys the session behind it, so fetch
// it anew and do not store it.
SqlSession *IntegratedReportConnection()
{
    SqlSession *s = adoSlot().get();
    return s && s->isOpen() ? s : nullptr;
}

void DisconnectIntegratedReports()
{
    adoSlot().reset();
}

// The reference is to the shared text itself, so a later SetReportCallText shows through it; copy
// it to keep a value.
const QString &ReportCallText()
{
    return callTextSlot();
}

void SetReportCallText(const QString &text)
{
    callTextSlot() = text;
}

QString RunPreprocess(SqlSession &db, const QString &function, const QList<PreprocessArg> &args,
                      const QList<TSqlParam> &params, int timeoutMs)
{
    QVariantList values;
    QString output;
    for (const PreprocessArg &a : args) {
        // An output argument takes no place in the call; its name is the result column to read
        // afterwards. If there are several, the last one counts.
        if (!a.Input) {
            output = a.Name;
            continue;
        }
        QString value = a.Constant;
        const QString constant = a.Constant.trimmed();
        // A constant such as ":BEGIN" stands for the value of the parameter of that name, in any
        // case. If no parameter matches, the value is empty; a constant without a colon is passed
        // with its blanks intact.
        if (constant.startsWith(u':')) {
            const QString wanted = constant.mid(1).trimmed();
            value.clear();
            for (const TSqlParam &p : params) {
                if (p.Name.compare(wanted, Qt::CaseInsensitive) == 0)
                    value = p.Value;
            }
        }
        values << (a.Number ? numberValue(value) : QVariant(value));
    }
    // The call runs even when there is no output argument, since what the function writes is
    // committed either way.
    const Rows rows = runCommitted(db, callText(function, values.size()), values, timeoutMs);
    if (output.isEmpty())
        return {};
    return templateValueText(rows.data.value(0, output));
}

Rows RunReportFunction(SqlSession &db, const QString &function, const QList<TSqlParam> &params,
                       QString *called, int timeoutMs)
{
    QVariantList values;
    for (const TSqlParam &p : params) {
        // For an untyped parameter of type 1 or 2, ComboSql holds the key of a system value and
        // not a query.
        const bool system = !p.typed() && (p.ValueType == 1 || p.ValueType == 2);
        const QString value = system ? SystemValue(p.ComboSql) : p.Value;
        // Arguments go by position, so each parameter has to add exactly one value, unknown types
        // included; skipping one would shift all that follow.
        switch (p.ValueType) {
        case 2:
            values << numberValue(value);
            break;
        case 3: {
            // "20240131" becomes a date. Text that is no valid date in this form is passed
            // unchanged, so the server decides on it.
            const QDate date = QDate::fromString(value.trimmed(), u"yyyyMMdd"_s);
            values << (date.isValid() ? QVariant(date) : QVariant(value));
            break;
        }
        default:
            values << value;
            break;
        }
    }
    const QString call = callText(function, values.size());
    // Set before the call runs, so the caller has the text even if the function fails.
    if (called)
        *called = call;
    return runCommitted(db, call, values, timeoutMs);
}

// Only fields, rows and types are carried over, giving the same Rows shape as a function call, so
// FillReport need not know which of the two ran.
Rows RunReportStatement(SqlSession &mainSession, const BoundStatement &statement)
{
    ReadOnlyRunner runner(mainSession);
    const TemplateQuery q = runner.run(statement.sql, statement.values);
    Rows r;
    r.data.fields = q.fields;
    r.data.rows = q.rows;
    r.types = q.types;
    return r;
}

} // namespace IntegratedReport
