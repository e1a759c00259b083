/*
 * Cuts SQL text into code, quoted parts and comments in one forward scan, then uses the pieces to
 * tell whether a text holds exactly one statement and whether a statement begins as a query.
 * SingleSqlStatement and IsSqlQuery both build on SplitSqlSegments, so they agree on what is
 * quoted. The segments come in order, do not overlap and together cover the whole text; an empty
 * text gives none. Nothing is kept between calls but the compiled pattern for dollar tags.
 */
#include "common/db/SqlText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A character that continues a word (a name or a keyword): the letter E before a quote
// and a dollar sign only begin something of their own after any other character.
bool continuesWord(QChar c)
{
    // Everything from 0x80 up counts because PostgreSQL accepts such characters in unquoted names.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

// Where the quoted part that opens at quote (a ' or ") ends, after its closing quote;
// a doubled quote stays inside, and with escapes a backslash takes the next character.
qsizetype quotedEnd(const QString &sql, qsizetype quote, bool escapes, bool *unterminated)
{
    // In 'a''b' the pair at positions 2 and 3 is skipped together, so the quote at 5 closes and 6
    // is returned.
    const QChar q = sql.at(quote);
    qsizetype j = quote + 1;
    while (j < sql.size()) {
        const QChar c = sql.at(j);
        if (escapes && c == u'\\') {
            // This may step past the end when a backslash is the last character; the loop then
            // stops and the text counts as unterminated.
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

QList<SqlSegment> SplitSqlSegments(const QString &sql)
{
    // \G ties the match to the offset given, so a tag further on is not taken for one at i. A tag
    // cannot begin with a digit, which keeps $1 out, while $$ matches with an empty tag.
    static const QRegularExpression dollarTag(u"\\G\\$([A-Za-z_\\x{80}-\\x{FFFF}][A-Za-z0-9_\\x{80}-\\x{FFFF}]*)?\\$"_s);
    QList<SqlSegment> segments;
    const qsizetype n = sql.size();
    qsizetype code = 0; // where the code before the next segment begins
    qsizetype i = 0;
    auto add = [&](SqlSegment segment) {
        // Code is added only when the segment after it is known; two segments that touch get no
        // empty code between them.
        if (segment.begin > code)
            segments.append(SqlSegment {SqlSegment::Kind::Code, code, segment.begin, {}, false});
        segments.append(segment);
        i = segment.end;
        code = segment.end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        // A dollar sign inside a word, as in a$b$c, is part of the name and opens no text.
        const bool inWord = i > 0 && continuesWord(sql.at(i - 1));
        SqlSegment segment;
        segment.begin = i;
        if (c == u'-' && next == u'-') {
            // The server ends it at a carriage return as at a line feed.
            qsizetype end = i + 2;
            while (end < n && sql.at(end) != u'\n' && sql.at(end) != u'\r')
                ++end;
            segment.kind = SqlSegment::Kind::Comment;
            segment.end = end;
            add(segment);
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
            segment.kind = SqlSegment::Kind::Comment;
            segment.end = j;
            segment.unterminated = depth > 0;
            add(segment);
        } else if (c == u'\'') {
            // E'...' only where the E begins a word of its own.
            const bool escapes = i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e')
                && (i < 2 || !continuesWord(sql.at(i - 2)));
            segment.kind = escapes ? SqlSegment::Kind::EscapeText : SqlSegment::Kind::Text;
            // The E belongs to the text, so begin moves back over it and the code before ends one
            // character earlier. In like'a' the e ends a longer word, and the quote opens a plain
            // text.
            segment.begin = escapes ? i - 1 : i;
            segment.end = quotedEnd(sql, i, escapes, &segment.unterminated);
            add(segment);
        } else if (c == u'"') {
            segment.kind = SqlSegment::Kind::Name;
            segment.end = quotedEnd(sql, i, false, &segment.unterminated);
            add(segment);
        } else if (c == u'$' && !inWord) {
            const QRegularExpressionMatch m = dollarTag.match(sql, i);
            if (!m.hasMatch()) {
                ++i; // a parameter such as $1
                continue;
            }
            segment.kind = SqlSegment::Kind::DollarText;
            segment.delimiter = m.captured(0);
            // Only the same tag closes the text: $a$ x $$ y $a$ is one segment. The search starts
            // after the opening tag so that it does not find itself.
            const qsizetype close = sql.indexOf(segment.delimiter, i + segment.delimiter.size());
            segment.unterminated = close < 0;
            segment.end = close < 0 ? n : close + segment.delimiter.size();
            add(segment);
        } else {
            ++i;
        }
    }
    if (n > code)
        segments.append(SqlSegment {SqlSegment::Kind::Code, code, n, {}, false});
    return segments;
}

// "select 1; -- done" gives "select 1", "select ';'" comes back whole, and "select 1; select 2"
// gives nothing because code follows the first semicolon.
std::optional<QString> SingleSqlStatement(const QString &sql)
{
    qsizetype end = -1; // the first semicolon of the code
    bool content = false;
    for (const SqlSegment &segment : SplitSqlSegments(sql)) {
        if (segment.unterminated)
            return std::nullopt;
        if (segment.kind == SqlSegment::Kind::Comment)
            continue;
        if (segment.kind != SqlSegment::Kind::Code) {
            if (end >= 0)
                return std::nullopt; // something after the end of the statement
            content = true;
            continue;
        }
        for (qsizetype i = segment.begin; i < segment.end; ++i) {
            const QChar c = sql.at(i);
            if (c == u';') {
                // Only the first semicolon is kept as the end; more of them may follow, so "select
                // 1;;" still gives "select 1".
                if (end < 0)
                    end = i;
            } else if (!c.isSpace()) {
                if (end >= 0)
                    return std::nullopt;
                content = true;
            }
        }
    }
    // Blanks, comments and bare semicolons do not make a statement.
    if (!content)
        return std::nullopt;
    // Comments before the semicolon stay in the result, as does a trailing comment when there is
    // no semicolon.
    QString statement = end < 0 ? sql : sql.left(end);
    while (!statement.isEmpty() && statement.back().isSpace())
        statement.chop(1);
    return statement;
}

// The first word of the code decides and nothing after it is looked at. Letter case does not
// matter.
bool IsSqlQuery(const QString &statement)
{
    for (const SqlSegment &segment : SplitSqlSegments(statement)) {
        if (segment.kind == SqlSegment::Kind::Comment)
            continue;
        // A quoted part before any keyword means that the text cannot begin with one.
        if (segment.kind != SqlSegment::Kind::Code)
            return false;
        qsizetype i = segment.begin;
        while (i < segment.end && (statement.at(i).isSpace() || statement.at(i) == u'('))
            ++i;
        if (i == segment.end)
            continue;
        qsizetype j = i;
        while (j < segment.end && statement.at(j).isLetter())
            ++j;
        const QString word = statement.mid(i, j - i).toLower();
        return word == u"select"_s || word == u"with"_s || word == u"values"_s
            || word == u"table"_s;
    }
    return false;
}
