#include "components/LookupIndex.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The whole dictionary is read again after this long, whatever the change log says;
// the log keeps its lines for longer than that (see migration 0041).
constexpr qint64 kFullReloadSeconds = 12 * 3600;
// Changed rows up to this many are moved into place one by one; more sort anew.
constexpr size_t kIncrementalLimit = 2000;

const std::vector<LookupIndex::Source> &sources()
{
    static const std::vector<LookupIndex::Source> list = {
        {u"VW_WZ_WZXZ00"_s, u"WZID00"_s, u"WZDMID"_s, u"WZ_WZXX00"_s, u"BM_WZDM00"_s,
         {u"WZDMBM"_s, u"WZMC00"_s, u"PYSM00"_s, u"WBSM00"_s}},
        {u"VW_BM_WZGHDW"_s, u"GHDWID"_s, QString(), u"BM_WZGHDW"_s, QString(),
         {u"GHDWBH"_s, u"GHDWMC"_s, u"PYSM00"_s, u"WBSM00"_s}},
        {u"VW_BM_WZSCCJ"_s, u"CJID00"_s, QString(), u"BM_WZSCCJ"_s, QString(),
         {u"SCCJBH"_s, u"SCCJZW"_s, u"PYSM00"_s, u"WBSM00"_s}},
    };
    return list;
}

// The lookups that read the same rows as a dictionary's view under another name.
QString sourceViewOf(const QString &table)
{
    const QString t = table.trimmed().toUpper();
    if (t == u"VW_WZ_WZXZ00_HGLJG0"_s || t == u"VW_WZ_WZRKXX"_s)
        return u"VW_WZ_WZXZ00"_s;
    return t;
}

std::string utf8(const QString &text)
{
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length in bytes of the UTF-8 character at the start of s.
size_t charLength(std::string_view s)
{
    size_t n = 1;
    while (n < s.size() && isContinuation(static_cast<unsigned char>(s[n])))
        ++n;
    return n;
}

// strpos of the server: the character position of needle in value, from 1; 0 when
// it does not occur.
int characterPosition(const std::string &value, const std::string &needle)
{
    const size_t at = needle.empty() ? 0 : value.find(needle);
    if (at == std::string::npos)
        return 0;
    int chars = 1;
    for (size_t i = 0; i < at; ++i)
        if (!isContinuation(static_cast<unsigned char>(value[i])))
            ++chars;
    return chars;
}

bool hasWildcard(const std::string &text)
{
    return text.find_first_of("%_\\") != std::string::npos;
}

// A LIKE pattern split at its "%" signs into runs of fixed length: each run is a row
// of single characters, some of them "_" (any character). A value matches when the first
// run matches its start, the last run its end and the runs between them occur in order
// in between; taking each middle run at its leftmost place leaves the most room for the
// runs after it, so no place is ever tried twice and the time grows with the length of
// the value times that of the pattern, never with their combinations.
class LikePattern
{
public:
    explicit LikePattern(std::string pattern) : m_pattern(std::move(pattern))
    {
        std::string_view p = m_pattern;
        m_runs.emplace_back();
        while (!p.empty()) {
            const char c = p.front();
            if (c == '%') {
                m_runs.emplace_back();
                p.remove_prefix(1);
                continue;
            }
            Run &run = m_runs.back();
            if (c == '_') {
                run.tokens.push_back({});
                run.literal = false;
                p.remove_prefix(1);
                continue;
            }
            std::string_view literal = p;
            if (c == '\\' && p.size() > 1)
                literal.remove_prefix(1);
            const size_t n = charLength(literal);
            run.tokens.push_back({literal.substr(0, n)});
            run.bytes.append(literal.substr(0, n));
            p = literal.substr(n);
        }
    }

    bool matches(std::string_view v) const
    {
        size_t at = matchRun(v, 0, m_runs.front());
        if (at == npos)
            return false;
        if (m_runs.size() == 1)
            return at == v.size();
        // The last run holds the value's last characters.
        const Run &last = m_runs.back();
        size_t tail = v.size();
        for (size_t k = 0; k < last.tokens.size(); ++k) {
            if (tail <= at)
                return false;
            --tail;
            while (tail > at && isContinuation(static_cast<unsigned char>(v[tail])))
                --tail;
        }
        if (matchRun(v, tail, last) != v.size())
            return false;
        const std::string_view middle = v.substr(0, tail);
        for (size_t r = 1; r + 1 < m_runs.size(); ++r) {
            at = findRun(middle, at, m_runs[r]);
            if (at == npos)
                return false;
        }
        return true;
    }

    LikePattern(const LikePattern &) = delete;
    LikePattern &operator=(const LikePattern &) = delete;

private:
    static constexpr size_t npos = std::string_view::npos;

    struct Token
    {
        std::string_view bytes; // one character; empty for "_"
    };
    struct Run
    {
        std::vector<Token> tokens;
        std::string bytes;    // the characters of a run without "_"
        bool literal = true;  // no "_" in the run
    };

    // Where the run ends when it matches v from at; npos when it does not.
    static size_t matchRun(std::string_view v, size_t at, const Run &run)
    {
        for (const Token &t : run.tokens) {
            if (at >= v.size())
                return npos;
            const size_t n = charLength(v.substr(at));
            if (!t.bytes.empty() && v.substr(at, n) != t.bytes)
                return npos;
            at += n;
        }
        return at;
    }

    // Where the leftmost match of the run at or after from ends; npos for none.
    static size_t findRun(std::string_view v, size_t from, const Run &run)
    {
        if (run.literal) {
            // A whole character's bytes start on a character, never inside one.
            const size_t found = v.find(run.bytes, from);
            return found == npos ? npos : found + run.bytes.size();
        }
        for (size_t i = from; i <= v.size(); i += i < v.size() ? charLength(v.substr(i)) : 1) {
            const size_t end = matchRun(v, i, run);
            if (end != npos)
                return end;
        }
        return npos;
    }

    std::string m_pattern; // the tokens' characters point into it
    std::vector<Run> m_runs;
};

} // namespace

LookupIndex::LookupIndex(Source source)
    : m_source(std::move(source))
{
    m_columns.resize(size_t(m_source.columns.size()));
}

bool LookupIndex::likeMatches(const std::string &value, const std::string &pattern)
{
    return LikePattern(pattern).matches(value);
}

int LookupIndex::columnIndex(const QString &name) const
{
    const QString n = name.trimmed();
    for (int i = 0; i < m_source.columns.size(); ++i)
        if (m_source.columns.at(i).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool LookupIndex::before(const Column &col, uint32_t a, uint32_t b) const
{
    const Text &va = col.values[a];
    const Text &vb = col.values[b];
    if (va.has_value() != vb.has_value())
        return va.has_value(); // NULL sorts last
    // Byte order (std::char_traits<char> compares as unsigned char), as "using ~<~".
    if (va && *va != *vb)
        return std::string_view(*va) < std::string_view(*vb);
    return m_keys[a] < m_keys[b];
}

void LookupIndex::sortColumn(Column &col)
{
    col.sorted.clear();
    col.sorted.reserve(m_keys.size());
    for (uint32_t e = 0; e < m_keys.size(); ++e)
        if (m_live[e])
            col.sorted.push_back(e);
    std::sort(col.sorted.begin(), col.sorted.end(),
              [&](uint32_t a, uint32_t b) { return before(col, a, b); });
}

void LookupIndex::loadAll(SqlSession &session)
{
    QStringList select {m_source.key, m_source.group.isEmpty() ? u"0"_s : m_source.group};
    for (const QString &c : m_source.columns)
        select << u"lower("_s + c + u')';
    // One statement, one snapshot: the rows and the horizon of the transactions whose
    // work it may not have seen.
    QSqlQuery q = session.selectRecoverable(
        u"select "_s + select.join(u',')
            + u", pg_snapshot_xmin(pg_current_snapshot())::text from "_s + m_source.view,
        {}, SqlSession::Plan::Once);
    m_keys.clear();
    m_groups.clear();
    m_live.clear();
    m_entryOfKey.clear();
    for (Column &c : m_columns)
        c.values.clear();
    const int n = int(m_columns.size());
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        if (m_entryOfKey.contains(key))
            continue;
        m_entryOfKey.insert(key, uint32_t(m_keys.size()));
        m_keys.push_back(key);
        m_groups.push_back(q.value(1).toLongLong());
        m_live.push_back(true);
        for (int i = 0; i < n; ++i)
            m_columns[size_t(i)].values.push_back(
                q.isNull(2 + i) ? Text() : Text(utf8(q.value(2 + i).toString())));
        m_horizon = q.value(2 + n).toString();
    }
    if (m_keys.empty()) {
        QSqlQuery h = session.selectRecoverable(u"select pg_snapshot_xmin(pg_current_snapshot())::text"_s);
        if (h.next())
            m_horizon = h.value(0).toString();
    }
    for (Column &c : m_columns)
        sortColumn(c);
    m_loaded = true;
    m_loadedAt = QDateTime::currentDateTimeUtc();
}

void LookupIndex::refresh(SqlSession &session)
{
    if (!m_loaded || m_horizon.isEmpty()
        || m_loadedAt.secsTo(QDateTime::currentDateTimeUtc()) > kFullReloadSeconds) {
        loadAll(session);
        return;
    }
    QSqlQuery q = session.selectRecoverable(
        u"select pg_snapshot_xmin(pg_current_snapshot())::text, z.ZDMC00, z.ZJID00"
        "  from (select 1) one"
        "  left join WZ_ZDBG00 z on z.XID000 >= ?::xid8 and z.ZDMC00 in (?, ?)"_s,
        {m_horizon, m_source.keyTable.toUpper(),
         m_source.groupTable.isEmpty() ? m_source.keyTable.toUpper() : m_source.groupTable.toUpper()},
        SqlSession::Plan::Prepared);
    QList<qint64> keys;
    QList<qint64> groups;
    QString horizon;
    while (q.next()) {
        horizon = q.value(0).toString();
        if (q.isNull(1))
            continue;
        if (q.value(1).toString().compare(m_source.keyTable, Qt::CaseInsensitive) == 0)
            keys << q.value(2).toLongLong();
        else
            groups << q.value(2).toLongLong();
    }
    if (!keys.isEmpty() || !groups.isEmpty())
        reload(session, keys, groups);
    if (!horizon.isEmpty())
        m_horizon = horizon;
}

void LookupIndex::reload(SqlSession &session, const QList<qint64> &keys, const QList<qint64> &groups)
{
    auto arrayOf = [](QList<qint64> ids) -> QString {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QStringList parts;
        for (qint64 id : std::as_const(ids))
            parts << QString::number(id);
        return u'{' + parts.join(u',') + u'}';
    };
    // Every entry that may have changed, the ones the server no longer has included.
    std::vector<uint32_t> touched;
    for (qint64 k : keys)
        if (const auto it = m_entryOfKey.constFind(k); it != m_entryOfKey.constEnd())
            touched.push_back(*it);
    if (!groups.isEmpty() && !m_source.group.isEmpty()) {
        const QSet<qint64> g(groups.begin(), groups.end());
        for (uint32_t e = 0; e < m_keys.size(); ++e)
            if (m_live[e] && g.contains(m_groups[e]))
                touched.push_back(e);
    }
    QStringList select {m_source.key, m_source.group.isEmpty() ? u"0"_s : m_source.group};
    for (const QString &c : m_source.columns)
        select << u"lower("_s + c + u')';
    QString where = m_source.key + u" = any(?::bigint[])"_s;
    QVariantList params {arrayOf(keys)};
    if (!m_source.group.isEmpty()) {
        where += u" or "_s + m_source.group + u" = any(?::bigint[])"_s;
        params << arrayOf(groups);
    }
    QSqlQuery q = session.selectRecoverable(u"select "_s + select.join(u',') + u" from "_s
                                                + m_source.view + u" where "_s + where,
                                            params, SqlSession::Plan::Once);
    // Take the touched entries out of the sorted orders; put back what the server has.
    const bool incremental = touched.size() < kIncrementalLimit;
    if (incremental) {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (Column &c : m_columns) {
            for (uint32_t e : touched) {
                if (!m_live[e])
                    continue;
                const auto it = std::lower_bound(c.sorted.begin(), c.sorted.end(), e,
                                                 [&](uint32_t a, uint32_t b) { return before(c, a, b); });
                if (it != c.sorted.end() && *it == e)
                    c.sorted.erase(it);
            }
        }
    }
    for (uint32_t e : touched)
        m_live[e] = false;
    std::vector<uint32_t> back;
    const int n = int(m_columns.size());
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        uint32_t e;
        if (const auto it = m_entryOfKey.constFind(key); it != m_entryOfKey.constEnd()) {
            e = *it;
            if (m_live[e])
                continue; // read twice, by key and by group
        } else {
            e = uint32_t(m_keys.size());
            m_entryOfKey.insert(key, e);
            m_keys.push_back(key);
            m_groups.push_back(0);
            m_live.push_back(false);
            for (Column &c : m_columns)
                c.values.emplace_back();
        }
        m_groups[e] = q.value(1).toLongLong();
        m_live[e] = true;
        for (int i = 0; i < n; ++i)
            m_columns[size_t(i)].values[e] = q.isNull(2 + i) ? Text() : Text(utf8(q.value(2 + i).toString()));
        back.push_back(e);
    }
    for (Column &c : m_columns) {
        if (!incremental) {
            sortColumn(c);
            continue;
        }
        for (uint32_t e : back) {
            const auto it = std::lower_bound(c.sorted.begin(), c.sorted.end(), e,
                                             [&](uint32_t a, uint32_t b) { return before(c, a, b); });
            c.sorted.insert(it, e);
        }
    }
}

std::optional<std::vector<qint64>> LookupIndex::candidates(SqlSession &session,
                                                           const LookupRequest &request,
                                                           const QString &typedText)
{
    if (request.dbType == dvOther || !request.orderField.trimmed().isEmpty()
        || !request.orderField1.trimmed().isEmpty())
        return std::nullopt;
    const TQueryOption &o = request.option;
    const QString text = lookupSearchText(typedText);
    const bool codeToo = lookupSearchesCodeToo(request, text);
    const int search = columnIndex(lookupSearchColumn(o, request.searchField));
    const int code = o.InputFieldBM.trimmed().isEmpty() ? -1 : columnIndex(o.InputFieldBM);
    std::vector<int> tested;
    if (request.searchField == svALL) {
        for (const QString &c : {o.InputFieldBM, o.InputFieldPYM, o.InputFieldWBM}) {
            if (c.trimmed().isEmpty())
                continue;
            const int i = columnIndex(c);
            if (i < 0)
                return std::nullopt;
            tested.push_back(i);
        }
    } else {
        tested.push_back(search);
        if (codeToo)
            tested.push_back(code);
    }
    if (search < 0 || (codeToo && code < 0))
        return std::nullopt;
    for (int i : tested)
        if (i < 0)
            return std::nullopt;

    refresh(session);

    const std::string pattern = utf8(lookupPattern(request.matchMode, text, request.option.LiteralText));
    const std::string needle = utf8(text);
    const bool plainText = !hasWildcard(needle);
    const LikePattern like(pattern);
    const Column &searched = m_columns[size_t(search)];
    std::vector<uint32_t> found;

    if (request.matchMode == pvXHPP && plainText && tested.size() == 1) {
        // A prefix of the searched column: one range of its order.
        const auto lower = std::lower_bound(
            searched.sorted.begin(), searched.sorted.end(), needle, [&](uint32_t e, const std::string &t) {
                const Text &v = searched.values[e];
                return v && std::string_view(*v) < std::string_view(t);
            });
        for (auto it = lower; it != searched.sorted.end(); ++it) {
            const Text &v = searched.values[*it];
            if (!v || v->compare(0, needle.size(), needle) != 0)
                break;
            found.push_back(*it);
        }
    } else {
        // Every row in the searched column's order, tested against each column.
        auto matches = [&](const Text &v) {
            if (!v)
                return false;
            if (plainText) {
                if (request.matchMode == pvXHPP)
                    return v->compare(0, needle.size(), needle) == 0;
                if (request.matchMode == pvQHPP)
                    return v->find(needle) != std::string::npos;
            }
            return like.matches(*v);
        };
        // The rows are tested in the order they are stored (the texts lie one after
        // another in memory) and collected in the searched column's order.
        std::vector<unsigned char> hit(m_keys.size(), 0);
        for (uint32_t e = 0; e < m_keys.size(); ++e) {
            if (!m_live[e])
                continue;
            for (int i : tested) {
                if (matches(m_columns[size_t(i)].values[e])) {
                    hit[e] = 1;
                    break;
                }
            }
        }
        for (uint32_t e : searched.sorted)
            if (hit[e])
                found.push_back(e);
        // Rows whose searched column is empty come last in that order and were not
        // visited; they can still match on another column.
        if (tested.size() > 1) {
            for (uint32_t e = 0; e < m_keys.size(); ++e) {
                if (!m_live[e] || searched.values[e])
                    continue;
                for (int i : tested) {
                    if (i != search && matches(m_columns[size_t(i)].values[e])) {
                        found.push_back(e);
                        break;
                    }
                }
            }
            std::stable_sort(found.begin(), found.end(), [&](uint32_t a, uint32_t b) {
                return before(searched, a, b);
            });
        }
        // The order of the statement ahead of the searched column: the code column for
        // a text of digits, then where the text stands in the searched column.
        const bool byPosition = request.matchMode == pvQHPP && pattern != "%%";
        if (byPosition && !codeToo) {
            // By position alone: a stable counting sort, rows without a searched value
            // (position -1) last.
            std::vector<int> position(found.size());
            int highest = 0;
            for (size_t i = 0; i < found.size(); ++i) {
                const Text &v = searched.values[found[i]];
                position[i] = v ? characterPosition(*v, needle) : -1;
                highest = std::max(highest, position[i]);
            }
            const auto slot = [&](int p) { return size_t(p < 0 ? highest + 1 : p); };
            std::vector<size_t> start(size_t(highest) + 3, 0);
            for (int p : position)
                ++start[slot(p) + 1];
            for (size_t i = 1; i < start.size(); ++i)
                start[i] += start[i - 1];
            std::vector<uint32_t> sorted(found.size());
            for (size_t i = 0; i < found.size(); ++i)
                sorted[start[slot(position[i])]++] = found[i];
            found.swap(sorted);
        } else if (codeToo || byPosition) {
            const Column &codes = m_columns[size_t(std::max(code, 0))];
            std::vector<int> position(found.size());
            std::vector<uint32_t> order(found.size());
            for (size_t i = 0; i < found.size(); ++i) {
                order[i] = uint32_t(i);
                const Text &v = searched.values[found[i]];
                position[i] = v ? characterPosition(*v, needle) : -1;
            }
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
                if (codeToo) {
                    const Text &ca = codes.values[found[a]];
                    const Text &cb = codes.values[found[b]];
                    if (ca.has_value() != cb.has_value())
                        return ca.has_value();
                    if (ca && *ca != *cb)
                        return std::string_view(*ca) < std::string_view(*cb);
                }
                if (byPosition && position[a] != position[b]) {
                    // NULL (no searched value) last.
                    if (position[a] < 0 || position[b] < 0)
                        return position[b] < 0;
                    return position[a] < position[b];
                }
                return false;
            });
            std::vector<uint32_t> sorted(found.size());
            for (size_t i = 0; i < order.size(); ++i)
                sorted[i] = found[order[i]];
            found.swap(sorted);
        }
    }
    std::vector<qint64> keys;
    keys.reserve(found.size());
    for (uint32_t e : found)
        keys.push_back(m_keys[e]);
    return keys;
}

namespace {

std::mutex &indexMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::pair<QString, QString>, std::unique_ptr<LookupIndex>> &indexes()
{
    static std::map<std::pair<QString, QString>, std::unique_ptr<LookupIndex>> map;
    return map;
}

} // namespace

QString lookupIndexKey(const QString &table)
{
    const QString view = sourceViewOf(table);
    for (const LookupIndex::Source &s : sources())
        if (s.view == view)
            return s.key;
    return {};
}

LookupIndex *lookupIndexFor(SqlSession &session, const QString &table)
{
    const QString view = sourceViewOf(table);
    for (const LookupIndex::Source &s : sources()) {
        if (s.view != view)
            continue;
        std::lock_guard<std::mutex> lock(indexMutex());
        auto &slot = indexes()[{session.connectionName(), view}];
        if (!slot)
            slot = std::make_unique<LookupIndex>(s);
        return slot.get();
    }
    return nullptr;
}

void forgetLookupIndexes(SqlSession &session)
{
    std::lock_guard<std::mutex> lock(indexMutex());
    auto &map = indexes();
    for (auto it = map.begin(); it != map.end();) {
        if (it->first.first == session.connectionName())
            it = map.erase(it);
        else
            ++it;
    }
}
