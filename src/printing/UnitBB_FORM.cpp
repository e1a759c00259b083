/*
 * Lets the user choose a stored report from a tree, fill in its parameters and preview the result.
 * Choosing a node reads the report's definition into m_def and builds an editor for each typed
 * parameter; the confirm button checks the editors, copies their contents into m_def.Params, runs
 * a database function or an SQL statement and passes the rows to a BandedReport. m_loaded tells
 * whether m_def belongs to the present choice, and nothing runs without it. The entries of
 * m_editors point into m_def.Params by index, so that list must keep its order while editors
 * exist.
 */
#include "printing/UnitBB_FORM.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/LookupSql.h"
#include "components/VXAdvDatePicker.h"
#include "components/VXAdvEdit.h"
#include "printing/BandedReport.h"
#include "printing/TemplateData.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntegratedReport;

namespace {

// Data roles on the tree items. Only type nodes carry kTypeRole; on a report node it is unset and
// reads as false, which is how the two kinds are told apart.
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kReportRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 2;

QString invalidSql(const QString &sql)
{
    return u"无效的SQL语句："_s + sql;
}

QString wrongValue()
{
    return u"请输入正确的值!"_s;
}

// Starts from the widget's own font, so its other attributes survive, and lists several families
// so that the first one installed is used.
QFont paramFont(const QWidget *w)
{
    QFont f = w->font();
    f.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    f.setPointSize(9);
    return f;
}

} // namespace

TFrmBB_FORM::TFrmBB_FORM(QWidget *parent) : TfrmQueryModel(parent)
{
    setObjectName(u"FrmBB_FORM"_s);
    setWindowTitle(u"集成报表"_s);
    setStartMaximized(true);
    resize(800, 560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    auto *body = new QHBoxLayout;
    Treereport = new QTreeWidget(this);
    Treereport->setObjectName(u"Treereport"_s);
    Treereport->setHeaderHidden(true);
    Treereport->setMinimumWidth(260);
    Treereport->setExpandsOnDoubleClick(true);
    body->addWidget(Treereport, 1);
    GroupBox1 = new QGroupBox(u"报表参数"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    body->addWidget(GroupBox1, 2);
    layout->addLayout(body, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedHeight(41);
    layout->addWidget(Panel1);
    BitBtn1 = new QPushButton(u"确定"_s, Panel1);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton(u"取消"_s, Panel1);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        // Leaves Enter to FormKeyDown, which moves through the editors; an auto-default button in
        // a dialog could be pressed by it instead.
        b->setAutoDefault(false);
        b->resize(90, 27);
    }
    // Panel1 has no layout, so its two buttons are moved by hand: once below, and from eventFilter
    // each time the panel changes size.
    Panel1->installEventFilter(this);
    placeButtons();

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmBB_FORM::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmBB_FORM::BitBtn2Click);
    connect(Treereport, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { ChooseNode(item); });
    // A type opened or closed by its arrow or a double click shows it in its icon.
    auto typeIcon = [this](QTreeWidgetItem *item) {
        // Report nodes are skipped, since the open and closed states belong to types.
        if (item->data(0, kTypeRole).toBool())
            setState(item, item->isExpanded() ? StateTypeOpen : StateTypeClosed);
    };
    connect(Treereport, &QTreeWidget::itemExpanded, this, typeIcon);
    connect(Treereport, &QTreeWidget::itemCollapsed, this, typeIcon);
}

TFrmBB_FORM::~TFrmBB_FORM() = default;

void TFrmBB_FORM::FormShow()
{
    BuildReportTree();
}

// Drops the report connection before the base class does its own closing work.
void TFrmBB_FORM::FormClose()
{
    DisconnectIntegratedReports();
    TfrmQueryModel::FormClose();
}

// Positions count from the right edge. At a width of 800 the 90 wide buttons stand at 570 and 680,
// which leaves 20 between them and 30 at the edge; at height 41 a 27 high button sits 7 from the
// top.
void TFrmBB_FORM::placeButtons()
{
    const int w = Panel1->width();
    const int y = (Panel1->height() - BitBtn1->height()) / 2;
    BitBtn1->move(w - 230, y);
    BitBtn2->move(w - 120, y);
}

// The state is stored on the item and also serves as the index into icons, so the order of that
// table must follow the state constants. Only the index is clamped to 0 to 3; the stored number is
// kept as passed.
void TFrmBB_FORM::setState(QTreeWidgetItem *item, int state)
{
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_DirClosedIcon,
                                                   QStyle::SP_DirOpenIcon,
                                                   QStyle::SP_DialogApplyButton};
    item->setData(0, kStateRole, state);
    item->setIcon(0, style()->standardIcon(icons[std::clamp(state, 0, 3)]));
}

// Gives -1 for no item, and 0 for an item whose state was never set.
int TFrmBB_FORM::stateOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kStateRole).toInt() : -1;
}

void TFrmBB_FORM::BuildReportTree()
{
    Treereport->clear();
    // clear() has deleted the items, so a pointer kept here would dangle and forgetChosen would
    // write to it.
    m_chosen = nullptr;
    m_loaded = false;
    BitBtn1->setEnabled(false);
    QTreeWidgetItem *type = nullptr;
    QString typeCode;
    for (const TreeRow &row : ReadReportTree(hisDb(), session().UserId)) {
        // A new type node starts whenever the code differs from the row before, so the rows must
        // come grouped by type: codes A, A, B give two nodes, but A, B, A would give three. The
        // test for no type yet covers a first row whose code is empty.
        if (!type || row.TypeCode != typeCode) {
            type = new QTreeWidgetItem(Treereport, {row.TypeName});
            type->setData(0, kTypeRole, true);
            setState(type, StateTypeClosed);
            typeCode = row.TypeCode;
        }
        auto *report = new QTreeWidgetItem(type, {row.ReportName});
        report->setData(0, kReportRole, row.ReportId);
        setState(report, StateReport);
    }
}

// Looks through both levels of the tree and returns the first node with this id, or null.
QTreeWidgetItem *TFrmBB_FORM::reportNode(int reportId) const
{
    for (int t = 0; t < Treereport->topLevelItemCount(); ++t) {
        QTreeWidgetItem *type = Treereport->topLevelItem(t);
        for (int r = 0; r < type->childCount(); ++r) {
            if (type->child(r)->data(0, kReportRole).toInt() == reportId)
                return type->child(r);
        }
    }
    return nullptr;
}

// Takes the mark off the chosen node and removes its editors. m_def keeps its old contents, which
// is why m_loaded must be cleared too. The confirm button is left to the caller.
void TFrmBB_FORM::forgetChosen()
{
    if (m_chosen)
        setState(m_chosen, StateReport);
    m_chosen = nullptr;
    m_loaded = false;
    ClearParamEditors();
}

// Every choice first forgets the previous one, even when the same node is chosen again, so typed
// values are lost. A type node only shows its state; Enter also opens or closes it, whereas a
// single click leaves that to the tree. A report node is loaded.
void TFrmBB_FORM::ChooseNode(QTreeWidgetItem *item, bool byEnter)
{
    if (!item)
        return;
    forgetChosen();
    if (item->data(0, kTypeRole).toBool()) {
        if (byEnter)
            item->setExpanded(!item->isExpanded());
        setState(item, item->isExpanded() ? StateTypeOpen : StateTypeClosed);
        BitBtn1->setEnabled(false);
        return;
    }
    // LoadReport switches the button off again if the definition no longer exists. After a
    // database error m_loaded is still false, so pressing it does nothing.
    BitBtn1->setEnabled(true);
    try {
        if (!LoadReport(item->data(0, kReportRole).toInt()))
            return;
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    // Set only after a successful load, so a report that failed never carries the chosen mark.
    m_chosen = item;
    setState(item, StateChosen);
}

// The widgets are children of GroupBox1, and deleting one removes it from its parent, so it is not
// freed twice. The lists must be emptied along with them, because paramEditor and focusNextEditor
// follow their pointers.
void TFrmBB_FORM::ClearParamEditors()
{
    for (const Editor &e : std::as_const(m_editors))
        delete e.widget;
    qDeleteAll(m_labels);
    m_editors.clear();
    m_labels.clear();
}

// Creates the editor for a parameter's EditType: 3 a date, 4 a list, 5 a lookup, and anything else
// a plain text field. GroupBox1 becomes the parent; LoadReport names, places and shows the result.
QWidget *TFrmBB_FORM::buildEditor(const TSqlParam &p)
{
    switch (p.EditType) {
    case 3: {
        auto *d = new TVXAdvDatePicker(GroupBox1);
        // Starts at the server's date rather than that of the workstation.
        d->setDate(ServerClock::now().date());
        return d;
    }
    case 4: {
        auto *c = new TExpandComboBox(GroupBox1);
        QStringList values;
        try {
            const Rows choices = RunReportStatement(hisDb(), BoundStatement {p.ComboSql, {}});
            for (const QVariantList &row : choices.data.rows) {
                // Column 0 is the value for the report and column 1 the text shown. Both are added
                // in the same pass, so the index of an entry finds its value: a row of 01 and Ward
                // shows Ward and yields 01.
                values << templateValueText(row.value(0)).trimmed();
                c->addItem(templateValueText(row.value(1)).trimmed());
            }
        } catch (const DbError &e) {
            ShowErrorDialog(u"sql语句出错"_s, p.ComboSql, e.serverTextOrMessage());
        }
        c->setValues(values);
        // Nothing is chosen in advance. ValidateParams refuses index -1, so the user has to pick;
        // after a failed statement the list is empty and is refused the same way.
        c->setCurrentIndex(-1);
        return c;
    }
    case 5: {
        auto *e = new TInputEditBDE(GroupBox1);
        SetupLookupEdit(e, p.ComboSql);
        return e;
    }
    default:
        return new TVXAdvEdit(GroupBox1);
    }
}

// Expects the old editors to be gone already, as ChooseNode sees to with forgetChosen. m_def is
// replaced only when the definition was found; false means it was not.
bool TFrmBB_FORM::LoadReport(int reportId)
{
    std::optional<Definition> def = ReadDefinition(hisDb(), reportId);
    if (!def) {
        ShowWarning(u"自定义报表不存在!"_s);
        BitBtn1->setEnabled(false);
        return false;
    }
    m_def = *def;
    m_loaded = true;
    GroupBox1->setTitle(m_def.Name);
    int top = 30;
    for (int i = 0; i < m_def.Params.size(); ++i) {
        const TSqlParam &p = m_def.Params[i];
        // Untyped parameters get no editor but keep their index. With typed, untyped, typed the
        // two editors hold the indexes 0 and 2.
        if (!p.typed())
            continue;
        auto *label = new QLabel(LabelText(p.Label), GroupBox1);
        label->setTextFormat(Qt::PlainText); // the stored report's words, shown as they are
        label->setFont(paramFont(label));
        label->setGeometry(50, top, 75, 15);
        // A child added to a parent that is already visible stays hidden until it is shown.
        label->show();
        QWidget *editor = buildEditor(p);
        editor->setObjectName(p.EditorName);
        editor->setProperty("tag", p.Sequence);
        editor->setFont(paramFont(editor));
        editor->setGeometry(125, top - 5, 161, 23);
        editor->show();
        label->setBuddy(editor);
        m_labels << label;
        m_editors << Editor {i, editor};
        top += 30;
    }
    // Rows are 30 apart, starting at 30. Two editors leave top at 90, so the box is at least 100
    // high.
    GroupBox1->setMinimumHeight(top + 10);
    // The focus moves only if the very first parameter is typed; otherwise it stays where it was.
    if (!m_def.Params.isEmpty() && m_def.Params.first().typed() && !m_editors.isEmpty())
        m_editors.first().widget->setFocus();
    return true;
}

// Splits the stored statement into table and filter, runs its probe to learn the field names and
// configures the edit from them. The first four columns count by position: name, code, pinyin,
// wubi. On failure a message is shown and the edit is left without its query options.
bool TFrmBB_FORM::SetupLookupEdit(TInputEditBDE *edit, const QString &sql)
{
    const LookupSplit split = SplitLookupSql(sql);
    // Table and filter come from the stored text and go on into the edit's own searches, so a part
    // that fails these checks stops here, before the probe is run.
    bool ok = split.ok && isPlainTableList(split.table) && isSafeCondition(split.filter);
    Rows shape;
    if (ok) {
        try {
            shape = RunReportStatement(hisDb(), BoundStatement {split.probe, {}});
            // Its searches read what the statement names: as the report role too.
            edit->setLookupSession(&frmDB->reportDb());
        } catch (const DbError &) {
            ok = false;
        }
    }
    if (!ok) {
        presenter().messageBox(u"辅助框编辑"_s, invalidSql(sql), Presenter::Icon::Warning);
        return false;
    }
    edit->setDataBaseName(u"HIS_DB"_s);
    TQueryOption &option = edit->QueryOption();
    option.TableName = split.table;
    option.FilterStr = split.filter;
    const QStringList captions {u"名称"_s, u"编码"_s, u"拼音"_s, u"五笔"_s};
    const QStringList &fields = shape.data.fields;
    // A fifth or later column has no caption in the list and is headed by its field name.
    for (int i = 0; i < fields.size(); ++i)
        option.addField(fields[i], captions.value(i, fields[i]), 50, true);
    option.InputFieldMC = fields.value(0);
    option.InputFieldBM = fields.value(1);
    // value() gives an empty string for a column the statement lacks, so fewer than four fields
    // raise no index error.
    option.InputFieldPYM = fields.value(2);
    option.InputFieldWBM = fields.value(3);
    return true;
}

// Finds the editor by the parameter's name, ignoring case; null for a parameter that has none.
QWidget *TFrmBB_FORM::paramEditor(const QString &name) const
{
    for (const Editor &e : m_editors) {
        if (m_def.Params[e.param].Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.widget;
    }
    return nullptr;
}

// The sender may be a child inside a composite editor, so it is matched by containment. The
// pointer returned leads into m_editors and ends with ClearParamEditors.
const TFrmBB_FORM::Editor *TFrmBB_FORM::editorOf(const QObject *sender) const
{
    for (const Editor &e : m_editors) {
        if (KeyFromWithin(const_cast<QObject *>(sender), e.widget))
            return &e;
    }
    return nullptr;
}

// Returns the value for the query and the text for display. A date of 5 March 2024 gives 20240305
// and 2024.03.05; a lookup gives the code of its picked row as value and the name as display.
// Without an editor both are empty.
TFrmBB_FORM::Tresult TFrmBB_FORM::ReadParamEditor(const TSqlParam &param) const
{
    QWidget *w = paramEditor(param.Name);
    if (auto *d = qobject_cast<TVXAdvDatePicker *>(w)) {
        const QDate date = d->date();
        return {date.toString(u"yyyyMMdd"_s), date.toString(u"yyyy.MM.dd"_s)};
    }
    if (auto *c = qobject_cast<TExpandComboBox *>(w))
        return {c->currentValue(), c->currentIndex() < 0 ? QString() : c->currentText()};
    if (auto *l = qobject_cast<TInputEditBDE *>(w))
        return {l->ResultList().value(1), l->ResultList().value(0)};
    // The plain line edit is tried last, so that an editor class derived from it is met by its own
    // branch first.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return {e->text(), e->text()};
    return {};
}

// Stops at the first bad editor, warns and puts the focus there. With the focus on the cancel
// button it passes unchecked. Dates are skipped, since the picker starts with one.
bool TFrmBB_FORM::ValidateParams()
{
    if (BitBtn2->hasFocus())
        return true;
    for (const Editor &e : std::as_const(m_editors)) {
        const TSqlParam &p = m_def.Params[e.param];
        if (qobject_cast<TVXAdvDatePicker *>(e.widget))
            continue;
        bool bad = false;
        if (auto *c = qobject_cast<TExpandComboBox *>(e.widget))
            bad = c->currentIndex() < 0 || c->currentText().isEmpty();
        else if (auto *l = qobject_cast<TInputEditBDE *>(e.widget))
            bad = l->ResultList().size() < 4;
        else if (auto *t = qobject_cast<QLineEdit *>(e.widget))
            bad = t->text().trimmed().isEmpty();
        // A number the database could not read stops the run here, not there.
        if (!bad && p.ValueType == 2)
            bad = !IsNumberText(ReadParamEditor(p).Value);
        if (bad) {
            ShowWarning(wrongValue());
            e.widget->setFocus();
            return false;
        }
    }
    return true;
}

// Runs the report's preparing function and stores its output in the last parameter whose Source is
// 2, so with sources 1, 2, 2 the third one gets it. It must come after the parameters are filled,
// which would overwrite the output, and before they are bound. A database error is shown here and
// not passed on.
void TFrmBB_FORM::PrepareYclProc()
{
    try {
        const QString function = HospitalFunctionName(hisDb(), m_def.PreProc);
        const QList<PreprocessArg> args = ReadPreprocessArgs(hisDb(), m_def.Id);
        ConnectIntegratedReports();
        SqlSession *ado = IntegratedReportConnection();
        if (!ado)
            throw DbError(u"ADO连接不成功"_s);
        const QString output = RunPreprocess(*ado, function, args, m_def.Params);
        for (qsizetype i = m_def.Params.size() - 1; i >= 0; --i) {
            if (m_def.Params[i].Source == u"2"_s) {
                m_def.Params[i].Value = output;
                break;
            }
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"预处理过程执行失败"_s, e);
    }
}

void TFrmBB_FORM::BitBtn1Click()
{
    if (!m_loaded || !ValidateParams())
        return;
    // The connection of the run lasts until its preview closes.
    struct Disconnect
    {
        // The destructor runs on every way out, early returns included, and so also closes the
        // connection PrepareYclProc opened.
        ~Disconnect() { DisconnectIntegratedReports(); }
    } closeAfterRun;
    try {
        const bool functionMode = m_def.SqlKind == 1;
        const QString sql = functionMode ? QString() : ReadReportSql(hisDb(), m_def.Id);
        // Works on m_def.Params itself, since the calls below read it. Each run sets every value
        // anew, so nothing is left over from the run before.
        for (TSqlParam &p : m_def.Params) {
            if (p.typed()) {
                const Tresult r = ReadParamEditor(p);
                p.Value = r.Value;
                p.DisplayText = r.Display;
            } else {
                // For a parameter with Source 1, ComboSql holds the key of a system value instead
                // of a statement. The rest start empty.
                p.Value = p.Source == u"1"_s ? SystemValue(p.ComboSql) : QString();
                p.DisplayText.clear();
            }
        }
        Rows rows;
        if (functionMode) {
            ConnectIntegratedReports();
            if (!ReportAdoConnected()) {
                ShowWarning(u"ADO连接不成功"_s);
                return;
            }
            // Begins as the bare function name, so the error dialog has something to show even if
            // the lookup of the full name fails; RunReportFunction can then replace it through the
            // pointer.
            QString call = m_def.FunctionName;
            try {
                const QString function = HospitalFunctionName(hisDb(), m_def.FunctionName);
                rows = RunReportFunction(*IntegratedReportConnection(), function, m_def.Params, &call);
                SetReportCallText(call);
            } catch (const DbError &e) {
                SetReportCallText(call);
                ShowErrorDialog(u"sql语句出错"_s, call, e.fullText());
                return;
            }
        } else {
            if (!m_def.PreProc.isEmpty())
                PrepareYclProc();
            SetReportCallText(sql);
            try {
                rows = RunReportStatement(hisDb(), BindReportStatement(sql, m_def.Params));
            } catch (const DbError &e) {
                ShowErrorDialog(u"sql语句出错"_s, sql, e.serverTextOrMessage());
                return;
            }
        }
        BandedReport report;
        FillReport(report, m_def, rows, ParameterRow(m_def.Params, !functionMode));
        report.preview(this);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TFrmBB_FORM::BitBtn2Click()
{
    close();
}

// Moves to the editor after this one, and from the last to the confirm button, so Enter alone
// leads through the whole form.
void TFrmBB_FORM::focusNextEditor(const Editor &from)
{
    for (qsizetype i = 0; i < m_editors.size(); ++i) {
        if (m_editors[i].widget == from.widget) {
            if (i + 1 < m_editors.size())
                m_editors[i + 1].widget->setFocus(Qt::TabFocusReason);
            else
                BitBtn1->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Runs after the base class, which may change the key. A key dealt with here is set to 0 for the
// caller.
void TFrmBB_FORM::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmQueryModel::FormKeyDown(sender, key, shift);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (KeyFromWithin(sender, Treereport)) {
        if (enter) {
            ChooseNode(Treereport->currentItem(), true);
            key = 0;
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The arrows move to another node without choosing it, so the old choice and its
            // editors go and confirming waits for Enter or a click. The key is not cleared,
            // because the tree still has to move.
            forgetChosen();
            BitBtn1->setEnabled(false);
        }
        return;
    }
    if (!enter)
        return;
    if (sender == BitBtn1 || sender == BitBtn2) {
        static_cast<QPushButton *>(sender)->click();
        key = 0;
        return;
    }
    if (const Editor *e = editorOf(sender)) {
        // Enter in an open pop-up of a lookup picks there.
        if (auto *lookup = qobject_cast<TInputEditBDE *>(e->widget); lookup && lookup->popupBusy())
            return;
        focusNextEditor(*e);
        key = 0;
    }
}

// Keeps the buttons placed and warns about an unfinished lookup, then always passes the event on
// to the base class.
bool TFrmBB_FORM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeButtons();
    if (event->type() == QEvent::FocusOut) {
        // A lookup left with a text but no row picked from its list.
        for (const Editor &e : std::as_const(m_editors)) {
            auto *lookup = qobject_cast<TInputEditBDE *>(e.widget);
            if (lookup != watched || !lookup->focusLeaves(event))
                continue;
            QWidget *next = QApplication::focusWidget();
            // Cancelling, returning to the tree or going to another window gives the entry up, so
            // no warning is due.
            const bool away = next == BitBtn2 || KeyFromWithin(next, Treereport)
                || (next && !isAncestorOf(next));
            if (!away && lookup->ResultList().size() < 4 && !lookup->text().trimmed().isEmpty()) {
                ShowWarning(wrongValue());
                // Postponed until the current focus change is over, which would otherwise undo it.
                // With the lookup as context the call is dropped if the editor is deleted first.
                QTimer::singleShot(0, lookup, [lookup] { lookup->setFocus(); });
            }
        }
    }
    return TfrmQueryModel::eventFilter(watched, event);
}
