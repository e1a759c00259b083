#pragma once

#include <QList>
#include <QString>

#include <optional>

// A statement's text cut into the segments the server's lexer sees in it, with
// standard_conforming_strings on (every session of the program runs so): code, quoted
// texts of the three kinds, quoted names and comments. What lies inside a quoted text,
// a quoted name or a comment can neither end the statement nor hold a placeholder.
struct SqlSegment
{
    enum class Kind {
        Code,
        Text,       // '...', a doubled quote inside; also B'', X'', N'' and U&''
        EscapeText, // E'...', where a backslash takes the next character along
        DollarText, // $tag$...$tag$
        Name,       // "...", a doubled quote inside
        Comment,    // -- to a line feed or carriage return, or /* ... */ (they nest)
    };
    Kind kind = Kind::Code;
    qsizetype begin = 0; // the whole segment, quotes and comment marks included
    qsizetype end = 0;
    QString delimiter; // of a DollarText: "$tag$"
    // A quoted text, name or comment that the text ends inside of.
    bool unterminated = false;

    bool isQuotedText() const
    {
        return kind == Kind::Text || kind == Kind::EscapeText || kind == Kind::DollarText;
    }
};

QList<SqlSegment> SplitSqlSegments(const QString &sql);

// The statement of a text that holds exactly one (a query or any other), without the
// semicolons that end it and what follows them (blanks and comments only); nothing when
// the text holds no statement, several, or ends inside a quoted text or comment.
std::optional<QString> SingleSqlStatement(const QString &sql);

// Whether the statement is a query: it begins (after blanks, comments and opening
// parentheses) with SELECT, WITH, VALUES or TABLE.
bool IsSqlQuery(const QString &statement);
