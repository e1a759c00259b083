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
QString insideText(const QVariant &value, SqlPiece::Kind kind)
{
    QString text = value.toString();
    if (kind == SqlPiece::Kind::EscapeText)
        text.replace(u'\\', u"\\\\"_s);
    if (kind != SqlPiece::Kind::DollarText)
        text.replace(u'\'', u"''"_s);
    return text;
}

// The markers of one piece of code or quoted text filled.
QString fillPiece(const QString &sql, const SqlPiece &piece, const QList<TemplateSqlParam> &params,
                  QVariantList *values)
{
    const bool code = piece.kind == SqlPiece::Kind::Code;
    QString out;
    qsizetype i = piece.begin;
    while (i < piece.end) {
        const QChar c = sql[i];
        const QChar next = i + 1 < piece.end ? sql[i + 1] : QChar();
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
        if (p < 0 || markerEnd > piece.end) {
            out += c;
            ++i;
            continue;
        }
        const TemplateSqlParam &param = params[p];
        if (param.inText) {
            if (piece.kind == SqlPiece::Kind::EscapeText) {
                // A backslash of the text before the marker would take the value's
                // first character along.
                qsizetype backslashes = 0;
                while (backslashes < out.size() && out[out.size() - 1 - backslashes] == u'\\')
                    ++backslashes;
                if (backslashes % 2 == 1)
                    throw DbError(u"模板变量之前不能是反斜杠"_s, sql);
            }
            out += code ? SqlSession::literal(param.value.toString())
                        : insideText(param.value, piece.kind);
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
    for (const SqlPiece &piece : SplitSqlPieces(sql)) {
        switch (piece.kind) {
        case SqlPiece::Kind::Code:
        case SqlPiece::Kind::Text:
        case SqlPiece::Kind::EscapeText:
            out.sql += fillPiece(sql, piece, params, &out.values);
            break;
        case SqlPiece::Kind::DollarText: {
            // Nothing can be escaped in it: a value holding its delimiter would end it.
            const qsizetype open = piece.delimiter.size();
            const qsizetype close = piece.unterminated ? 0 : piece.delimiter.size();
            SqlPiece inner = piece;
            inner.begin += open;
            inner.end -= close;
            const QString filled = fillPiece(sql, inner, params, &out.values);
            // The text must still end where it did, at its closing delimiter.
            const QString closing = QStringView(sql).mid(piece.end - close, close).toString();
            const qsizetype ends = QString(filled + closing).indexOf(piece.delimiter);
            if (ends >= 0 && ends != filled.size())
                throw DbError(u"模板变量的值不能放入这个$引号文字中"_s, sql);
            out.sql += QStringView(sql).mid(piece.begin, open) + filled
                + QStringView(sql).mid(piece.end - close, close);
            break;
        }
        case SqlPiece::Kind::Name:
        case SqlPiece::Kind::Comment:
            out.sql += QStringView(sql).mid(piece.begin, piece.end - piece.begin);
            break;
        }
    }
    return out;
}
