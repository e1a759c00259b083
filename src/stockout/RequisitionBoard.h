#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class SqlSession;

// What the requisition lamp board ("请领单信息") shows: the departments that have
// approved requisitions waiting for the storeroom, by name.
struct WaitingDepartment
{
    qint64 id = 0; // QLBMBH
    QString name; // QLBMMC
};

// The board's poll: one statement, prepared once and bound, read outside any
// transaction (inside one it cannot spoil it). Throws DbError.
QList<WaitingDepartment> PollWaitingDepartments(SqlSession &db, qint64 storeroom);

// The board has 30 lamps: the first 30 departments by name are shown.
inline constexpr int kBoardSlots = 30;

// The status text of a poll that failed; the next poll tries again.
QString BoardPollFailedMessage(const QString &error);
