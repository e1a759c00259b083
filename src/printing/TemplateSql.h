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
    // Written into the statement's text (template variables), with every quote doubled;
    // otherwise bound as a query parameter.
    bool inText = false;
};

struct BoundStatement
{
    QString sql; // with "?" where a value is bound
    QVariantList values;
};

// Finds each ":" + name marker of the statement: the longest parameter name that
// follows the colon (letter case ignored) wins, so ":BMBH00" is BMBH00 and not BMBH;
// "::" casts and comments are left alone. A text parameter's marker inside a quoted
// literal is filled there (the stored statements put template variables in quotes); a
// bound parameter's marker inside a literal stays as it is written.
BoundStatement BindTemplateStatement(const QString &sql, const QList<TemplateSqlParam> &params);
