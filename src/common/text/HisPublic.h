#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantList>

class QSqlQueryModel;

// Small routines shared by the shell and the business windows. Those that need the
// window system or the printer live in common/widgets/HisPublicWidgets.h.

// The separators the program writes dates and times with, whatever the locale says.
inline constexpr char16_t kDateSeparator = u'.';
inline constexpr char16_t kTimeSeparator = u':';

// True when every character is a digit, "." or "-" (so also for the empty text and
// for texts made only of "." and "-").
bool IsNumeric(const QString &text);
// True when the text is not empty and every character is "0" to "9".
bool IsAllDigits(const QString &text);
// "H:M:S" without leading zeros ("9:5:7").
QString TimeToHMS(const QTime &time);
// "YYYY.MM.DD" with separators, "YYYYMMDD" without.
QString DateToYMD(bool withSeparators, const QDate &date);

// Whether the database converts the text with the format 'YYYY.MM.DD'. The server's
// to_date quietly accepts texts that are no date (day 00, text after the date, year
// 0000), so the converted date must also read back as the same numbers as the text. False for the empty text and on any database error.
bool IsValidOraDate(const QString &text);
// The date text converted by the database with the format (default "YYYY.MM.DD") and
// written back with it, which normalises it ("2024.3.5" -> "2024.03.05"). Empty for an
// empty date text, when the conversion fails and on a database error.
QString ReformatDate(const QString &format, const QString &dateText);

// Makes the server's clock the program's own: the workstation clock is left alone and
// the difference goes to ServerClock. Throws DbError when the server cannot be read.
void SyncClockToServer();

// An old 15-digit citizen id as the 18-digit id: "19" in front of the two-digit year
// and the GB 11643 check character ("x" in lower case). Empty for any other length and
// for a text that is not all digits.
QString Id15To18(const QString &id);

// Replaces the file by one holding the text (GBK, CR LF after it): one line, or the
// lines of a text joined with CR LF.
// Returns false when the file cannot be written.
bool SaveTextFile(const QString &text, const QString &fileName);

// Every occurrence of search, left to right and without overlapping, replaced; the
// replacement is not searched again; letter case counts; an empty search changes nothing.
QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);

// An amount in whole cents. Its own type so that a plain number never passes for cents.
struct Cents
{
    qint64 value = 0;
};
// The amount in Chinese capital numerals as printed on documents ("壹佰元整"). "零元" for
// zero; a negative amount gives the words of its absolute value. An amount above
// 9999999999999.99 (either sign) shows "金额溢出." and gives the empty text.
QString AmountToChineseWords(Cents amount);
// The same for a decimal text such as "1000000.01" or "-12.5" (blanks around it are
// ignored); more than two decimals are rounded half away from zero. Empty for a text
// that is not a number.
QString AmountToChineseWords(const QString &amount);
// The same for an amount already rounded to cents by the caller; any remaining
// fraction of a cent is rounded half away from zero.
QString AmountToChineseWords(long double amount);
// The words as the documents print an amount of either sign: those of its absolute value
// with "-" in front when it is below zero once rounded to cents ("-叁拾伍元伍角整" for
// "-35.5"). Empty for a text that is not a number.
QString SignedAmountWords(const QString &amount);

// A grid column's sort marker as the user set it by clicking the title.
enum class SortMarker { None, Up, Down };
struct GridSortColumn
{
    QString fieldName;
    SortMarker marker = SortMarker::None;
};

// The statement with its ORDER BY clause replaced by one for the grid's sort markers,
// columns in grid order; "up" sorts descending. Without any marker the ORDER BY is
// removed. Nothing outside the clause changes (literals, names, LIMIT and the like).
// The sort key of a column is its field name when the select list holds "*"; otherwise
// the alias (or double-quoted part) of the last select-list entry naming the field,
// matched without regard to letter case, or the field name when none does.
QString sortedStatement(const QString &sql, const QList<GridSortColumn> &columns);

// Re-runs the model's query on the main session, ordered by the grid's sort markers,
// with the values bound to it before. Does nothing unless the query is active and has
// rows. A database error of the new statement reaches the caller as DbError.
void ApplyGridSortToQuery(QSqlQueryModel &model, const QList<GridSortColumn> &columns);
// The same with the parameter values given by the caller.
void ApplyGridSortToQuery(QSqlQueryModel &model, const QList<GridSortColumn> &columns,
                          const QVariantList &params);
