#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

class SqlSession;

// The entries of the filter combos of the two stock-in query windows, read from the
// dictionaries, and the category prefix the chosen entries make. Database errors
// reach the caller as DbError.

// One combo entry: the text shown and the value the window works with.
struct ComboEntry
{
    QString text;
    QString value;

    bool operator==(const ComboEntry &) const = default;
};

// The entries a statement reads: the trimmed first column shown, the trimmed second its
// value.
QList<ComboEntry> ReadComboEntries(SqlSession &db, const QString &sql,
                                   const QVariantList &params = {});

// The "<全部>" entry of the stock-in query's category combos (empty value) and the
// "全部" entries of the journal's combos (value "%").
ComboEntry allCategoriesEntry();
ComboEntry allEntry();

// Stock-in types a stock-in query offers: "全部" ("-1"), then the valid in-types except
// transfers in.
QList<ComboEntry> stockInTypeEntries(SqlSession &db);

// First-level categories, trimmed names with their codes, by code.
QList<ComboEntry> firstLevelCategories(SqlSession &db);
// Second-level categories under a first-level code (every one for an empty code), by id;
// the value is the id (stock-in query) or the code (journal).
enum class CategoryValue { Id, Code };
QList<ComboEntry> secondLevelCategories(SqlSession &db, const QString &firstLevelCode,
                                        CategoryValue value);
// Third-level categories of a second-level category id; the value is the id.
QList<ComboEntry> thirdLevelCategories(SqlSession &db, const QString &secondLevelId);
// Suppliers, trimmed names with their codes, by code.
QList<ComboEntry> supplierEntries(SqlSession &db);

// The stock-in query's prefix: the first-level code; replaced by the code of the chosen
// second-level category (by id); the code of the chosen third-level category (by id)
// appended. Empty values mean "not chosen".
QString queryCategoryPrefix(SqlSession &db, const QString &firstLevelCode,
                              const QString &secondLevelId, const QString &thirdLevelId);
// The journal's prefix: the second-level code when one is chosen, else the first-level
// code, else empty; "%" (the "全部" entries) counts as not chosen.
QString journalCategoryPrefix(const QString &firstLevelValue, const QString &secondLevelValue);
// The supplier name the journal's editable supplier box stands for: its trimmed text,
// empty (every supplier) for the "全部" entry or a blank box. A typed text that names
// no listed supplier is taken as the start of a name.
QString journalSupplierName(const QString &boxText);
