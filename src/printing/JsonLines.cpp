/*
 * Turns JSON text into a tree of JsonNode in one pass of recursive descent, marking each value
 * with the line it starts on. ParseJsonWithLines runs a Parser, whose value() looks at one
 * character and hands over to the reader for that kind; array() and object() call value() again
 * for their contents. The readers share one position, line counter and depth, and return false as
 * soon as something does not fit. The first message and the line reached then go back to the
 * caller.
 */
#include "printing/JsonLines.h"

using namespace Qt::StringLiterals;

namespace {

// Layout files nest a few levels deep; a file nested deeper than this is no layout, and
// following it further would only use up the stack.
constexpr int kMaxDepth = 200;

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) {}

    bool parse(JsonNode *root)
    {
        if (!value(root))
            return false;
        // Blanks may follow the root value, but a second value may not: "{} 1" fails here.
        skipSpace();
        if (m_pos < m_text.size())
            return fail(u"文件结尾之后还有内容"_s);
        return true;
    }

    int line() const { return m_line; }
    const QString &error() const { return m_error; }

private:
    bool fail(const QString &why)
    {
        // The first message wins, so the innermost reader that found the problem is the one
        // reported. Returning false lets callers write "return fail(...)".
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            // Tested before isSpace(), which also accepts a line feed, so that the line is
            // counted. "\r\n" counts once, the "\r" being a plain blank.
            if (c == u'\n')
                ++m_line;
            else if (!c.isSpace())
                return;
            ++m_pos;
        }
    }

    bool literal(const QString &word)
    {
        if (QStringView(m_text).mid(m_pos, word.size()) != word)
            return fail(u"无法识别的内容"_s);
        m_pos += word.size();
        return true;
    }

    bool value(JsonNode *node)
    {
        skipSpace();
        // Taken after the blanks are skipped, so it is the line of the value's first character,
        // not of the colon or comma before it.
        node->line = m_line;
        if (m_pos >= m_text.size())
            return fail(u"内容不完整"_s);
        const QChar c = m_text[m_pos];
        if (c == u'{' || c == u'[') {
            // With 200 containers open, the 201st is refused before it recurses.
            if (m_depth >= kMaxDepth)
                return fail(u"嵌套层数超过%1层"_s.arg(kMaxDepth));
            ++m_depth;
            const bool ok = c == u'{' ? object(node) : array(node);
            --m_depth;
            return ok;
        }
        if (c == u'"') {
            node->type = JsonNode::Type::String;
            return string(&node->string);
        }
        if (c == u't' || c == u'f') {
            node->type = JsonNode::Type::Bool;
            node->boolean = c == u't';
            return literal(node->boolean ? u"true"_s : u"false"_s);
        }
        // A null leaves the node's type as a new JsonNode has it.
        if (c == u'n')
            return literal(u"null"_s);
        // Any other character lands here too; for "x" the run of number characters is empty, the
        // conversion fails and the content is reported as unrecognised.
        return number(node);
    }

    bool number(JsonNode *node)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()
               && (m_text[m_pos].isDigit() || QStringView(u"+-.eE").contains(m_text[m_pos])))
            ++m_pos;
        bool ok = false;
        node->number = m_text.mid(start, m_pos - start).toDouble(&ok);
        node->type = JsonNode::Type::Number;
        return ok ? true : fail(u"无法识别的内容"_s);
    }

    bool string(QString *out)
    {
        ++m_pos; // the opening quote
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == u'"')
                return true;
            // m_line does not move inside a string, so this error names the line the string began
            // on.
            if (c == u'\n')
                return fail(u"字符串没有结束"_s);
            if (c != u'\\') {
                *out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                break;
            const QChar e = m_text[m_pos++];
            switch (e.unicode()) {
            case u'n':
                *out += u'\n';
                break;
            case u't':
                *out += u'\t';
                break;
            case u'r':
                *out += u'\r';
                break;
            case u'b':
                *out += u'\b';
                break;
            case u'f':
                *out += u'\f';
                break;
            case u'u': {
                bool ok = false;
                const ushort code = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                if (!ok)
                    return fail(u"\\u 之后应是四位十六进制数"_s);
                *out += QChar(code);
                m_pos += 4;
                break;
            }
            default:
                *out += e; // \" \\ \/
            }
        }
        return fail(u"字符串没有结束"_s);
    }

    bool array(JsonNode *node)
    {
        node->type = JsonNode::Type::Array;
        ++m_pos;
        skipSpace();
        // Handled before the loop, which demands a value each time round; hence "[]" passes and
        // "[1,]" fails.
        if (m_pos < m_text.size() && m_text[m_pos] == u']') {
            ++m_pos;
            return true;
        }
        while (true) {
            JsonNode item;
            if (!value(&item))
                return false;
            node->items << item;
            skipSpace();
            if (m_pos >= m_text.size())
                return fail(u"数组没有结束"_s);
            const QChar c = m_text[m_pos++];
            if (c == u']')
                return true;
            if (c != u',')
                return fail(u"数组的值之间应是逗号"_s);
        }
    }

    bool object(JsonNode *node)
    {
        node->type = JsonNode::Type::Object;
        ++m_pos;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u'}') {
            ++m_pos;
            return true;
        }
        while (true) {
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != u'"')
                return fail(u"应是带引号的名称"_s);
            QString name;
            if (!string(&name))
                return false;
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != u':')
                return fail(u"名称之后应是冒号"_s);
            ++m_pos;
            JsonNode member;
            if (!value(&member))
                return false;
            // Members keep their order in the text, and a repeated name is stored again, not
            // replaced.
            node->members.append({name, member});
            skipSpace();
            if (m_pos >= m_text.size())
                return fail(u"对象没有结束"_s);
            const QChar c = m_text[m_pos++];
            if (c == u'}')
                return true;
            if (c != u',')
                return fail(u"成员之间应是逗号"_s);
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_depth = 0;
    QString m_error;
};

} // namespace

// Searches in order, so the first of several equal names is returned. The pointer leads into this
// node's own list and holds only while that list is unchanged; null means the name is absent.
const JsonNode *JsonNode::member(const QString &name) const
{
    for (const auto &[key, value] : members) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// Clears root first. On failure root may hold the part read so far; errorLine and error are
// written only then, and must not be null.
bool ParseJsonWithLines(const QString &text, JsonNode *root, int *errorLine, QString *error)
{
    Parser parser(text);
    *root = JsonNode();
    if (parser.parse(root))
        return true;
    *errorLine = parser.line();
    *error = parser.error();
    return false;
}
