#pragma once

#include <QString>
#include <QtGlobal>

class SqlSession;

// Material codes (BM_WZDM00.WZDMBM): the category prefix, then a 5-digit serial. A new
// code is the greatest code of the category's pattern read as a number and increased;
// without one it is the pattern followed by "00001".

// The pattern the editor searches with for a category code (the code path of its
// filter): code + "00" for a level-2 code (3 characters), the code itself from 5
// characters on, otherwise empty (every code). In site variant "2" without a chosen
// level-2 category a 2-character code gets "000" and a 1-character one "0000".
QString materialCodePattern(const QString &categoryCode, const QString &siteVariant,
                            bool level2Chosen);

// The outcome of a code generation: the code, or the message why there is none.
struct MaterialCodeResult
{
    QString code;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The next code after the greatest code of a pattern (empty: none yet), increased by
// increment: the sum as a plain decimal number, without leading zeros. A greatest
// code that is not a whole number gives no code and says so.
MaterialCodeResult nextMaterialCode(const QString &pattern, const QString &greatest,
                                    qint64 increment);

// The greatest code that begins with the pattern, among every product, valid or void,
// of every storeroom; empty when there is none. The pattern is matched literally.
// Throws DbError.
QString greatestMaterialCode(SqlSession &db, const QString &pattern);

// The editor's next code (GenMaterialCode): the greatest code of the pattern plus the
// increment (1 when every row added before is stored, the number of rows appended
// since "增加(&A)" while they wait for the batch save). Throws DbError.
MaterialCodeResult GenMaterialCode(SqlSession &db, const QString &pattern, qint64 increment);

// The import's next code (GenImportCode) for a sheet row's level-2 and level-3 codes:
// the level-2 code, followed by the code of the first level-3 category of that code
// (of any level-2 category) when the row names one; the pattern is that when it has 5
// characters, it followed by "00" when it has 3, else the level-2 code alone. Rows
// stored earlier in the same transaction count. Throws DbError.
MaterialCodeResult GenImportCode(SqlSession &db, const QString &level2Code,
                                 const QString &level3Code);
// The pattern GenImportCode searches with. Throws DbError.
QString importCodePattern(SqlSession &db, const QString &level2Code, const QString &level3Code);

// Takes the dictionary's code lock for the session's transaction (until it ends): a
// product inserted by another workstation either is stored before the lock is had, or
// waits until the transaction ends. Throws DbError.
void LockMaterialCodes(SqlSession &db);

// Makes sure a code about to be inserted is still free, inside the inserting
// transaction: it takes the dictionary's code lock (held until the transaction ends,
// so two workstations adding at once go one after the other) and, when another
// workstation stored the code meanwhile, moves on past the greatest code of the same
// category prefix. Returns the code to insert. Throws DbError.
QString claimMaterialCode(SqlSession &db, const QString &code);
