#include "common/text/HisPublic.h"

#include "common/db/DbError.h"
#include "common/text/Gbk.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "common/db/UnitDB.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsNumeric(const QString &text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

bool IsAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

QString TimeToHMS(const QTime &time)
{
    return QString::number(time.hour()) + kTimeSeparator + QString::number(time.minute())
        + kTimeSeparator + QString::number(time.second());
}

QString DateToYMD(bool withSeparators, const QDate &date)
{
    const QString year = u"%1"_s.arg(date.year(), 4, 10, QChar(u'0'));
    const QString month = u"%1"_s.arg(date.month(), 2, 10, QChar(u'0'));
    const QString day = u"%1"_s.arg(date.day(), 2, 10, QChar(u'0'));
    if (!withSeparators)
        return year + month + day;
    return year + kDateSeparator + month + kDateSeparator + day;
}

// ---------------------------------------------------------------------------------------
// Dates converted by the server

namespace {

// A date text as the numbers and words it holds, without the punctuation: digit runs
// without leading zeros, letter runs in upper case. Two texts of one date written with
// or without padding and with other separators give the same list.
QStringList dateTokens(const QString &text)
{
    QStringList tokens;
    QString current;
    bool digits = false;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        if (digits) {
            qsizetype zeros = 0;
            while (zeros < current.size() - 1 && current[zeros] == u'0')
                ++zeros;
            current.remove(0, zeros);
        }
        tokens.append(current);
        current.clear();
    };
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            if (!digits)
                flush();
            digits = true;
            current += c;
        } else if (c.isLetter()) {
            if (digits)
                flush();
            digits = false;
            current += c.toUpper();
        } else {
            flush();
        }
    }
    flush();
    return tokens;
}

// The letters and digits of a text, upper case: how a date written without any
// punctuation compares with its formatted form.
QString compactText(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c.isLetter())
            result += c.toUpper();
    }
    return result;
}

bool hasPunctuation(const QString &text)
{
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && !c.isLetter())
            return true;
    }
    return false;
}

// The format without its punctuation (quoted text kept): a date typed in full without
// separators ("20240305") is valid for 'YYYY.MM.DD', and the server reads it only with
// 'YYYYMMDD'.
QString compactFormat(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'"')
            quoted = !quoted;
        if (quoted || c == u'"' || c.isLetterOrNumber())
            result += c;
    }
    return result;
}

// Whether the server's reading of the text is the date the text says. The server rolls
// day 00 over to 01, year 0000 to 0001 and ignores text after the date; none of these is
// a date a clerk may enter. Fields that the text leaves out of a longer format (a time
// after a date) must read back as zero.
bool readsBackAlike(const QString &text, const QString &formatted)
{
    auto prefixWithZeros = [](const auto &input, const auto &output, const auto &zero) {
        if (input.isEmpty() || input.size() > output.size())
            return false;
        for (qsizetype i = 0; i < output.size(); ++i) {
            if (i < input.size() ? output[i] != input[i] : output[i] != zero)
                return false;
        }
        return true;
    };
    if (prefixWithZeros(dateTokens(text), dateTokens(formatted), u"0"_s))
        return true;
    return !hasPunctuation(text.trimmed())
        && prefixWithZeros(compactText(text), compactText(formatted), QChar(u'0'));
}

} // namespace

QString ReformatDate(const QString &format, const QString &dateText)
{
    if (dateText.isEmpty())
        return {};
    const QString fmt = format.trimmed().isEmpty() ? u"YYYY.MM.DD"_s : format;
    const QString parseFormat = hasPunctuation(dateText.trimmed()) ? fmt : compactFormat(fmt);
    QString formatted;
    try {
        // to_timestamp, not to_date: a format with hours must keep the time of day. A refused date is swallowed, so it must not
        // spoil an open transaction.
        QSqlQuery q = hisDb().selectRecoverable(u"select to_char(to_timestamp(?, ?)::timestamp, ?)"_s,
                                                {dateText, parseFormat, fmt});
        if (q.next())
            formatted = q.value(0).toString();
    } catch (const DbError &) {
        return {};
    }
    if (formatted.isEmpty() || !readsBackAlike(dateText, formatted))
        return {};
    return formatted;
}

bool IsValidOraDate(const QString &text)
{
    if (text.isEmpty())
        return false;
    return !ReformatDate(u"YYYY.MM.DD"_s, text).isEmpty();
}

void SyncClockToServer()
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString text
        = hisDb()
              .scalar(u"select to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS.MS')"_s)
              .toString();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime server = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    if (!server.isValid())
        throw DbError(u"读取服务器时间出错"_s, text);
    // The server read its clock about half way through the round trip.
    const QDateTime asked = before.addMSecs(before.msecsTo(after) / 2);
    ServerClock::setOffsetMs(asked.msecsTo(server));
}

QString Id15To18(const QString &id)
{
    if (id.size() != 15)
        return {};
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    const QString body = id.left(6) + u"19"_s + id.mid(6);
    int sum = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (!isAsciiDigit(body[i]))
            return {};
        sum += (body[i].unicode() - u'0') * kWeights[i];
    }
    static const QString checkChars = u"10x98765432"_s;
    return body + checkChars[sum % 11];
}

bool SaveTextFile(const QString &text, const QString &fileName)
{
    QFile::remove(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toGbk(text + u"\r\n"_s);
    return file.write(bytes) == bytes.size();
}

QString ReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    QString result = text;
    result.replace(search, replacement, Qt::CaseSensitive);
    return result;
}

// ---------------------------------------------------------------------------------------
// Amounts in words

namespace {

// 9999999999999.99, the largest amount the unit table can write.
constexpr qint64 kMaxCents = 999999999999999;

QString wordsForCents(qint64 cents)
{
    static const QString numerals = u"零壹贰叁肆伍陆柒捌玖"_s;
    static const QString units = u"分角元拾佰仟万拾佰仟亿拾佰仟万"_s;
    const QChar zero = u'零';
    const QChar yi = u'亿';
    const QChar wan = u'万';
    const QChar yuan = u'元';

    const QString digits = QString::number(cents);
    const qsizetype n = digits.size();
    QString result;
    for (qsizetype i = 0; i < n; ++i) {
        const int digit = digits[i].unicode() - u'0';
        const QChar unit = units[n - 1 - i];
        if (digit != 0) {
            result += numerals[digit];
            result += unit;
        } else if (unit != yi && unit != wan && unit != yuan) {
            if (i == n - 1) {
                if (result.endsWith(zero))
                    result.chop(1);
                result += u'整';
            } else if (!result.endsWith(zero)) {
                result += zero;
            }
        } else {
            if (result.endsWith(zero))
                result.chop(1);
            // No 万 straight after 亿: 100000000 is 壹亿元, not 壹亿万元.
            if (!result.endsWith(yi) || unit == yuan) {
                result += unit;
                result += zero;
            } else {
                result += zero;
            }
        }
    }
    return result;
}

QString overflow()
{
    ShowError(u"金额溢出."_s);
    return {};
}

} // namespace

QString AmountToChineseWords(Cents amount)
{
    const qint64 cents = amount.value;
    if (cents > kMaxCents || cents < -kMaxCents)
        return overflow();
    if (cents == 0)
        return u"零元"_s;
    return wordsForCents(cents < 0 ? -cents : cents);
}

QString AmountToChineseWords(const QString &amount)
{
    static const QRegularExpression number(u"^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"_s);
    const QRegularExpressionMatch m = number.match(amount.trimmed());
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return {};
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Thirteen digits of yuan are the most the words can hold; longer would not even fit
    // the cents in 64 bits.
    if (whole.size() > 13)
        return overflow();
    qint64 cents = whole.toLongLong() * 100;
    if (!fraction.isEmpty())
        cents += (fraction[0].unicode() - u'0') * 10;
    if (fraction.size() > 1)
        cents += fraction[1].unicode() - u'0';
    if (fraction.size() > 2 && fraction[2] >= u'5')
        ++cents;
    return AmountToChineseWords(Cents {m.captured(1) == u"-"_s ? -cents : cents});
}

QString AmountToChineseWords(long double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e14L)
        return overflow();
    return AmountToChineseWords(Cents {static_cast<qint64>(std::llround(amount * 100.0L))});
}

QString SignedAmountWords(const QString &amount)
{
    const QString words = AmountToChineseWords(amount);
    if (words.isEmpty() || words == u"零元"_s || !amount.trimmed().startsWith(u'-'))
        return words;
    return u"-"_s + words;
}

// ---------------------------------------------------------------------------------------
// Sorting a grid's statement

namespace {

// What one character of a statement is: code at some depth of parentheses (the
// parentheses themselves count as inside), or part of a literal, a quoted name or a
// comment, where no keyword can be.
struct SqlChar
{
    enum Kind { Code, Literal, QuotedName, Comment };
    Kind kind = Code;
    int depth = 0;
};

struct SqlWord
{
    qsizetype begin;
    qsizetype end;
    int depth;
    QString upper;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QList<SqlChar> scanSql(const QString &sql)
{
    QList<SqlChar> chars(sql.size());
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    auto mark = [&](qsizetype from, qsizetype to, SqlChar::Kind kind) {
        for (qsizetype k = from; k < to && k < n; ++k)
            chars[k] = {kind, depth};
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stands for itself.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            mark(i, j, c == u'\'' ? SqlChar::Literal : SqlChar::QuotedName);
            i = j;
        } else if (c == u'-' && next == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            mark(i, j, SqlChar::Comment);
            i = j;
        } else if (c == u'/' && next == u'*') {
            qsizetype j = sql.indexOf(u"*/"_s, i + 2);
            j = j < 0 ? n : j + 2;
            mark(i, j, SqlChar::Comment);
            i = j;
        } else if (c == u'(') {
            ++depth;
            chars[i++] = {SqlChar::Code, depth};
        } else if (c == u')') {
            chars[i++] = {SqlChar::Code, depth};
            if (depth > 0)
                --depth;
        } else {
            chars[i++] = {SqlChar::Code, depth};
        }
    }
    return chars;
}

QList<SqlWord> sqlWords(const QString &sql, const QList<SqlChar> &chars)
{
    QList<SqlWord> words;
    qsizetype i = 0;
    while (i < sql.size()) {
        if (chars[i].kind != SqlChar::Code || !isWordChar(sql[i])) {
            ++i;
            continue;
        }
        const qsizetype begin = i;
        while (i < sql.size() && chars[i].kind == SqlChar::Code && isWordChar(sql[i]))
            ++i;
        words.append({begin, i, chars[begin].depth, sql.mid(begin, i - begin).toUpper()});
    }
    return words;
}

// The entries of the select list between from and to, reduced to what can name them in
// an ORDER BY: parenthesised groups become a blank, then everything from the first double
// quote on, or else the last word (the alias). Sets *star when the list holds a "*"
// outside parentheses.
QStringList selectListKeys(const QString &sql, const QList<SqlChar> &chars, qsizetype from,
                           qsizetype to, bool *star)
{
    QStringList keys;
    QString entry;
    bool inGroup = false;
    auto finish = [&] {
        QString e = entry.trimmed();
        const qsizetype quote = e.indexOf(u'"');
        if (quote >= 0) {
            e = e.mid(quote);
        } else {
            static const QRegularExpression blanks(u"\\s+"_s);
            const QStringList words = e.split(blanks, Qt::SkipEmptyParts);
            e = words.isEmpty() ? QString() : words.last();
        }
        keys.append(e);
        entry.clear();
    };
    *star = false;
    for (qsizetype i = from; i < to; ++i) {
        const SqlChar &info = chars[i];
        if (info.kind == SqlChar::Comment)
            continue;
        if (info.depth > 0) {
            if (!inGroup)
                entry += u' ';
            inGroup = true;
            continue;
        }
        inGroup = false;
        if (info.kind == SqlChar::Code && sql[i] == u',') {
            finish();
            continue;
        }
        if (info.kind == SqlChar::Code && sql[i] == u'*')
            *star = true;
        entry += sql[i];
    }
    finish();
    return keys;
}

bool isTailWord(const QString &upper)
{
    return upper == u"LIMIT"_s || upper == u"OFFSET"_s || upper == u"FETCH"_s || upper == u"FOR"_s;
}

} // namespace

QString sortedStatement(const QString &sql, const QList<GridSortColumn> &columns)
{
    const QList<SqlChar> chars = scanSql(sql);
    const QList<SqlWord> words = sqlWords(sql, chars);
    auto topLevel = [&](qsizetype k, const QString &upper) {
        return words[k].depth == 0 && words[k].upper == upper;
    };

    qsizetype select = -1;
    for (qsizetype k = 0; k < words.size() && select < 0; ++k) {
        if (topLevel(k, u"SELECT"_s))
            select = k;
    }
    if (select < 0)
        return sql;
    qsizetype from = -1;
    qsizetype order = -1;
    for (qsizetype k = select + 1; k < words.size(); ++k) {
        if (from < 0 && topLevel(k, u"FROM"_s))
            from = k;
        if (topLevel(k, u"ORDER"_s) && k + 1 < words.size() && topLevel(k + 1, u"BY"_s))
            order = k;
    }
    qsizetype tail = -1;
    const qsizetype tailSearch = order >= 0 ? order + 2 : (from >= 0 ? from + 1 : select + 1);
    for (qsizetype k = tailSearch; k < words.size() && tail < 0; ++k) {
        if (words[k].depth == 0 && isTailWord(words[k].upper))
            tail = k;
    }

    // The statement proper ends before trailing blanks, comments and a closing ";": a
    // new ORDER BY after a "--" comment would be commented out.
    qsizetype bodyEnd = sql.size();
    while (bodyEnd > 0
           && (chars[bodyEnd - 1].kind == SqlChar::Comment
               || (chars[bodyEnd - 1].kind == SqlChar::Code
                   && (sql[bodyEnd - 1].isSpace() || sql[bodyEnd - 1] == u';'))))
        --bodyEnd;
    const qsizetype clauseEnd = tail >= 0 ? words[tail].begin : bodyEnd;
    const qsizetype clauseBegin = order >= 0 ? words[order].begin : clauseEnd;
    const qsizetype listEnd = from >= 0 ? words[from].begin : clauseBegin;

    bool star = false;
    const QStringList entries = selectListKeys(sql, chars, words[select].end, listEnd, &star);
    QStringList keys;
    for (const GridSortColumn &column : columns) {
        if (column.marker == SortMarker::None || column.fieldName.isEmpty())
            continue;
        QString key = column.fieldName;
        if (!star) {
            for (const QString &entry : entries) {
                if (entry.contains(column.fieldName, Qt::CaseInsensitive))
                    key = entry;
            }
        }
        keys.append(column.marker == SortMarker::Up ? key + u" DESC"_s : key);
    }

    qsizetype headEnd = clauseBegin;
    while (headEnd > 0 && chars[headEnd - 1].kind == SqlChar::Code && sql[headEnd - 1].isSpace())
        --headEnd;
    // The line break that ends a "--" comment must stay.
    if (headEnd > 0 && chars[headEnd - 1].kind == SqlChar::Comment)
        headEnd = clauseBegin;
    QString result = sql.left(headEnd);
    if (!keys.isEmpty())
        result += u" ORDER BY "_s + keys.join(u',');
    if (tail >= 0)
        result += u' ';
    result += sql.mid(clauseEnd);
    return result;
}

void ApplyGridSortToQuery(QSqlQueryModel &model, const QList<GridSortColumn> &columns)
{
    ApplyGridSortToQuery(model, columns, model.query().boundValues());
}

void ApplyGridSortToQuery(QSqlQueryModel &model, const QList<GridSortColumn> &columns,
                          const QVariantList &params)
{
    const QSqlQuery &current = model.query();
    if (!current.isActive() || model.rowCount() == 0)
        return;
    const QString sql = sortedStatement(current.lastQuery(), columns);
    // Run it before touching the model, so that a failing statement leaves the grid
    // showing what it showed.
    QSqlQuery sorted = hisDb().select(sql, params);
    model.setQuery(std::move(sorted));
}
