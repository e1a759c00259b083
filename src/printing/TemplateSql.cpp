#include "printing/TemplateSql.h"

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

} // namespace

BoundStatement BindTemplateStatement(const QString &sql, const QList<TemplateSqlParam> &params)
{
    enum class State { Plain, Literal, Quoted, LineComment, BlockComment };
    BoundStatement out;
    State state = State::Plain;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        switch (state) {
        case State::LineComment:
            out.sql += c;
            ++i;
            if (c == u'\n')
                state = State::Plain;
            continue;
        case State::BlockComment:
            out.sql += c;
            ++i;
            if (c == u'*' && next == u'/') {
                out.sql += next;
                ++i;
                state = State::Plain;
            }
            continue;
        case State::Quoted:
            out.sql += c;
            ++i;
            if (c == u'"')
                state = State::Plain;
            continue;
        case State::Plain:
            if (c == u'-' && next == u'-') {
                state = State::LineComment;
                out.sql += c;
                ++i;
                continue;
            }
            if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                out.sql += u"/*"_s;
                i += 2;
                continue;
            }
            if (c == u'"') {
                state = State::Quoted;
                out.sql += c;
                ++i;
                continue;
            }
            if (c == u'\'') {
                state = State::Literal;
                out.sql += c;
                ++i;
                continue;
            }
            break;
        case State::Literal:
            if (c == u'\'') {
                out.sql += c;
                ++i;
                if (next == u'\'') { // a doubled quote stays inside the literal
                    out.sql += next;
                    ++i;
                } else {
                    state = State::Plain;
                }
                continue;
            }
            break;
        }

        // Plain text or a literal: a colon may start a marker.
        if (c != u':') {
            out.sql += c;
            ++i;
            continue;
        }
        if (next == u':') { // a cast
            out.sql += u"::"_s;
            i += 2;
            continue;
        }
        const int p = longestMatch(sql, i + 1, params);
        if (p < 0) {
            out.sql += c;
            ++i;
            continue;
        }
        const TemplateSqlParam &param = params[p];
        if (param.inText) {
            out.sql += param.value.toString().replace(u'\'', u"''"_s);
            i += 1 + param.name.size();
        } else if (state == State::Plain) {
            out.sql += u'?';
            out.values << param.value;
            i += 1 + param.name.size();
        } else {
            out.sql += c; // a bound value cannot stand inside a literal
            ++i;
        }
    }
    return out;
}
