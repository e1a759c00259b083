#pragma once

#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class SqlSession;

// The automatic extraction of a ward's requisition ("请领单提取"): the department's last
// cut-off from WZ_KSLYQK, the new cut-off and the storeroom asked for, and the call of
// SP_WZ_QLZDCL, which builds the requisition in the database.

struct ExtractionStart
{
    enum class State { NoDepartment, NoDate, Ready };
    State state = State::NoDepartment;
    QString date; // JZRQ00, 'YYYYMMDD'
};
// Throws DbError.
ExtractionStart ReadExtractionStart(SqlSession &db, qint64 deptId);
// A stored 'YYYYMMDD' date as the dialog shows it, "YYYY.MM.DD".
QString ShownExtractionDate(const QString &yyyymmdd);
// Every storeroom (VW_WZ_KCKS00), names and numbers.
QList<ComboEntry> ExtractionStorerooms(SqlSession &db);
// Whether the new cut-off ('YYYYMMDD') lies after the stored start.
bool CutOffAfterStart(const QString &start, const QString &cutOff);
// SP_WZ_QLZDCL in a transaction of its own, committed; an error rolls it back and is
// thrown (DbError) with the procedure's own text.
void RunExtraction(SqlSession &db, qint64 deptId, qint64 storeroom, qint64 userId,
                   const QString &cutOff);

QString NoExtractionDepartmentMessage();
QString NoExtractionDateMessage();
QString CutOffNotAfterStartMessage();
