/*
 * Turns the parameters of a print template into a dialog and reads the answers back.
 * AskTemplateParams drives it: BuildParamEditors creates the widgets and records them in m_editors
 * with their kind, fillOtherSqls fills the list of alternative statements, and after OK
 * ReadParamValues and alternativeSql collect the results. The recorded kind ties building and
 * reading together, since it decides which class a widget is cast to. Choice statements run read
 * only, and one that fails is reported while the dialog is still built.
 */
#include "printing/TFrm_Tpl_ParamValue.h"

#include "common/db/DbError.h"
#include "common/session/Parameters.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/FormKey.h"
#include "components/InputEditBDE.h"
#include "components/VXAdvComboBox.h"
#include "components/VXAdvDatePicker.h"
#include "components/VXAdvEdit.h"
#include "printing/TPrintTemplate.h"
#include "printing/TemplateData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEditorWidth = 140;
constexpr int kEditorHeight = 21;

QString comboError(const QString &sql)
{
    return u"无效的SQL语句："_s + sql;
}

// The statements of a list or lookup parameter are the template's own: they run read
// only, apart from the caller's session.
TemplateQuery runChoices(const QString &sql)
{
    // The empty list binds no values, so a choice statement cannot depend on what the other
    // editors hold. A DbError passes through to the caller, which reports it.
    ReadOnlyRunner runner(hisDb());
    return runner.run(sql, {});
}

void setAqua(QWidget *w)
{
    // The selectors go by Qt class, subclasses included, so one sheet serves text, date and time
    // editors; the colour shows just while the editor has the focus.
    w->setStyleSheet(u"QLineEdit:focus, QDateEdit:focus, QTimeEdit:focus { background: aqua; }"_s);
}

} // namespace

QString chineseDateText(const QDate &date)
{
    // An invalid date formats to empty parts, which leaves "年月日" without digits.
    return date.toString(u"yyyy"_s) + u"年"_s + date.toString(u"MM"_s) + u"月"_s
        + date.toString(u"dd"_s) + u"日"_s;
}

QDate templateParamDefaultDate(const QString &sysCode, int templateNo, const QString &parameter,
                               const QDate &today)
{
    // The commas on both sides make this a whole-entry match: with code "AB" and template 1,
    // ",AB1," is found in ",AB1,AB7," but not in ",AB12,".
    const QString mine = u","_s + sysCode + QString::number(templateNo) + u","_s;
    return QString(u","_s + parameter + u","_s).contains(mine) ? today.addDays(-1) : today;
}

TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"Frm_Tpl_ParamValue"_s);
    setWindowTitle(u"自定义参数"_s);
    auto *layout = new QVBoxLayout(this);
    PnlCtrl = new QWidget(this);
    PnlCtrl->setObjectName(u"PnlCtrl"_s);
    PnlCtrl->setMinimumSize(520, 220);
    layout->addWidget(PnlCtrl, 1);
    auto *bar = new QHBoxLayout;
    EcmbOtherSQLs = new TExpandComboBox(this);
    EcmbOtherSQLs->setObjectName(u"EcmbOtherSQLs"_s);
    EcmbOtherSQLs->setMinimumWidth(200);
    EcmbOtherSQLs->hide();
    bar->addWidget(EcmbOtherSQLs);
    bar->addStretch(1);
    BtnOK = new QPushButton(u"确定(&O)"_s, this);
    BtnOK->setObjectName(u"BtnOK"_s);
    BtnCancel = new QPushButton(u"取消(&C)"_s, this);
    BtnCancel->setObjectName(u"BtnCancel"_s);
    // Push buttons in a dialog are auto-default, so Enter in an editor could press one of them and
    // end the dialog before the other parameters are filled.
    BtnOK->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancel);
    layout->addLayout(bar);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_formKey = new TFormKey(this);
    m_formKey->Active = true;
    m_formKey->Options = moEnter;
}

TFrm_Tpl_ParamValue::~TFrm_Tpl_ParamValue() = default;

// Walks the parameters once, with left and top as the running position of the next editor. The
// switch creates the widget and its label, then the common tail names it, records it and moves the
// position down or to the next column. Call it once per dialog, because it appends to m_editors
// and does not remove earlier widgets.
void TFrm_Tpl_ParamValue::BuildParamEditors(const QList<TSqlParamList> &params, int templateNo)
{
    const QDate today = ServerClock::now().date();
    const QDate dateDefault = templateParamDefaultDate(
        session().SysCode, templateNo, GetCS(u"XT_ZDYBBMRRQWQYTDDBBID"_s, u"-1"_s), today);
    // The height at which columns wrap is fixed before the loop; at the minimum of 220 a column
    // takes five single-line editors, at 15, 51, 87, 123 and 159.
    const int panelHeight = std::max(PnlCtrl->minimumHeight(), PnlCtrl->height());
    int left = 100;
    int top = 15;
    auto label = [this](const QString &text, int x, int y, int width = 90) {
        auto *l = new QLabel(text, PnlCtrl);
        l->setTextFormat(Qt::PlainText); // the stored template's words, shown as they are
        QFont f = l->font();
        f.setPointSize(9);
        l->setFont(f);
        l->setGeometry(x, y, width, kEditorHeight);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    int bottom = 0;
    for (const TSqlParamList &entry : params) {
        const TSqlParam &p = entry.Param;
        // Template variables get no editor; PrepareTemplate computes their values after the dialog
        // has closed.
        if (TPrintTemplate::IsTemplateVarName(p.Name))
            continue;
        Editor editor;
        editor.name = p.Name;
        // An edit type outside 0 to 6 becomes 0, a plain text box, so that ReadParamValues takes
        // the matching branch later: 9 is built and read as text.
        editor.kind = p.EditType >= 0 && p.EditType <= 6 ? p.EditType : 0;
        // advance is how far this editor moves the position down, its height of 21 plus a gap of
        // 15. needed is the room that must be left below for the next one; 57 is enough even for a
        // date and time pair.
        int advance = 36;
        int needed = 57;
        switch (editor.kind) {
        case 1: {
            auto *e = new TVXAdvEdit(PnlCtrl);
            e->EditType = etFloat;
            e->Precision = 4;
            e->ZeroToEmpty = false;
            e->setGeometry(left, top, kEditorWidth, kEditorHeight);
            setAqua(e);
            editor.widget = e;
            label(p.Name, left - 95, top);
            break;
        }
        case 2:
        case 3: {
            auto *c = new TVXAdvComboBox(PnlCtrl);
            c->setGeometry(left, top, kEditorWidth, kEditorHeight);
            QStringList ids;
            QStringList texts;
            // Kind 2 takes the first column of the statement as id and the second as text. A
            // missing second column gives an empty text, and a failed statement leaves the list
            // empty after the warning.
            if (editor.kind == 2) {
                try {
                    const TemplateQuery rows = runChoices(p.ComboStr);
                    for (const QVariantList &row : rows.rows) {
                        ids << templateValueText(row.value(0));
                        texts << templateValueText(row.value(1));
                    }
                } catch (const DbError &) {
                    presenter().messageBox(u"下拉框编辑"_s, comboError(p.ComboStr),
                                           Presenter::Icon::Warning);
                }
            } else {
                // Kind 3 holds ids and texts in one string, parted at the first "||": "1|2||男|女"
                // gives ids 1, 2 and texts 男, 女. An empty id inside the first half would therefore
                // move the split. Without "||" the list stays empty.
                const qsizetype split = p.ComboStr.indexOf(u"||"_s);
                if (split >= 0) {
                    ids = p.ComboStr.left(split).split(u'|');
                    texts = p.ComboStr.mid(split + 2).split(u'|');
                }
            }
            // Ids and texts belong together by position, so both lists must keep the same order.
            c->addItems(texts);
            c->setItemsId(ids);
            c->setMaxVisibleItems(std::max(1, int(texts.size())));
            // The first choice is preselected; an empty list has index -1, which ReadParamValues
            // turns into an empty value.
            c->setCurrentIndex(texts.isEmpty() ? -1 : 0);
            editor.widget = c;
            label(p.Name, left - 95, top);
            break;
        }
        case 4: {
            auto *d = new TVXAdvDatePicker(PnlCtrl);
            d->setDate(dateDefault);
            d->setGeometry(left, top, kEditorWidth, kEditorHeight);
            setAqua(d);
            editor.widget = d;
            label(p.Name, left - 95, top);
            break;
        }
        case 5: {
            auto *panel = new QWidget(PnlCtrl);
            // The panel starts 98 to the left because its date box sits at 98 inside it: with left
            // at 100 the panel is at 2 and the date box at 100 again, in line with the editors of
            // the other kinds.
            panel->setGeometry(left - 98, top, 240, 57);
            auto *d = new TVXAdvDatePicker(panel);
            d->setDate(dateDefault);
            d->setGeometry(98, 0, kEditorWidth, kEditorHeight);
            auto *t = new QTimeEdit(panel);
            t->setDisplayFormat(u"HH:mm:ss"_s);
            t->setTime(QTime(0, 0));
            t->setGeometry(98, 21, kEditorWidth, kEditorHeight);
            setAqua(d);
            setAqua(t);
            auto *l = new QLabel(p.Name, panel);
            l->setTextFormat(Qt::PlainText);
            l->setGeometry(0, 0, 93, kEditorHeight);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The date picker stands for the pair: it carries the object name and is what editorOf
            // returns, while the time box is reached through second.
            editor.widget = d;
            editor.second = t;
            // The panel is 57 high, so with the gap of 15 the next editor starts 72 lower.
            advance = 72;
            needed = 21;
            break;
        }
        case 6: {
            auto *e = new TInputEditBDE(PnlCtrl);
            e->setDataBaseName(u"HIS_DB"_s);
            e->setGeometry(left, top, kEditorWidth, kEditorHeight);
            label(p.Name, left - 48, top + 3, 40);
            try {
                // The statement is run for its field names; its rows are not used here. Running it
                // also brings out a faulty statement now, not at the first search.
                const TemplateQuery shape = runChoices(p.ComboStr);
                // Its searches read what the statement names: as the report role too.
                e->setLookupSession(&frmDB->reportDb());
                const QString lower = p.ComboStr;
                const qsizetype from = lower.indexOf(u"from"_s);
                QString table = from < 0 ? QString() : lower.mid(from + 4).trimmed();
                table = table.section(u' ', 0, 0).trimmed();
                TQueryOption &option = e->QueryOption();
                option.TableName = table;
                // Captions and search fields go by column position, not by name, so the statement
                // must select name, code, pinyin code and wubi code in this order. Columns after
                // the fourth show their own field name.
                const QStringList captions {u"名称"_s, u"编码"_s, u"拼音码"_s, u"五笔码"_s};
                for (int i = 0; i < shape.fields.size(); ++i)
                    option.addField(shape.fields[i], captions.value(i, shape.fields[i]),
                                    i == 0 ? 180 : 80, i != 4);
                option.InputFieldMC = shape.fields.value(0);
                option.InputFieldBM = shape.fields.value(1);
                option.InputFieldPYM = shape.fields.value(2);
                option.InputFieldWBM = shape.fields.value(3);
                e->setInputFieldIndex(svPYM);
                e->setUserOptionsOnEnter(false);
            } catch (const DbError &) {
                presenter().messageBox(u"下拉框编辑"_s, comboError(p.ComboStr),
                                       Presenter::Icon::Warning);
            }
            // Recorded after a failed statement too, so the parameter still has an editor and is
            // read back.
            editor.widget = e;
            break;
        }
        default: {
            auto *e = new TVXAdvEdit(PnlCtrl);
            e->setGeometry(left, top, kEditorWidth, kEditorHeight);
            setAqua(e);
            editor.widget = e;
            label(p.Name, left - 95, top);
            break;
        }
        }
        editor.widget->setObjectName(u"Edt_"_s + p.Name);
        m_editors << editor;
        // bottom keeps the lowest point of the columns so far, because top goes back to 15 at each
        // wrap.
        bottom = std::max(bottom, top + advance);
        top += advance;
        // Starts a new column 240 to the right when the next editor would not fit. With a height
        // of 220, after the fifth single-line editor top is 195, and 195 + 57 exceeds 220.
        if (top + needed > panelHeight) {
            top = 15;
            left += 240;
        }
    }
    // Widens the panel to hold the last column and heightens it when a column ran past the wrap
    // height. Three date and time pairs start at 15, 87 and 159, so bottom is 231 and a panel of
    // 220 grows to 241.
    PnlCtrl->setMinimumSize(std::max(520, left + 200), std::max(panelHeight, bottom + 10));
}

void TFrm_Tpl_ParamValue::fillOtherSqls(const QList<TemplateSqlChoice> &choices)
{
    EcmbOtherSQLs->clear();
    QStringList values;
    if (!choices.isEmpty()) {
        // The blank first entry means that the template keeps its own statements; names and values
        // must stay parallel, so both lists get it.
        EcmbOtherSQLs->addItem(QString());
        values << QString();
        for (const TemplateSqlChoice &c : choices) {
            EcmbOtherSQLs->addItem(c.name);
            values << c.sql;
        }
    }
    EcmbOtherSQLs->setValues(values);
    EcmbOtherSQLs->setVisible(!choices.isEmpty());
}

QString TFrm_Tpl_ParamValue::alternativeSql() const
{
    // This is read after the modal run, when the dialog is hidden and isVisible() would be false
    // for its children. isVisibleTo asks just whether the list itself was hidden, which
    // fillOtherSqls does when there are no choices.
    if (!EcmbOtherSQLs->isVisibleTo(const_cast<TFrm_Tpl_ParamValue *>(this))
        || EcmbOtherSQLs->currentIndex() <= 0)
        return {};
    return EcmbOtherSQLs->currentValue();
}

QWidget *TFrm_Tpl_ParamValue::editorOf(const QString &name) const
{
    // With equal names the first editor built is returned.
    for (const Editor &e : m_editors) {
        if (e.name == name)
            return e.widget;
    }
    return nullptr;
}

void TFrm_Tpl_ParamValue::ReadParamValues(QList<TSqlParamList> &params) const
{
    for (TSqlParamList &entry : params) {
        TSqlParam &p = entry.Param;
        // Editors are matched by name, not by position, because template variables were skipped
        // when building. A parameter without an editor keeps the value it has.
        const Editor *editor = nullptr;
        for (const Editor &e : m_editors) {
            if (e.name == p.Name)
                editor = &e;
        }
        if (!editor)
            continue;
        switch (editor->kind) {
        case 2:
        case 3: {
            // The casts in this switch rely on BuildParamEditors creating exactly this class for
            // the kind; change both places together.
            auto *c = static_cast<TVXAdvComboBox *>(editor->widget);
            p.DisplayText = c->currentIndex() < 0 ? QString() : c->currentText();
            p.Value = c->currentIndex() < 0 ? QString() : c->currentId();
            break;
        }
        case 4: {
            const QDate d = static_cast<TVXAdvDatePicker *>(editor->widget)->date();
            p.DisplayText = chineseDateText(d);
            // The text shows the date in words, the value is compact: 5 January 2024 is
            // "2024年01月05日" and "20240105".
            p.Value = d.toString(u"yyyyMMdd"_s);
            break;
        }
        case 5: {
            const QDate d = static_cast<TVXAdvDatePicker *>(editor->widget)->date();
            const QString time = static_cast<QTimeEdit *>(editor->second)->time().toString(u"HH:mm:ss"_s);
            p.DisplayText = chineseDateText(d) + u' ' + time;
            // Date and time follow each other without a space in the value, as in
            // "2024010508:30:00", while the display text has one.
            p.Value = QString(d.toString(u"yyyyMMdd"_s) + time);
            break;
        }
        case 6: {
            // The picked entry gives its first item as text and its second as value; without a
            // second item the value is "0", not empty.
            const QStringList picked = static_cast<TInputEditBDE *>(editor->widget)->ResultList();
            p.DisplayText = picked.value(0);
            p.Value = picked.size() > 1 ? picked.value(1) : u"0"_s;
            break;
        }
        default:
            p.DisplayText = static_cast<TVXAdvEdit *>(editor->widget)->text();
            p.Value = p.DisplayText;
            break;
        }
    }
}

bool AskTemplateParams(const QString &templateName, QList<TSqlParamList> &params, int templateNo,
                       const QList<TemplateSqlChoice> &sqlList, QString *alternativeSql)
{
    // The dialog lives for this call, so the answers must be copied out before it returns. On
    // cancel neither params nor *alternativeSql is touched.
    TFrm_Tpl_ParamValue dialog;
    dialog.setWindowTitle(templateName + u"_参数"_s);
    dialog.BuildParamEditors(params, templateNo);
    dialog.fillOtherSqls(sqlList);
    if (presenter().execModal(&dialog) != QDialog::Accepted)
        return false;
    dialog.ReadParamValues(params);
    *alternativeSql = dialog.alternativeSql();
    return true;
}
