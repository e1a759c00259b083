#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The loading that the main window runs when it is first shown and again after every
// change of user: the storeroom of the session, the department's right to the
// subsystem, the stock triggers, the purge of old report rows, the "WZ_" parameters
// with their lists and the user's options; last the caller's own setup (status bar
// and menus), passed as setupWindow.
//
// A department without the right or a broken stock trigger is reported and the
// application is asked to end; the remaining steps still run, and the result is
// false. A database error propagates (DbError) and stops the steps that follow.
bool LoadSessionAndParams(const std::function<void()> &setupWindow = {});

// The listed stock triggers that are missing, and every TR_WZ_ trigger that is
// disabled, by name.
QStringList InvalidStockTriggers();

// Deletes the report rows (WZ_TEMP00) written more than a day ago and commits. Rows
// of current runs stay, since other workstations may still be reading theirs.
void PurgeReportTable();

// The report table's name, qualified with the configured report schema when there
// is one. Throws DbError for a schema setting that is not a plain identifier.
QString ReportTableName();
