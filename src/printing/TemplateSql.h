#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// A statement of a print template with its ":name" markers filled: template variables
// written into the text, parameters from the dialog bound.

// One named value a statement may refer to.
struct TemplateSqlParam
{
    QString name;
    QVariant value;
    // A template variable: its value stands in the statement's text as a literal (see
    // BindTemplateStatement); otherwise it is bound as a query parameter.
    bool inText = false;
};

struct BoundStatement
{
    QString sql; // with "?" where a value is bound
    QVariantList values;
};

// Finds each ":" + name marker of the statement: the longest parameter name that
// follows the colon (letter case ignored) wins, so ":BMBH00" is BMBH00 and not BMBH;
// "::" casts, quoted names and comments are left alone.
//
// A template variable becomes text whose meaning no value can change: outside quotes a
// quoted literal of its own; inside a quoted text (the stored statements put template
// variables in quotes) its characters with every quote doubled, and in an E'...' text
// every backslash too. A value that would end a $tag$ text is refused (DbError).
// A bound parameter's marker becomes "?" outside quotes and stays as written inside.
BoundStatement BindTemplateStatement(const QString &sql, const QList<TemplateSqlParam> &params);
