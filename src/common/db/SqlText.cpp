#include "common/db/SqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A character that continues a word (a name or a keyword): the letter E before a quote
// and a dollar sign only begin something of their own after any other character.
bool continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Where the quoted part that opens at quote (a ' or ") ends, after its closing quote;
// a doubled quote stays inside, and with escapes a backslash takes the next character.
qsizetype quotedEnd(const QString &sql, qsizetype quote, bool escapes, bool *unterminated)
{
    const QChar q = sql.at(quote);
    qsizetype j = quote + 1;
    while (j < sql.size()) {
        const QChar c = sql.at(j);
        if (escapes && c == u'\\') {
            j += 2;
            continue;
        }
        if (c == q) {
            if (j + 1 < sql.size() && sql.at(j + 1) == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    *unterminated = true;
    return sql.size();
}

} // namespace

QList<SqlPiece> SplitSqlPieces(const QString &sql)
{
    static const QRegularExpression dollarTag(u"\\G\\$([A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\x{80}-\\x{FFFF}]*)?\\$"_s);
    QList<SqlPiece> pieces;
    const qsizetype n = sql.size();
    qsizetype code = 0; // where the code before the next piece begins
    qsizetype i = 0;
    auto add = [&](SqlPiece piece) {
        if (piece.begin > code)
            pieces.append(SqlPiece {SqlPiece::Kind::Code, code, piece.begin, {}, false});
        pieces.append(piece);
        i = piece.end;
        code = piece.end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const bool inWord = i > 0 && continuesWord(sql.at(i - 1));
        SqlPiece piece;
        piece.begin = i;
        if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            piece.kind = SqlPiece::Kind::Comment;
            piece.end = end < 0 ? n : end;
            add(piece);
        } else if (c == u'/' && next == u'*') {
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (sql.at(j) == u'/' && j + 1 < n && sql.at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (sql.at(j) == u'*' && j + 1 < n && sql.at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            piece.kind = SqlPiece::Kind::Comment;
            piece.end = j;
            piece.unterminated = depth > 0;
            add(piece);
        } else if (c == u'\'') {
            // E'...' only where the E begins a word of its own.
            const bool escapes = i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e')
                && (i < 2 || !continuesWord(sql.at(i - 2)));
            piece.kind = escapes ? SqlPiece::Kind::EscapeText : SqlPiece::Kind::Text;
            piece.begin = escapes ? i - 1 : i;
            piece.end = quotedEnd(sql, i, escapes, &piece.unterminated);
            add(piece);
        } else if (c == u'"') {
            piece.kind = SqlPiece::Kind::Name;
            piece.end = quotedEnd(sql, i, false, &piece.unterminated);
            add(piece);
        } else if (c == u'$' && !inWord) {
            const QRegularExpressionMatch m = dollarTag.match(sql, i);
            if (!m.hasMatch()) {
                ++i; // a parameter such as $1
                continue;
            }
            piece.kind = SqlPiece::Kind::DollarText;
            piece.delimiter = m.captured(0);
            const qsizetype close = sql.indexOf(piece.delimiter, i + piece.delimiter.size());
            piece.unterminated = close < 0;
            piece.end = close < 0 ? n : close + piece.delimiter.size();
            add(piece);
        } else {
            ++i;
        }
    }
    if (n > code)
        pieces.append(SqlPiece {SqlPiece::Kind::Code, code, n, {}, false});
    return pieces;
}

std::optional<QString> SingleSqlStatement(const QString &sql)
{
    qsizetype end = -1; // the first semicolon of the code
    bool content = false;
    for (const SqlPiece &piece : SplitSqlPieces(sql)) {
        if (piece.unterminated)
            return std::nullopt;
        if (piece.kind == SqlPiece::Kind::Comment)
            continue;
        if (piece.kind != SqlPiece::Kind::Code) {
            if (end >= 0)
                return std::nullopt; // something after the end of the statement
            content = true;
            continue;
        }
        for (qsizetype i = piece.begin; i < piece.end; ++i) {
            const QChar c = sql.at(i);
            if (c == u';') {
                if (end < 0)
                    end = i;
            } else if (!c.isSpace()) {
                if (end >= 0)
                    return std::nullopt;
                content = true;
            }
        }
    }
    if (!content)
        return std::nullopt;
    QString statement = end < 0 ? sql : sql.left(end);
    while (!statement.isEmpty() && statement.back().isSpace())
        statement.chop(1);
    return statement;
}

bool IsSqlQuery(const QString &statement)
{
    for (const SqlPiece &piece : SplitSqlPieces(statement)) {
        if (piece.kind == SqlPiece::Kind::Comment)
            continue;
        if (piece.kind != SqlPiece::Kind::Code)
            return false;
        qsizetype i = piece.begin;
        while (i < piece.end && (statement.at(i).isSpace() || statement.at(i) == u'('))
            ++i;
        if (i == piece.end)
            continue;
        qsizetype j = i;
        while (j < piece.end && statement.at(j).isLetter())
            ++j;
        const QString word = statement.mid(i, j - i).toLower();
        return word == u"select"_s || word == u"with"_s || word == u"values"_s
            || word == u"table"_s;
    }
    return false;
}
