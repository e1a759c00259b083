/*
 * Loads a stored print template and makes it ready for drawing. OpenTemplate notes the caller's
 * values and LoadTemplate resets the state; OpenTables then reads the definition tables into raw
 * query results, and PrepareTemplate turns these into header fields, parameters and lists of
 * labels, lines, edits, dates and grids. The definition tables are read through the session, while
 * the statements stored in the template run through a read-only runner. The order matters: the
 * header decides whether there are parameters, and these must have their values before the master
 * and grid statements open.
 */
#include "printing/TPrintTemplate.h"

#include "common/db/DbError.h"
#include "common/text/HisPublic.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "printing/TFrm_Tpl_ParamValue.h"
#include "printing/TemplateSql.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Reads of one template table, both keys bound.
const QString kKey = u" where f_sysid=? and f_tempid=?"_s;

// A missing field or a row past the end reads as an empty text, so the helpers below give 0 or
// false for it and the readers need no checks of their own.
QString text(const TemplateQuery &q, int row, const QString &field)
{
    const int f = q.fieldIndex(field);
    return f < 0 || row >= q.rows.size() ? QString() : templateValueText(q.rows[row].value(f));
}

int integer(const TemplateQuery &q, int row, const QString &field)
{
    bool ok = false;
    const int n = text(q, row, field).trimmed().toInt(&ok);
    if (ok)
        return n;
    // Numbers with decimals are accepted and cut towards zero: "12.7" gives 12. Empty or
    // unreadable text gives 0.
    const double d = text(q, row, field).trimmed().toDouble(&ok);
    return ok ? int(d) : 0;
}

bool flag(const TemplateQuery &q, int row, const QString &field)
{
    // Just the text "1" counts as set; empty, "0" and "1.0" are false.
    return text(q, row, field).trimmed() == u"1"_s;
}

// The suffix picks one of several fonts in a row: a grid has F_FontName1 and F_FontName2, the
// other items have no suffix.
TemplateFont fontOf(const TemplateQuery &q, int row, const QString &suffix = {})
{
    TemplateFont f;
    f.name = text(q, row, u"F_FontName"_s + suffix).trimmed();
    f.size = integer(q, row, u"F_FontSize"_s + suffix);
    f.color = integer(q, row, u"F_FontColor"_s + suffix);
    readFontStyle(text(q, row, u"F_FontStyle"_s + suffix), &f);
    return f;
}

// What labels, field boxes and date boxes share: name, field, box, font and flags.
template<class Item>
void readPlacedItem(const TemplateQuery &q, int r, Item &item)
{
    // Item names get "Design" appended, so a stored "Label1" becomes "Label1Design". ReadLines
    // does the same, but grids keep the stored name.
    item.Name = text(q, r, u"F_NameEG"_s).trimmed() + u"Design"_s;
    item.Field = text(q, r, u"F_Field"_s).trimmed();
    item.Printed = flag(q, r, u"F_Print"_s);
    item.Font = fontOf(q, r);
    item.Left = integer(q, r, u"F_Left"_s);
    item.Top = integer(q, r, u"F_Top"_s);
    item.Height = integer(q, r, u"F_Height"_s);
    item.Width = integer(q, r, u"F_Width"_s);
    item.Visible = flag(q, r, u"F_Visual"_s);
}


} // namespace

void readFontStyle(const QString &style, TemplateFont *font)
{
    // The style is a string of digits by position: "10" is bold, "01" italic, "11" both. A shorter
    // string leaves the missing styles off.
    font->bold = style.size() > 0 && style[0] == u'1';
    font->italic = style.size() > 1 && style[1] == u'1';
}

Qt::Alignment templateHAlign(int align)
{
    // Note the order: 1 is right and 2 is centre. Other numbers fall back to left.
    switch (align) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QColor templateColor(int value)
{
    // Red is in the lowest byte, the reverse of the usual RGB number: 255 is pure red and 16711680
    // (0xFF0000) pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int TxxGrid::levels() const
{
    // The column with the most caption levels decides; a grid without columns has 0.
    int n = 0;
    for (const TxxGridCol &c : Columns)
        n = std::max(n, int(c.Heads.size()));
    return n;
}

int TxxGrid::groupMarkerColumn() const
{
    int marker = -1;
    for (int i = 0; i < Columns.size(); ++i) {
        const TxxGridCol &c = Columns[i];
        // The marker is a hidden column whose top caption contains "打印横线"; if several match, the
        // last one wins, and -1 means none.
        if (!c.Visible && !c.Heads.isEmpty() && c.Heads.first().Caption.contains(u"打印横线"_s))
            marker = i;
    }
    return marker;
}

TPrintTemplate::TPrintTemplate(SqlSession &db) : m_db(db)
{
    // m_runner is taken from m_readOnly, so the runner object is kept as a member next to it.
    // openStatement uses it for the template's own statements.
    m_readOnly = std::make_unique<ReadOnlyRunner>(db);
    m_runner = m_readOnly->runner();
}

TPrintTemplate::~TPrintTemplate() = default;

void TPrintTemplate::clearItems()
{
    // Empties the item lists, to which the Read... methods append; without this a second load
    // would double the items. MasterQuery and GridQuery are not touched.
    Labels.clear();
    Lines.clear();
    Edits.clear();
    Dates.clear();
    Grids.clear();
}

bool TPrintTemplate::OpenTemplate(const QVariantList &values, int count, const QString &sysCode,
                                  int templateNo)
{
    ProgramDir = session().ProgramDir;
    // A count beyond the list keeps the whole list. SysCode must be set before LoadTemplate, as it
    // is half of the key of the table reads.
    Values = values.mid(0, count);
    SysCode = sysCode;
    return LoadTemplate(templateNo);
}

bool TPrintTemplate::LoadTemplate(int templateNo)
{
    TempId = templateNo;
    clearItems();
    PageCounter = 0;
    CurrentPage = 0;
    // Tells the two failures apart: false with m_tablesFailed set is a database error with its
    // text in LastError, false without it means that the parameter dialog was cancelled.
    m_tablesFailed = false;
    if (!OpenTables()) {
        m_tablesFailed = true;
        return false;
    }
    return PrepareTemplate();
}

// Reads the definition tables in one go; the first DbError ends the reading and returns false. A
// template number without rows is no error here: the header then reads as empty texts and zeros.
bool TPrintTemplate::OpenTables()
{
    const QVariantList key {SysCode, TempId};
    const TemplateRunner tables = sessionRunner(m_db);
    auto read = [&](const QString &sql, const QVariantList &values = {}) {
        // Without values of its own a statement gets the key pair, which fits the two placeholders
        // of kKey.
        return tables(sql, values.isEmpty() ? key : values);
    };
    try {
        m_ctltemp = read(u"select F_NameCn, F_Sql, F_DataSrc, F_Width, F_Height, F_Orientation,"
                         " F_Model, F_ModelColCount, F_ModelRowCount, F_MENUSHOW, F_Zoom, F_Pack,"
                         " F_Color, F_BorderColor, F_ModelDirect from t_ctltemp"_s
                         + kKey);
        m_ctltemp1 = read(u"select * from t_CtlTemp1"_s + kKey + u" order by F_Sequence"_s);
        m_labels = read(u"select F_NameEG, F_Caption, F_Field, F_Left, F_Top, F_Width, F_Height,"
                        " F_FontName, F_FontSize, F_FontStyle, F_FontColor, F_HAlign, F_VAlign,"
                        " F_Disperse, F_MulLine, F_Print, F_Visual from t_CtlLabel"_s
                        + kKey + u" order by F_Sequence"_s);
        m_edits = read(u"select F_Sequence, F_NameEG, F_Field, F_HAlign, F_VAlign, F_Disperse,"
                       " F_Print, F_Left, F_Top, F_Width, F_Height, F_FontName, F_FontSize,"
                       " F_FontStyle, F_FontColor, F_Visual from t_CtlEdit"_s
                       + kKey + u" order by F_Sequence"_s);
        m_dates = read(u"select F_Sequence, F_NameEG, F_Field, F_Print, F_Left, F_Top, F_Width,"
                       " F_Height, F_FontName, F_FontSize, F_FontStyle, F_FontColor, F_Visual"
                       " from t_CtlDate"_s
                       + kKey + u" order by F_Sequence"_s);
        m_lines = read(u"select F_NameEG, F_Color, F_Print, F_Left, F_Top, F_Length, F_Direction,"
                       " F_ThickNess, F_Visual from t_CtlLine"_s
                       + kKey + u" order by F_Sequence"_s);
        m_gridCols = read(u"select F_Sequence, F_ColID, F_ColCaption, F_ColField, F_ColAlign,"
                          " F_ColWidth, F_ColPageType, F_ColDataType, F_ColDataName, F_ColVisual,"
                          " F_ColPrint, F_ColFixed from t_CtlGridCol"_s
                          + kKey + u" order by F_Sequence"_s);
        m_grids = read(u"select F_Sequence, F_NameEG, F_Sql, F_MasterField, F_Left, F_Top,"
                       " F_Width, F_Height, F_FixHeight, F_DetailHeight, F_FixRows, F_Rows,"
                       " F_FixColor, F_DetailColor, F_LineColor, F_FontName1, F_FontSize1,"
                       " F_FontColor1, F_FontStyle1, F_FontName2, F_FontSize2, F_FontColor2,"
                       " F_FontStyle2, F_PrintHeader, F_PrintDetail, F_PrintColor, F_PrintVLine,"
                       " F_PrintHLine, F_Interval, F_BorderStyle, F_BorderColor, F_FillAll,"
                       " F_Visual, F_Pack from t_CtlGrid"_s
                       + kKey + u" order by F_Sequence"_s);
        // The estimate of XT_TOTALPAGE: rows that fit below the caption levels.
        RowsPerPage = 20;
        if (!m_grids.rows.isEmpty()) {
            const double detail = integer(m_grids, 0, u"F_DetailHeight"_s);
            if (detail > 0) {
                // Takes the caption rows off the grid height and divides the rest by the row
                // height. With height 300, two caption rows of 20 and detail rows of 20 it is (300
                // - 40) / 20 = 13. The first grid alone counts; at least 1 is kept, and a detail
                // height of 0 leaves the default of 20.
                const double fit = std::floor((integer(m_grids, 0, u"F_Height"_s)
                                               - integer(m_grids, 0, u"F_FixRows"_s)
                                                   * double(integer(m_grids, 0, u"F_FixHeight"_s)))
                                              / detail);
                RowsPerPage = std::max(1, int(fit));
            }
        }
        // A parameter name used several times comes back as the row with both the lowest
        // F_Sequence and the lowest F_ParamID, so the user is asked once. The key pair is bound
        // three times, for the outer statement and each subselect.
        m_params = read(u"select F_Sequence, F_ParamID, F_ParamName, F_ValueType, F_EditType,"
                        " F_ComboStr from t_sqlparams a"_s
                        + kKey
                        + u" and F_Sequence = (select min(F_Sequence) from t_sqlparams b"
                          " where b.f_sysid=? and b.f_tempid=? and b.F_ParamName = a.F_ParamName)"
                          " and F_ParamID = (select min(F_ParamID) from t_sqlparams b"
                          " where b.f_sysid=? and b.f_tempid=? and b.F_ParamName = a.F_ParamName)"
                          " order by F_Sequence, F_ParamID"_s,
                        {SysCode, TempId, SysCode, TempId, SysCode, TempId});
        const TemplateQuery list
            = read(u"select F_NAMECN, F_SQL from t_SQLlist"_s + kKey + u" order by F_Sequence"_s);
        // Cleared before filling so that loading again does not add the choices twice.
        m_sqlList.clear();
        for (int r = 0; r < list.rows.size(); ++r)
            m_sqlList << TemplateSqlChoice {text(list, r, u"F_NAMECN"_s), text(list, r, u"F_SQL"_s)};
    } catch (const DbError &e) {
        LastError = e.serverTextOrMessage();
        return false;
    }
    return true;
}

void TPrintTemplate::ReadHeader()
{
    const TemplateQuery &t = m_ctltemp;
    TempName = text(t, 0, u"F_NameCn"_s);
    MasterSql = text(t, 0, u"F_Sql"_s);
    DataSrc = integer(t, 0, u"F_DataSrc"_s);
    PaperWidth = integer(t, 0, u"F_Width"_s);
    PaperHeight = integer(t, 0, u"F_Height"_s);
    Orientation = integer(t, 0, u"F_Orientation"_s);
    Model = integer(t, 0, u"F_Model"_s);
    CellCols = integer(t, 0, u"F_ModelColCount"_s);
    CellRows = integer(t, 0, u"F_ModelRowCount"_s);
    MenuShow = integer(t, 0, u"F_MENUSHOW"_s);
    // Rounds the zoom to two decimals: 1.256 becomes 1.26. An empty field gives 0.
    Zoom = std::round(text(t, 0, u"F_Zoom"_s).toDouble() * 100) / 100;
    Pack = integer(t, 0, u"F_Pack"_s);
    Color = integer(t, 0, u"F_Color"_s);
    BorderColor = integer(t, 0, u"F_BorderColor"_s);
    ModelDirect = integer(t, 0, u"F_ModelDirect"_s);
}

bool TPrintTemplate::PrepareTemplate()
{
    // The header comes first because DataSrc and MasterSql steer the steps below.
    ReadHeader();
    SqlParams.clear();
    AlternativeSql.clear();
    // A template with another data source gets no parameters here, so no dialog appears and no
    // statement of its own is opened.
    if (DataSrc == 0) {
        for (int r = 0; r < m_params.rows.size(); ++r) {
            TSqlParamList p;
            p.Sequence = integer(m_params, r, u"F_Sequence"_s);
            p.ParamId = integer(m_params, r, u"F_ParamID"_s);
            p.Param.Name = text(m_params, r, u"F_ParamName"_s).trimmed();
            p.Param.ValueType = integer(m_params, r, u"F_ValueType"_s);
            p.Param.EditType = integer(m_params, r, u"F_EditType"_s);
            p.Param.ComboStr = text(m_params, r, u"F_ComboStr"_s);
            SqlParams << p;
        }
    }
    // One name that does not start with "XT" is enough to show the dialog. Without such a name it
    // is skipped, and the alternative statements are not offered either.
    bool ask = false;
    for (const TSqlParamList &p : std::as_const(SqlParams))
        ask = ask || !p.Param.Name.startsWith(u"XT"_s);
    // On cancel the item lists stay empty, because they are read further down.
    if (ask && !AskTemplateParams(TempName, SqlParams, TempId, m_sqlList, &AlternativeSql))
        return false;
    // Template variables are filled in after the dialog, which left them out. This must happen
    // before openStatement, which takes its values from SqlParams.
    for (TSqlParamList &p : SqlParams) {
        if (IsTemplateVarName(p.Param.Name)) {
            p.Param.Value = EvalTemplateVar(p.Param.Name);
            p.Param.DisplayText.clear();
        }
    }
    // A MasterQuery that is already open stays in use and the statement is not run again.
    if (DataSrc == 0 && !MasterSql.isEmpty() && !(MasterQuery && MasterQuery->isOpen()))
        MasterQuery = openStatement(MasterSql);
    ReadLabels();
    ReadLines();
    ReadEdits();
    ReadDates();
    // Grids need the finished parameters and the alternative statement, so they cannot be read
    // before the dialog.
    ReadGrids();
    return true;
}

QList<TemplateSqlParam> TPrintTemplate::statementParams() const
{
    QList<TemplateSqlParam> out;
    for (const TSqlParamList &p : SqlParams) {
        // Template variables are marked so that BindTemplateStatement can tell them from entered
        // parameters; their value is passed on unchanged.
        const bool inText = IsTemplateVarName(p.Param.Name);
        QVariant value = p.Param.Value;
        // Value type 1 is sent as a number when the text reads as one: "12.5" becomes 12.5, while
        // "abc" or an empty text goes on as it was. Other types are sent as text.
        if (!inText && p.Param.ValueType == 1) {
            bool ok = false;
            const double n = value.toString().trimmed().toDouble(&ok);
            if (ok)
                value = n;
        } else if (!inText) {
            value = value.toString();
        }
        out << TemplateSqlParam {p.Param.Name, value, inText};
    }
    return out;
}

std::shared_ptr<TemplateQuery> TPrintTemplate::openStatement(const QString &sql)
{
    const BoundStatement bound = BindTemplateStatement(sql, statementParams());
    try {
        return std::make_shared<TemplateQuery>(m_runner(bound.sql, bound.values));
    } catch (const DbError &) {
        // A failed statement is shown as stored, before binding, and yields null. Loading goes on
        // and still succeeds, so users of MasterQuery and GridQuery must expect null.
        presenter().messageBox(u"报表"_s, u"无效的SQL语句："_s + sql, Presenter::Icon::Warning);
        return nullptr;
    }
}

void TPrintTemplate::ReadLabels()
{
    for (int r = 0; r < m_labels.rows.size(); ++r) {
        TxxLabel l;
        readPlacedItem(m_labels, r, l);
        l.Caption = text(m_labels, r, u"F_Caption"_s);
        l.HAlign = integer(m_labels, r, u"F_HAlign"_s);
        l.VAlign = integer(m_labels, r, u"F_VAlign"_s);
        l.Disperse = flag(m_labels, r, u"F_Disperse"_s);
        l.MulLine = flag(m_labels, r, u"F_MulLine"_s);
        Labels << l;
    }
}

void TPrintTemplate::ReadLines()
{
    const TemplateQuery &q = m_lines;
    // Lines have a length and a direction in place of a box, and no font, so they do not go
    // through readPlacedItem.
    for (int r = 0; r < q.rows.size(); ++r) {
        TxxLine l;
        l.Name = text(q, r, u"F_NameEG"_s).trimmed() + u"Design"_s;
        l.Color = integer(q, r, u"F_Color"_s);
        l.Printed = flag(q, r, u"F_Print"_s);
        l.Left = integer(q, r, u"F_Left"_s);
        l.Top = integer(q, r, u"F_Top"_s);
        l.Length = integer(q, r, u"F_Length"_s);
        l.Direction = integer(q, r, u"F_Direction"_s);
        l.Thickness = integer(q, r, u"F_ThickNess"_s);
        l.Visible = flag(q, r, u"F_Visual"_s);
        Lines << l;
    }
}

void TPrintTemplate::ReadEdits()
{
    for (int r = 0; r < m_edits.rows.size(); ++r) {
        TxxEdit e;
        readPlacedItem(m_edits, r, e);
        // The sequence is kept with the box, unlike for labels and lines, where it just sets the
        // reading order.
        e.Sequence = integer(m_edits, r, u"F_Sequence"_s);
        e.HAlign = integer(m_edits, r, u"F_HAlign"_s);
        e.VAlign = integer(m_edits, r, u"F_VAlign"_s);
        e.Disperse = flag(m_edits, r, u"F_Disperse"_s);
        Edits << e;
    }
}

void TPrintTemplate::ReadDates()
{
    for (int r = 0; r < m_dates.rows.size(); ++r) {
        TxxDate d;
        readPlacedItem(m_dates, r, d);
        d.Sequence = integer(m_dates, r, u"F_Sequence"_s);
        Dates << d;
    }
}

// Gathers the columns of one grid from the rows of the whole template. It first collects the
// matching rows to size the list, then puts each column at the index given by its id, and last
// derives the totals flags and evens out the captions.
void TPrintTemplate::readGridColumns(TxxGrid &grid)
{
    const TemplateQuery &q = m_gridCols;
    QList<int> rows;
    for (int r = 0; r < q.rows.size(); ++r) {
        if (integer(q, r, u"F_Sequence"_s) == grid.Sequence)
            rows << r;
    }
    grid.Columns = QList<TxxGridCol>(rows.size());
    for (int r : rows) {
        // The id, not the row order, decides the place. With three rows of ids 0, 1 and 3, the
        // last is skipped and index 2 stays a default column, without Loaded being set here.
        const int id = integer(q, r, u"F_ColID"_s);
        if (id < 0 || id >= grid.Columns.size())
            continue; // the ids of a grid run 0 .. n-1; others have no place
        TxxGridCol &c = grid.Columns[id];
        c.Heads.clear();
        // "费用|药品" makes two levels, the top one first; an empty caption still makes one empty
        // level.
        for (const QString &level : text(q, r, u"F_ColCaption"_s).split(u'|'))
            c.Heads << TGridHead {level, false};
        c.Field = text(q, r, u"F_ColField"_s).trimmed();
        c.Align = integer(q, r, u"F_ColAlign"_s);
        c.Width = integer(q, r, u"F_ColWidth"_s);
        c.PageType = integer(q, r, u"F_ColPageType"_s);
        c.DataType = integer(q, r, u"F_ColDataType"_s);
        const QStringList names = text(q, r, u"F_ColDataName"_s).split(u'|');
        c.Totals[0] = TotalsCell {names.value(0), 0, 0};
        // The first name labels the page total, the second the grand total; a single name serves
        // both.
        c.Totals[1] = TotalsCell {names.size() > 1 ? names.value(1) : names.value(0), 0, 0};
        c.Visible = flag(q, r, u"F_ColVisual"_s);
        c.Printed = flag(q, r, u"F_ColPrint"_s);
        c.Fixed = flag(q, r, u"F_ColFixed"_s);
        c.Loaded = true;
    }
    // Page type 0 asks for page totals, 1 for a grand total, 2 for both. A column counts when it
    // has a label or a data type of 1 or 2, and one such column is enough for the whole grid.
    for (const TxxGridCol &c : std::as_const(grid.Columns)) {
        const bool counts = c.DataType == 1 || c.DataType == 2;
        if ((c.PageType == 0 || c.PageType == 2) && (!c.Totals[0].Text.isEmpty() || counts))
            grid.HasPageTotals = true;
        if ((c.PageType == 1 || c.PageType == 2) && (!c.Totals[1].Text.isEmpty() || counts))
            grid.HasGrandTotal = true;
    }
    // Sets aside one row of the grid for the page totals.
    grid.ReservedRows = grid.HasPageTotals ? 1 : 0;
    // Short captions repeat their lowest level, so that they merge downwards.
    const int levels = grid.levels();
    for (TxxGridCol &c : grid.Columns) {
        // With two levels in the grid, a column with just "姓名" becomes "姓名", "姓名"; one without
        // captions gets empty levels.
        const QString last = c.Heads.isEmpty() ? QString() : c.Heads.last().Caption;
        while (c.Heads.size() < levels)
            c.Heads << TGridHead {last, false};
    }
}

void TPrintTemplate::ReadGrids()
{
    const TemplateQuery &q = m_grids;
    for (int r = 0; r < q.rows.size(); ++r) {
        TxxGrid g;
        g.Sequence = integer(q, r, u"F_Sequence"_s);
        g.Name = text(q, r, u"F_NameEG"_s).trimmed();
        // A chosen alternative replaces the statement of each grid in the template, not of one in
        // particular.
        g.Sql = AlternativeSql.isEmpty() ? text(q, r, u"F_Sql"_s) : AlternativeSql;
        g.Pack = integer(q, r, u"F_Pack"_s);
        g.MasterField = text(q, r, u"F_MasterField"_s).trimmed();
        g.FixRows = integer(q, r, u"F_FixRows"_s);
        g.Rows = integer(q, r, u"F_Rows"_s);
        g.FixColor = integer(q, r, u"F_FixColor"_s);
        g.DetailColor = integer(q, r, u"F_DetailColor"_s);
        g.LineColor = integer(q, r, u"F_LineColor"_s);
        g.Visible = flag(q, r, u"F_Visual"_s);
        g.Left = integer(q, r, u"F_Left"_s);
        g.Top = integer(q, r, u"F_Top"_s);
        g.Width = integer(q, r, u"F_Width"_s);
        g.Height = integer(q, r, u"F_Height"_s);
        g.FixHeight = integer(q, r, u"F_FixHeight"_s);
        g.DetailHeight = integer(q, r, u"F_DetailHeight"_s);
        g.Font1 = fontOf(q, r, u"1"_s);
        g.Font2 = fontOf(q, r, u"2"_s);
        g.PrintHeader = flag(q, r, u"F_PrintHeader"_s);
        g.PrintDetail = flag(q, r, u"F_PrintDetail"_s);
        g.PrintColor = flag(q, r, u"F_PrintColor"_s);
        g.PrintVLine = flag(q, r, u"F_PrintVLine"_s);
        g.PrintHLine = flag(q, r, u"F_PrintHLine"_s);
        g.Interval = integer(q, r, u"F_Interval"_s);
        // The stored style number is turned into a width: 0 stays 0 and 1 becomes 3.
        g.BorderWidth = integer(q, r, u"F_BorderStyle"_s) * 3;
        g.BorderColor = integer(q, r, u"F_BorderColor"_s);
        g.FillAll = flag(q, r, u"F_FillAll"_s);
        // Needs g.Sequence from above, which selects the column rows belonging to this grid.
        readGridColumns(g);
        if (DataSrc == 0) {
            // The grid gets its own copies of the parameters, so they must already hold their
            // final values.
            for (const TSqlParamList &p : std::as_const(SqlParams))
                g.Params << p.Param;
            // One GridQuery serves the template: the first grid whose statement opens fills it,
            // and later grids do not run theirs while it is open. After a failure it is null, and
            // the next grid tries its own.
            if (!g.Sql.isEmpty() && !(GridQuery && GridQuery->isOpen()))
                GridQuery = openStatement(g.Sql);
        }
        Grids << g;
    }
}
