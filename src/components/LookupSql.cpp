/*
 * Turns a lookup request and the typed text into one SELECT with bound values, or into an error
 * text and no SQL. buildLookupStatement() drives the rest: it collects the column and table names,
 * checks them against the plain-name patterns, derives the LIKE pattern from the lower-cased text,
 * then appends the where, order and limit clauses. Names and the extra condition become part of
 * the SQL text, while the typed text, the keys and the limit are bound. Placeholders are
 * positional, so a piece of SQL holding a "?" must be appended in the same order as its value in
 * params.
 */
#include "components/LookupSql.h"

#include "common/text/HisPublic.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString compared(const QString &column)
{
    return u"lower("_s + column + u')';
}

// Byte order, the order of the text_pattern_ops index, which then hands the rows
// over already sorted. For a pattern that does not start with the text that index is
// no help in finding rows, and reading it in order while testing every row can take
// far longer than one scan and a sort when few rows match (the planner cannot tell);
// so such statements sort by an expression no index provides.
QString ordered(const QString &column, bool fromIndex)
{
    if (fromIndex)
        return u"lower("_s + column + u") using ~<~"_s;
    return u"(lower("_s + column + u") || '') using ~<~"_s;
}

QString escapedLikeChar(const QString &ch, bool literal)
{
    // With literal set, a typed "5%" becomes "5\%"; without it the "%" passes through as a
    // wildcard.
    if (ch == u"\\"_s || (literal && (ch == u"%"_s || ch == u"_"_s)))
        return u'\\' + ch;
    return ch;
}

} // namespace

QString lookupSearchText(const QString &typed)
{
    return typed.trimmed().toLower();
}

// For "ab" the three modes give "ab%", "%ab%" and "%a%b%". Empty text gives "%", "%%" and "%";
// buildLookupStatement() recognises an empty contains search by that "%%".
QString lookupPattern(TPPFXValue mode, const QString &searchText, bool literal)
{
    QString body;
    if (mode == pvWQPP) {
        body = u"%"_s;
        // Step by code point, so that a character outside the basic plane is one step.
        for (qsizetype i = 0; i < searchText.size();) {
            // A high surrogate at the very end counts as a single step, so i never runs past the
            // text.
            const qsizetype n = searchText.at(i).isHighSurrogate() && i + 1 < searchText.size() ? 2 : 1;
            body += escapedLikeChar(searchText.mid(i, n), literal) + u'%';
            i += n;
        }
        return body;
    }
    for (const QChar c : searchText)
        body += escapedLikeChar(QString(c), literal);
    if (mode == pvQHPP)
        return u'%' + body + u'%';
    return body + u'%';
}

QString lookupSearchColumn(const TQueryOption &option, TSRMValue field)
{
    switch (field) {
    case svBM: return option.InputFieldBM.trimmed();
    case svMC: return option.InputFieldMC.trimmed();
    // svALL compares several columns, but the ordering needs a single one, and pinyin serves for
    // it. A blank pinyin setting therefore makes buildLookupStatement() refuse svALL, even when a
    // code column is set.
    case svPYM:
    case svALL: return option.InputFieldPYM.trimmed();
    case svWBM: return option.InputFieldWBM.trimmed();
    }
    return {};
}

bool lookupSearchesCodeToo(const LookupRequest &request, const QString &searchText)
{
    const QString code = request.option.InputFieldBM.trimmed();
    const QString search = lookupSearchColumn(request.option, request.searchField);
    // The names are compared without case because SQL treats unquoted names that way; the same
    // column is then not tested and sorted twice.
    return IsAllDigits(searchText) && !code.isEmpty()
        && code.compare(search, Qt::CaseInsensitive) != 0;
}

bool isPlainColumnName(const QString &name)
{
    // The anchors make the whole name count: "a.WZMC00" passes, while "a.b.c", "count(*)" and an
    // empty name do not.
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"_s);
    return re.match(name).hasMatch();
}

bool isPlainTableList(const QString &tables)
{
    // Each entry is a name, an optional qualifier and at most one alias word. "WZ a, KS b" passes;
    // "WZ join KS" fails, because a second word after the name must be followed by a comma or the
    // end.
    static const QRegularExpression re(
        u"^\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\s+[A-Za-z_][A-Za-z0-9_]*)?"
        "(\\s*,\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?(\\s+[A-Za-z_][A-Za-z0-9_]*)?)*"
        "\\s*$"_s);
    return re.match(tables).hasMatch();
}

bool isSafeCondition(const QString &condition)
{
    // The raw text is searched, so a ";" or "--" inside a quoted value also gets the condition
    // refused.
    return !condition.contains(u';') && !condition.contains(u"--"_s)
           && !condition.contains(u"/*"_s);
}

LookupStatement buildLookupStatement(const LookupRequest &request, const QString &typedText,
                                     bool positionOrder, int limit)
{
    LookupStatement st;
    const TQueryOption &o = request.option;
    // The SQL is assembled in a local string and stored only at the end, so a refusal at any step
    // leaves st.sql empty and isValid() false.
    auto refuse = [&st](const QString &why) {
        st.error = why;
        return st;
    };

    // Select list: the used columns, then the memo and the colour column.
    QStringList select;
    for (int i = 0; i < o.usedFieldCount(); ++i)
        select << o.fieldName(i).trimmed();
    if (o.memoShown())
        select << o.MemoFieldName.trimmed();
    if (!o.ColorFieldName.trimmed().isEmpty())
        select << o.ColorFieldName.trimmed();
    if (select.isEmpty())
        return refuse(u"查询没有列"_s);
    for (const QString &c : std::as_const(select))
        if (!isPlainColumnName(c))
            return refuse(u"列名不合规: "_s + c);
    if (!isPlainTableList(o.TableName))
        return refuse(u"表名不合规: "_s + o.TableName);

    const QString search = lookupSearchColumn(o, request.searchField);
    const QString code = o.InputFieldBM.trimmed();
    const QString pym = o.InputFieldPYM.trimmed();
    const QString wbm = o.InputFieldWBM.trimmed();
    if (search.isEmpty())
        return refuse(u"没有查询列"_s);
    const QString key = request.keyColumn.trimmed();
    // Blank names stand for settings not in use and pass here; the clauses below leave them out.
    for (const QString &c : {search, code, pym, wbm, request.orderField.trimmed(),
                             request.orderField1.trimmed(), key})
        if (!c.isEmpty() && !isPlainColumnName(c))
            return refuse(u"列名不合规: "_s + c);

    const QString text = lookupSearchText(typedText);
    const QString pattern = lookupPattern(request.matchMode, text, o.LiteralText);
    // A typed "%ab" in prefix mode gives "%ab%", which the index cannot narrow; with LiteralText
    // it starts with a backslash instead and keeps the index order. Empty text matches by "%"
    // alone, so reading in index order costs no extra search.
    const bool orderFromIndex = text.isEmpty() || !pattern.startsWith(u'%');
    const bool codeToo = lookupSearchesCodeToo(request, text);

    QString sql = u"select "_s + select.join(u',') + u" from "_s + o.TableName.trimmed();
    QVariantList params;

    if (request.searchField == svALL) {
        QStringList alts;
        // The pinyin column is known to be set here, as it is the search column of svALL, so the
        // list of alternatives is never empty.
        for (const QString &c : {code, pym, wbm}) {
            if (c.isEmpty())
                continue;
            alts << compared(c) + u" like ?"_s;
            params << pattern;
        }
        sql += u" where ("_s + alts.join(u" or "_s) + u')';
    } else {
        sql += u" where ("_s + compared(search) + u" like ?"_s;
        params << pattern;
        // With "12" typed in a prefix search by pinyin, both columns are compared with "12%".
        // Under svALL the code column is already among the alternatives, and codeToo only affects
        // the ordering.
        if (codeToo) {
            sql += u" or "_s + compared(code) + u" like ?"_s;
            params << pattern;
        }
        sql += u')';
    }

    if (!key.isEmpty() && !request.keys.isEmpty()) {
        sql += u" and "_s + key + u" = any(?::bigint[])"_s;
        params << request.keys;
    }

    if (!o.FilterStr.trimmed().isEmpty()) {
        if (!isSafeCondition(o.FilterStr))
            return refuse(u"条件不合规: "_s + o.FilterStr);
        // The parentheses keep an "or" inside the condition from widening the search: "x = 1 or y
        // = 2" still applies together with the pattern.
        sql += u" and ("_s + o.FilterStr + u')';
        params << o.FilterParams;
    }

    QStringList order;
    if (!request.orderField.trimmed().isEmpty())
        order << request.orderField.trimmed();
    if (codeToo)
        order << ordered(code, orderFromIndex);
    // strpos takes the plain text, not the pattern, so no escaping is applied to it.
    if (positionOrder && request.matchMode == pvQHPP && pattern != u"%%"_s) {
        order << u"strpos(lower("_s + search + u"), ?)"_s;
        params << text;
    }
    order << ordered(search, orderFromIndex);
    if (!request.orderField1.trimmed().isEmpty())
        order << request.orderField1.trimmed() + u" desc"_s;
    if (!key.isEmpty())
        order << key;
    sql += u" order by "_s + order.join(u", "_s);

    // A limit of 0, or a negative RecordNumber, gives "limit 0" and thus no rows.
    if (request.dbType != dvOther) {
        sql += u" limit ?"_s;
        params << std::max(0, limit < 0 ? o.RecordNumber : limit);
    }
    st.sql = sql;
    st.params = params;
    return st;
}
