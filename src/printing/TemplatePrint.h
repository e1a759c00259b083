#pragma once

#include <QString>
#include <QVariantList>

// A statement of the program's own with its bound values.
struct TemplateStatement
{
    QString sql;
    QVariantList values;
};

// Prints documents through a print template: master gives one row per document, detail
// the detail rows (run again for each master row; the grid's master field, when the
// template names one, keeps each document's own rows). Mode "0" shows the preview, any
// other mode prints every page on the current printer (nothing without one). The
// template number text is trimmed; a text that is no number is template 0. Failures are
// reported to the user.
//
//   PrintByTemplate({u"select * from VW_WZ_RCK000_MSQL where RCKID0 = ?"_s, {id}},
//                   {u"select * from VW_WZ_RCK000_DSQL_RK where RCKID0 = ?"_s, {id}},
//                   u"0"_s, wzParams().CustomFormatFlags[1]);
void PrintByTemplate(const TemplateStatement &master, const TemplateStatement &detail,
                     const QString &mode, const QString &templateNo);

// A stand-alone template report (its own statements and parameters) in the template
// preview. False when the template cannot be read or the parameter dialog is cancelled;
// true after the window was shown and closed (refreshing runs the report again).
bool ShowTemplateReport(int templateNo);

// The number a template text names: trimmed, 0 when it is no whole number.
int templateNumber(const QString &text);
