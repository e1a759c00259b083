/*
 * Owns the two sessions behind the program-wide frmDB pointer, which hisDb() turns into a
 * reference or a DbError.
 */
#include "common/UnitDB.h"

using namespace Qt::StringLiterals;

TfrmDB *frmDB = nullptr;

TfrmDB::TfrmDB(const QString &suffix, QObject *parent)
    : QObject(parent)
    , m_dbHis(std::make_unique<SqlSession>(u"HIS_DB"_s + suffix, SqlSession::Mode::NoAutoCommit))
    , m_database1(std::make_unique<SqlSession>(u"LOGIN"_s + suffix, SqlSession::Mode::AutoCommit))
{
    setObjectName(u"frmDB"_s);
}

TfrmDB::~TfrmDB()
{
    // Members die in reverse order, sessions first, so the queries must release their results
    // here.
    qrycmd = QSqlQuery();
    qrygeneral = QSqlQuery();
    if (frmDB == this)
        frmDB = nullptr;
}

SqlSession &hisDb()
{
    if (!frmDB)
        throw DbError(u"数据模块未创建"_s);
    return frmDB->dbHis();
}
