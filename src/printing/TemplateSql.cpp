#include "printing/TemplateSql.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// The longest parameter whose name the text continues with at pos; -1 for none.
int longestMatch(const QString &sql, qsizetype pos, const QList<TemplateSqlParam> &params)
{
    int best = -1;
    qsizetype bestLength = 0;
    for (int i = 0; i < params.size(); ++i) {
        const QString &name = params[i].name;
        if (name.isEmpty() || name.size() <= bestLength)
            continue;
        if (QStringView(sql).mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            best = i;
            bestLength = name.size();
        }
    }
    return best;
}

// A template variable's value as characters of a quoted text of that kind.
QString insideText(const QVariant &value, SqlSegment::Kind kind)
{
    QString text = value.toString();
    if (kind == SqlSegment::Kind::EscapeText)
        text.replace(u'\\', u"\\\\"_s);
    if (kind != SqlSegment::Kind::DollarText)
        text.replace(u'\'', u"''"_s);
    return text;
}

// The markers of one segment of code or quoted text filled.
QString fillSegment(const QString &sql, const SqlSegment &segment, const QList<TemplateSqlParam> &params,
                  QVariantList *values)
{
    const bool code = segment.kind == SqlSegment::Kind::Code;
    QString out;
    qsizetype i = segment.begin;
    while (i < segment.end) {
        const QChar c = sql[i];
        const QChar next = i + 1 < segment.end ? sql[i + 1] : QChar();
        if (c != u':') {
            out += c;
            ++i;
            continue;
        }
        if (next == u':') { // a cast
            out += u"::"_s;
            i += 2;
            continue;
        }
        const int p = longestMatch(sql, i + 1, params);
        const qsizetype markerEnd = p < 0 ? -1 : i + 1 + params[p].name.size();
        if (p < 0 || markerEnd > segment.end) {
            out += c;
            ++i;
            continue;
        }
        const TemplateSqlParam &param = params[p];
        if (param.inText) {
            if (segment.kind == SqlSegment::Kind::EscapeText) {
                // A backslash of the text before the marker would take the value's
                // first character along.
                qsizetype backslashes = 0;
                while (backslashes < out.size() && out[out.size() - 1 - backslashes] == u'\\')
                    ++backslashes;
                if (backslashes % 2 == 1)
                    throw DbError(u"模板变量之前不能是反斜杠"_s, sql);
            }
            out += code ? SqlSession::literal(param.value.toString())
                        : insideText(param.value, segment.kind);
            i = markerEnd;
        } else if (code) {
            out += u'?';
            *values << param.value;
            i = markerEnd;
        } else {
            out += c; // a bound value cannot stand inside a quoted text
            ++i;
        }
    }
    return out;
}

} // namespace

BoundStatement BindTemplateStatement(const QString &sql, const QList<TemplateSqlParam> &params)
{
    BoundStatement out;
    for (const SqlSegment &segment : SplitSqlSegments(sql)) {
        switch (segment.kind) {
        case SqlSegment::Kind::Code:
        case SqlSegment::Kind::Text:
        case SqlSegment::Kind::EscapeText:
            out.sql += fillSegment(sql, segment, params, &out.values);
            break;
        case SqlSegment::Kind::DollarText: {
            // Nothing can be escaped in it: a value holding its delimiter would end it.
            const qsizetype open = segment.delimiter.size();
            const qsizetype close = segment.unterminated ? 0 : segment.delimiter.size();
            SqlSegment inner = segment;
            inner.begin += open;
            inner.end -= close;
            const QString filled = fillSegment(sql, inner, params, &out.values);
            // The text must still end where it did, at its closing delimiter.
            const QString closing = QStringView(sql).mid(segment.end - close, close).toString();
            const qsizetype ends = QString(filled + closing).indexOf(segment.delimiter);
            if (ends >= 0 && ends != filled.size())
                throw DbError(u"模板变量的值不能放入这个$引号文字中"_s, sql);
            out.sql += QStringView(sql).mid(segment.begin, open) + filled
                + QStringView(sql).mid(segment.end - close, close);
            break;
        }
        case SqlSegment::Kind::Name:
        case SqlSegment::Kind::Comment:
            out.sql += QStringView(sql).mid(segment.begin, segment.end - segment.begin);
            break;
        }
    }
    return out;
}
