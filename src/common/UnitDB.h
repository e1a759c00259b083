#pragma once

#include "common/SqlSession.h"

#include <QObject>
#include <QSqlQuery>
#include <memory>

// The data module: the program's two database connections and its two shared
// queries. "HIS_DB" is the main session (nothing is committed until "Commit");
// "LOGIN" the first-stage session, open only while a login connects, committing
// every statement by itself.
class TfrmDB : public QObject
{
    Q_OBJECT
public:
    // suffix tells the connections of several data modules in one process apart.
    explicit TfrmDB(const QString &suffix = {}, QObject *parent = nullptr);
    ~TfrmDB() override;

    SqlSession &dbHis() { return *m_dbHis; }
    SqlSession &Database1() { return *m_database1; }

    // The shared scratch queries: the helpers leave their last result here.
    QSqlQuery qrycmd;
    QSqlQuery qrygeneral;

private:
    std::unique_ptr<SqlSession> m_dbHis;
    std::unique_ptr<SqlSession> m_database1;
};

// The one data module of the program, created by the start-up before any database work.
extern TfrmDB *frmDB;
// The main session of frmDB; throws DbError when there is no data module.
SqlSession &hisDb();
