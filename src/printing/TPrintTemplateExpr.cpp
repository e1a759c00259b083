/*
 * Works out the texts a template prints from the expressions stored with its labels, field boxes
 * and grid columns. LabelText, EditText and CellText first try EvalTemplateVar; an empty result
 * sends them on to the current row of MasterQuery or GridQuery. For boxes and cells EvalFieldExpr
 * then splits the expression at one operator and computes or joins the items. The results depend
 * on state filled beforehand: the queries and their row position, SqlParams, PrintValues and
 * CurrentPage. Evaluating is not free of effects, as XT_PAGE advances PageCounter and XT_TOTALPAGE
 * runs a statement.
 */
#include "printing/TPrintTemplate.h"

#include "common/db/DbError.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"

#include <cfenv>
#include <cmath>

using namespace Qt::StringLiterals;

// The template's expressions: template variables, arithmetic and joins of fields, and
// the texts of labels, field boxes and grid cells.

namespace {

QString dayText(const QDate &d)
{
    return d.toString(u"yyyy"_s) + u"年"_s + d.toString(u"MM"_s) + u"月"_s + d.toString(u"dd"_s)
        + u"日"_s;
}

} // namespace

// The 15 digits hide binary noise, so 0.1 + 0.2 prints as 0.3. From 1e+15 on, the 'g' format
// switches to exponent notation.
QString templateNumberText(double value)
{
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (value == 0)
        return u"0"_s;
    return QString::number(value, 'g', 15);
}

double roundHalfEven2(double x)
{
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x * 100) / 100;
    // The rounding mode belongs to the whole thread, so the caller's mode has to come back.
    std::fesetround(mode);
    return r;
}

// Only one operator splits an expression, and the items are not split again: "A+B*C" gives "A" and
// "B*C", and the arithmetic then looks up "B*C" as a single field name. The list order decides,
// not the position in the text.
QString splitTemplateExpression(const QString &expression, QStringList *items)
{
    // Operators in quotes belong to the text ("A||'-'||B" joins with a dash).
    auto outsideQuotes = [&expression](const QString &op) {
        QList<qsizetype> at;
        bool quoted = false;
        for (qsizetype i = 0; i < expression.size(); ++i) {
            if (expression[i] == u'\'')
                quoted = !quoted;
            else if (!quoted && QStringView(expression).mid(i, op.size()) == op) {
                at << i;
                // Steps over the rest of the operator so that "||" is not matched again at its
                // second character.
                i += op.size() - 1;
            }
        }
        return at;
    };
    for (const QString &op : {u"+"_s, u"-"_s, u"*"_s, u"/"_s, u"||"_s}) {
        const QList<qsizetype> at = outsideQuotes(op);
        if (at.isEmpty())
            continue;
        items->clear();
        qsizetype from = 0;
        for (qsizetype i : at) {
            *items << expression.mid(from, i - from);
            from = i + op.size();
        }
        *items << expression.mid(from);
        return op;
    }
    items->clear();
    return {};
}

// At least one character must follow the three-character prefix, which matches in any case.
bool TPrintTemplate::IsTemplateVarName(const QString &name)
{
    if (name.size() < 4)
        return false;
    const QString prefix = name.left(3).toUpper();
    return prefix == u"XT_"_s || prefix == u"CS_"_s || prefix == u"DY_"_s;
}

// An empty result means either an unknown name or a variable without text; callers treat both
// alike and go on to their next source.
QString TPrintTemplate::EvalTemplateVar(const QString &name)
{
    if (name.size() <= 3)
        return {};
    const QString prefix = name.left(3).toUpper();
    QString rest = name.mid(3).toUpper();
    if (prefix == u"XT_"_s) {
        // A signed suffix shifts the date by days: "DAY-1" gives offset -1 and the name "DAY". A
        // suffix that is no number stays in the name, which then matches none of the names below.
        int offset = 0;
        qsizetype sign = rest.indexOf(u'+');
        if (sign < 0)
            sign = rest.indexOf(u'-');
        if (sign >= 0) {
            bool ok = false;
            offset = rest.mid(sign).toInt(&ok);
            if (!ok)
                offset = 0;
            if (offset != 0)
                rest.truncate(sign);
        }
        // Read once, so that the date and the time in XT_NOW come from the same moment.
        const QDateTime now = ServerClock::now();
        const SessionValues &s = session();
        if (rest == u"DAY"_s)
            return dayText(now.date().addDays(offset));
        if (rest == u"DATE"_s)
            return now.date().addDays(offset).toString(u"yyyy.MM.dd"_s);
        if (rest == u"TIME"_s)
            return now.time().toString(u"hh:mm:ss"_s);
        if (rest == u"NOW"_s)
            return dayText(now.date().addDays(offset)) + u' ' + now.time().toString(u"hh:mm:ss"_s);
        if (rest == u"YGMC"_s || rest == u"YGXM"_s)
            return s.UserName;
        if (rest == u"BMMC"_s)
            return s.DeptName;
        if (rest == u"BMBM"_s)
            return QString::number(s.DeptId);
        if (rest == u"HOSNAME"_s)
            return s.HospitalShortName;
        if (rest == u"YGBM"_s)
            return QString::number(s.UserId);
        if (rest == u"PAGE"_s) {
            // The counter goes on as before; the page shown is the one being drawn, also
            // when two boxes of a page show it.
            ++PageCounter;
            return u"第"_s + QString::number(CurrentPage > 0 ? CurrentPage : PageCounter) + u"页"_s;
        }
        if (rest == u"TOTALPAGE"_s) {
            qint64 n = 0;
            if (GridQuery && !GridQuery->sql.isEmpty()) {
                try {
                    // The count reuses the grid's values so its markers are filled the same way.
                    // The line break before the bracket keeps a trailing "--" comment in the grid
                    // statement from swallowing it.
                    const TemplateQuery count
                        = m_runner(u"select Count(*) Result from ("_s + GridQuery->sql + u"\n) t"_s,
                                   GridQuery->values);
                    const qint64 rows = count.rows.isEmpty() ? 0 : count.rows[0].value(0).toLongLong();
                    // Rounds up to whole pages: with 20 rows per page, 40 rows give 59 / 20 = 2
                    // and 41 rows give 60 / 20 = 3.
                    n = (rows + RowsPerPage - 1) / std::max(1, RowsPerPage);
                } catch (const DbError &) {
                    // A failed count must not stop the printing; the text then shows 0 pages.
                    n = 0;
                }
            }
            return u"共"_s + QString::number(n) + u"页"_s;
        }
        return {};
    }
    if (prefix == u"CS_"_s) {
        for (const TSqlParamList &p : std::as_const(SqlParams)) {
            if (p.Param.Name.compare(rest, Qt::CaseInsensitive) == 0)
                return p.Param.DisplayText;
        }
        return {};
    }
    if (prefix == u"DY_"_s) {
        bool ok = false;
        const int n = rest.toInt(&ok);
        return PrintValue(ok ? n : 0);
    }
    return {};
}

// n counts from 1, so DY_2 reads PrintValues[1]. Callers pass 0 for text that is no number, which
// gives an empty text like any n out of range.
QString TPrintTemplate::PrintValue(int n) const
{
    if (n <= 0 || n > PrintValues.size())
        return {};
    QString v = PrintValues[n - 1];
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    return v;
}

// *isField tells a missing field from one whose value is 0. A null or unreadable value counts as 0
// but still as a field.
double TPrintTemplate::fieldNumber(const TemplateQuery &query, const QString &item,
                                   bool *isField) const
{
    const QString name = item.trimmed();
    *isField = query.hasField(name);
    if (!*isField)
        return 0;
    bool ok = false;
    const double v = templateValueText(query.value(name)).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString TPrintTemplate::EvalFieldExpr(const TemplateQuery &query, const QString &expression) const
{
    QStringList items;
    const QString op = splitTemplateExpression(expression, &items);
    // Without an operator the expression is a field name or, failing that, the number of a print
    // value. Only trailing spaces go, so leading ones still indent the text.
    if (op.isEmpty()) {
        const QString name = expression.trimmed();
        if (query.hasField(name)) {
            QString v = templateValueText(query.value(name));
            while (!v.isEmpty() && v.back().isSpace())
                v.chop(1);
            return v;
        }
        bool ok = false;
        const int n = name.toInt(&ok);
        return PrintValue(ok ? n : 0);
    }
    if (op == u"||"_s) {
        QString out;
        for (const QString &item : std::as_const(items)) {
            const QString name = item.trimmed();
            out += query.hasField(name) ? templateValueText(query.value(name)).trimmed() : item;
        }
        return out;
    }
    bool isField = false;
    double result = 0;
    if (op == u"+"_s) {
        for (const QString &item : std::as_const(items))
            result += fieldNumber(query, item, &isField);
    } else if (op == u"-"_s) {
        result = fieldNumber(query, items.first(), &isField);
        for (qsizetype i = 1; i < items.size(); ++i)
            result -= fieldNumber(query, items[i], &isField);
    } else if (op == u"*"_s) {
        // Items that are no field are skipped, since their 0 would wipe out the product. A field
        // with an unreadable value does make it 0.
        result = 1;
        for (const QString &item : std::as_const(items)) {
            const double v = fieldNumber(query, item, &isField);
            if (isField)
                result *= v;
        }
    } else {
        // Divides from left to right and rounds to two decimals after each step, so 10 / 3 / 3
        // gives 3.33 and then 1.11. Divisors that are no field, unreadable or zero leave the
        // result as it is.
        result = fieldNumber(query, items.first(), &isField);
        for (qsizetype i = 1; i < items.size(); ++i) {
            const QString name = items[i].trimmed();
            if (!query.hasField(name))
                continue;
            bool ok = false;
            double divisor = templateValueText(query.value(name)).trimmed().toDouble(&ok);
            if (!ok)
                divisor = 1;
            if (divisor != 0)
                result = roundHalfEven2(result / divisor);
        }
    }
    return templateNumberText(result);
}

// The caption appears only when neither a variable nor a master field applies; an existing field
// that is empty prints empty, not the caption. The field is looked up by its plain name, without
// arithmetic.
QString TPrintTemplate::LabelText(const TxxLabel &label)
{
    QString value = EvalTemplateVar(label.Field);
    if (!value.isEmpty())
        return value;
    value = label.Caption;
    if (MasterQuery && MasterQuery->isOpen() && !label.Field.isEmpty()
        && MasterQuery->hasField(label.Field)) {
        value = templateValueText(MasterQuery->value(label.Field));
        while (!value.isEmpty() && value.back().isSpace())
            value.chop(1);
    }
    return value;
}

QString TPrintTemplate::EditText(const TxxEdit &edit)
{
    if (edit.Field.isEmpty())
        return {};
    const QString value = EvalTemplateVar(edit.Field);
    if (!value.isEmpty())
        return value;
    if (MasterQuery && MasterQuery->isOpen())
        return EvalFieldExpr(*MasterQuery, edit.Field);
    return {};
}

// Reads the row GridQuery stands on, so the caller must step the query between grid rows. Past the
// last row only template variables still give a text.
QString TPrintTemplate::CellText(const TxxGridCol &column)
{
    if (column.Field.isEmpty())
        return {};
    const QString value = EvalTemplateVar(column.Field);
    if (!value.isEmpty())
        return value;
    if (GridQuery && GridQuery->isOpen() && !GridQuery->eof())
        return EvalFieldExpr(*GridQuery, column.Field);
    return {};
}
