#pragma once

#include "common/db/DbError.h"
#include "printing/BandedLayout.h"
#include "printing/BandedReport.h"
#include "printing/TemplateSql.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class SqlSession;

// The integrated reports ("集成报表"): reports kept whole in the database (BB_FR3BB0 and
// the tables beside it) and run from the report window TFrmBB_FORM. What the window
// applies lives here, apart from its widgets.
//
// A report's data comes either from its statement (SQL mode, SQLLX0 0), which runs as
// the report role, read only, like every statement kept in the database; or from a
// function of the hospital schema (function mode, SQLLX0 1) on the integrated reports'
// own connection, as the report work role, which may write the report work table
// (WZ_TEMP00) and read what the report role reads, nothing more. A SQL-mode report may
// first run a pre-processing function (YCLPRO) on that connection, committed on its
// own, whose output one parameter carries into the statement.
namespace IntegratedReport {

// One parameter of the chosen report (a row of BB_CSMX00) and what it was given.
struct TSqlParam
{
    QString Name; // CSMC00: the marker ":" + Name, the function's argument, the column
    QString Label; // CSWBMC
    int EditType = 1; // CSBJLX: 1, 2 text, 3 date, 4 list, 5 lookup
    int ValueType = 1; // CSZLX0: 1 text, 2 number, 3 date
    int Sequence = 0; // XH0000
    QString EditorName; // "param" + XH0000
    QString ComboSql; // CSZSQL: choice statement, or the key of a system value
    QString Source = QStringLiteral("0"); // SFXTCS: '0' typed, '1' system, '2' pre-processing
    QString ProcName; // NAME00
    QString Value;
    QString DisplayText;

    // Typed by the user, so it has an editor.
    bool typed() const { return Source == QLatin1String("0"); }
};

// An argument of the pre-processing function (a row of BB_YCLPCS).
struct PreprocessArg
{
    QString Name;
    bool Input = true;
    bool Number = false;
    QString Constant; // CSZ000
};

// A report as the tree lists it.
struct TreeRow
{
    QString TypeCode;
    QString TypeName;
    int ReportId = 0;
    QString ReportName;
};

// The definition of one report: its row of BB_FR3BB0 and its parameters.
struct Definition
{
    int Id = 0;
    QString Name;
    QByteArray Data; // bbdata: the UTF-8 text of a banded layout, or nothing
    int SqlKind = 0; // SQLLX0: 0 statement, 1 function
    QString PreProc; // YCLPRO, trimmed; empty for none
    QString FunctionName; // NAME00 of the last typed parameter (function mode)
    QList<TSqlParam> Params;
};

// The dataset names the layouts of integrated reports read.
inline constexpr char16_t kMainDataset[] = u"主数据Dataset";
inline constexpr char16_t kParamDataset[] = u"参数dataset";

// The reports the staff member may run: active ones (ZT0000 '0') with their module
// ('0@' + BBID00 of system '0'); staff id 0 all of them, anyone else those whose module
// is switched on and granted to one of his groups. By type order, then report order.
QList<TreeRow> ReadReportTree(SqlSession &db, qint64 staffId);
// The report's definition; nothing when it has no row.
std::optional<Definition> ReadDefinition(SqlSession &db, int reportId);
// The report's statement: its fragments in XH0000 order, each followed by two blanks.
QString ReadReportSql(SqlSession &db, int reportId);
// The arguments of its pre-processing function, in XH0000 order.
QList<PreprocessArg> ReadPreprocessArgs(SqlSession &db, int reportId);

// A parameter's label: padded on the left with blanks to 10 GBK bytes, or cut to its
// first 10 bytes (a Chinese character counts two and is never cut in half).
QString LabelText(const QString &label);
// The system value of a key (compared ignoring case): "username", "usercode",
// "userid", "yymc0000", "userDep", "userDepid" from the session copy (AllVar); an
// empty text for any other key.
QString SystemValue(const QString &key);
// Whether a text is a decimal number (blanks around it allowed).
bool IsNumberText(const QString &text);

// The choice statement of a lookup parameter, cut at its first FROM and WHERE (found
// ignoring case): the select list, the table between them, the condition after WHERE;
// without WHERE the table is the first word after FROM and the rest is the condition.
// probe is the statement that learns the columns: without WHERE the select list, FROM,
// the table, " where 1=3 " and the rest; with WHERE the statement as written.
struct LookupSplit
{
    bool ok = false; // FROM was found
    QString table;
    QString filter;
    QString probe;
};
LookupSplit SplitLookupSql(const QString &sql);

// The report statement with each ":" + name marker of a parameter of value type 1, 2
// or 3 bound to its value (as the template engine binds: markers inside quotes, names
// and comments, and "::" casts, stay as written). The longest name wins.
BoundStatement BindReportStatement(const QString &sql, const QList<TSqlParam> &params);

// The parameter row ("参数dataset"): one column per parameter named by its CSMC00 and
// holding its display text, then "员工姓名", "操作员胸卡号", "医院名称" and, in SQL mode,
// "员工部门" and "操作员部门ID". No row when the report has no parameters.
ReportDataset ParameterRow(const QList<TSqlParam> &params, bool sqlMode);

// The rows a report shows, with the type of each column.
struct Rows
{
    ReportDataset data;
    QList<QMetaType> types;
};

// The layout a report prints with when it brings none of its own: its name as the
// title, the texts of the parameters beneath, one framed column per field of the rows.
BandedLayout PlainLayout(const QString &title, const QList<TSqlParam> &params, const Rows &rows);
// The report's layout: bbdata when it holds one, else the plain layout.
BandedLayout ReportLayout(const Definition &def, const Rows &rows);
// The display texts of the typed parameters after their labels ("起始日期：2025.01.01").
QString ParameterLine(const QList<TSqlParam> &params);
// The report's layout with its two datasets, and the variables of the plain layout
// ("ReportTitle", "ReportParams"), which a stored layout may print as well.
void FillReport(BandedReport &report, const Definition &def, const Rows &rows,
                const ReportDataset &parameterRow);

// The name of a function of the hospital schema (the main connection's current schema,
// read from the catalogue), quoted as it is stored, schema first; the name may carry
// that schema in front. Throws DbError for any other name.
QString HospitalFunctionName(SqlSession &db, const QString &name);

// The integrated reports' connection of their own: the main connection's server and
// database, as the report work role (ReportWorkConnectionParams), with the main
// session's limits. ConnectIntegratedReports opens it anew and records whether it
// opened (ReportAdoConnected); no message.
void ConnectIntegratedReports();
bool ReportAdoConnected();
// The open connection; null when there is none.
SqlSession *IntegratedReportConnection();
void DisconnectIntegratedReports();
// The statement (or function call) the last run built.
const QString &ReportCallText();
void SetReportCallText(const QString &text);

// Runs the pre-processing function on the integrated reports' connection: its input
// arguments in order (a constant, or ":" + the name of a report parameter, ignoring
// case, for that parameter's value), in a transaction of its own with a time limit,
// committed when it succeeded; returns the value of the last output argument as text.
// Throws DbError (nothing of it stays).
QString RunPreprocess(SqlSession &db, const QString &function, const QList<PreprocessArg> &args,
                      const QList<TSqlParam> &params, int timeoutMs = 60000);
// Runs the report function on the integrated reports' connection, one argument per
// parameter in order: the system value for parameters not typed of value type 1 or 2,
// else the editor's value; numbers as numbers and dates as dates. The function is
// called by its quoted name, every value bound, in a transaction of its own with a time
// limit, committed after its rows were read. Throws DbError.
Rows RunReportFunction(SqlSession &db, const QString &function, const QList<TSqlParam> &params,
                       QString *callText, int timeoutMs = 60000);
// Runs the bound report statement as the report role (ReadOnlyRunner). Throws DbError.
Rows RunReportStatement(SqlSession &mainSession, const BoundStatement &statement);

} // namespace IntegratedReport
