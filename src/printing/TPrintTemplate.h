#pragma once

#include "printing/TemplateData.h"
#include "printing/TemplateItems.h"

#include <QStringList>

#include <memory>

class SqlSession;

// One row of t_SQLlist: an alternative grid statement offered in the parameter dialog.
struct TemplateSqlChoice
{
    QString name;
    QString sql;
};

// A print template loaded from its tables (t_ctltemp and the nine item tables): the
// paper, the static items, the grid with its columns, the SQL parameters the user
// filled, and the master and grid rows. The texts it prints come from its expression
// routines (template variables, fields, arithmetic of fields).
class TPrintTemplate
{
public:
    // db reads the template tables. Statements of the template itself run through the
    // runner (by default read-only on a connection of their own).
    explicit TPrintTemplate(SqlSession &db);
    ~TPrintTemplate();

    // Remembers the program folder, the values and the system code, then loads.
    bool OpenTemplate(const QVariantList &values, int count, const QString &sysCode, int templateNo);
    // Loads the template: false when its tables cannot be read (LastError says why) or
    // the user cancelled the parameter dialog.
    bool LoadTemplate(int templateNo);
    bool OpenTables();
    bool PrepareTemplate();
    // Whether the last load failed on the tables (not on a cancelled dialog).
    bool tablesFailed() const { return m_tablesFailed; }

    // Statements of the template and their count for XT_TOTALPAGE.
    void setRunner(TemplateRunner runner) { m_runner = std::move(runner); }

    // Template variables: XT_..., CS_..., DY_n; empty for any other name.
    static bool IsTemplateVarName(const QString &name);
    QString EvalTemplateVar(const QString &name);
    QString EvalFieldExpr(const TemplateQuery &query, const QString &expression) const;
    QString PrintValue(int n) const;
    QString LabelText(const TxxLabel &label);
    QString EditText(const TxxEdit &edit);
    QString CellText(const TxxGridCol &column);

    // Header
    int Orientation = 0;
    int PaperWidth = 0;
    int PaperHeight = 0;
    int Color = 0;
    int BorderColor = 0;
    QString SysCode;
    int TempId = 0;
    QString TempName;
    int Pack = 0;
    QString MasterSql;
    int DataSrc = 0;
    int Model = 0;
    int ModelDirect = 0;
    int CellCols = 0;
    int CellRows = 0;
    int MenuShow = 0;
    double Zoom = 0;

    QString LastError;
    QString ProgramDir;
    int PageCounter = 0;
    // The page being drawn, which XT_PAGE shows (0 before the first page).
    int CurrentPage = 0;
    int RowsPerPage = 20;
    QVariantList Values;
    std::shared_ptr<TemplateQuery> MasterQuery;
    std::shared_ptr<TemplateQuery> GridQuery;
    QStringList PrintValues;
    QList<TSqlParamList> SqlParams;
    QString AlternativeSql;
    QList<TxxLabel> Labels;
    QList<TxxLine> Lines;
    QList<TxxEdit> Edits;
    QList<TxxDate> Dates;
    QList<TxxGrid> Grids;

private:
    void clearItems();
    void ReadHeader();
    void ReadLabels();
    void ReadLines();
    void ReadEdits();
    void ReadDates();
    void ReadGrids();
    void readGridColumns(TxxGrid &grid);
    // Opens a statement of the template with its markers filled; on failure the "无效
    // 的SQL语句：" box and no rows.
    std::shared_ptr<TemplateQuery> openStatement(const QString &sql);
    QList<struct TemplateSqlParam> statementParams() const;
    double fieldNumber(const TemplateQuery &query, const QString &item, bool *isField) const;

    SqlSession &m_db;
    TemplateRunner m_runner;
    std::unique_ptr<ReadOnlyRunner> m_readOnly;
    bool m_tablesFailed = false;
    // The template tables as read.
    TemplateQuery m_ctltemp;
    TemplateQuery m_ctltemp1;
    TemplateQuery m_labels;
    TemplateQuery m_edits;
    TemplateQuery m_dates;
    TemplateQuery m_lines;
    TemplateQuery m_gridCols;
    TemplateQuery m_grids;
    TemplateQuery m_params;
    QList<TemplateSqlChoice> m_sqlList;
};

// The result of an arithmetic of fields or totals in its shortest form (up to 15
// significant digits), as the template prints it.
QString templateNumberText(double value);
// x rounded to two decimals, halves to even.
double roundHalfEven2(double x);
// The operator an expression of fields uses: the first of "+", "-", "*", "/", "||"
// that stands outside quotes; empty when none does. The items between its
// occurrences outside quotes go to *items.
QString splitTemplateExpression(const QString &expression, QStringList *items);
