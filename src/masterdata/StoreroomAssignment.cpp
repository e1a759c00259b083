/*
 * Lists products by their storeroom and moves them between a storeroom and none. The storeroom is
 * kept on the product in BM_WZDM00, so all item rows of a product in WZ_WZXX00 move together. Both
 * moves put the state they expect into the where clause and judge by the number of changed rows,
 * which makes check and change one step.
 */
#include "masterdata/StoreroomAssignment.h"

#include "common/db/SqlHelpers.h"
#include "common/db/SqlSession.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Statement assignmentListStatement(bool assigned, const QString &categoryCode, qint64 storeroom)
{
    // Conditions and parameters must be added in the same order, as the placeholders are
    // positional. With assigned true, storeroom 5 and a category, the parameters are 5 and then
    // the prefix pattern; with assigned false the storeroom is not used.
    Statement s {u"select d.WZDMBM, d.WZMC00, x.WZGG00, x.BZDW00, x.RKDJ00, x.WZID00, x.WZDMID"
                 " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID where "_s,
                 {}};
    if (assigned) {
        s.sql += u"d.KFBMBH = ?"_s;
        s.params << storeroom;
    } else {
        s.sql += u"d.KFBMBH is null"_s;
    }
    if (!categoryCode.trimmed().isEmpty()) {
        s.sql += u" and d.WZDMBM like ?"_s;
        s.params << likePrefixPattern(categoryCode.trimmed());
    }
    s.sql += u" order by x.WZDMID, x.WZID00"_s;
    return s;
}

bool assignProduct(SqlSession &db, const QString &productId, qint64 storeroom)
{
    // The product moves only from where the window showed it: a storeroom another
    // workstation assigned it to meanwhile keeps it.
    return db
               .exec(u"UPDATE BM_WZDM00 SET KFBMBH = ? WHERE WZDMID = ? and KFBMBH is null"_s,
                     {storeroom, productId.trimmed()})
               .numRowsAffected()
        == 1;
}

bool releaseProduct(SqlSession &db, const QString &productId, qint64 storeroom)
{
    // A product shown under storeroom 5 but meanwhile moved to 7 matches no row: it stays in 7 and
    // the result is false.
    return db
               .exec(u"UPDATE BM_WZDM00 SET KFBMBH = NULL WHERE WZDMID = ? and KFBMBH = ?"_s,
                     {productId.trimmed(), storeroom})
               .numRowsAffected()
        == 1;
}

QString productMovedMessage()
{
    return u"物资已被其他用户修改，请刷新后重试！"_s;
}

Statement initialsListStatement()
{
    return {u"select * from BM_WZDM00 where SFYX00 = 'Y' order by WZDMID"_s, {}};
}

void saveInitials(SqlSession &db, const QString &productId, const QString &pinyin,
                  const QString &wubi)
{
    db.exec(u"UPDATE BM_WZDM00 SET PYSM00 = ?, WBSM00 = ? WHERE WZDMID = ?"_s,
            {pinyin.trimmed(), wubi.trimmed(), productId.trimmed()});
}
