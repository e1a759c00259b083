#pragma once

#include "returns/ReturnLine.h"
#include "returns/ReturnSettings.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The rules of a return document that every return window applies: the return modes
// of WZ_WZTKZHTKXS, the types, directions and signs they store, the line amounts and
// what a line picked from a lookup takes, and the checks before a save.

// The return mode: "0" and "3" book an in-type return '07' entered in packages, "1",
// "2" and "4" an out-type return '32' entered in units and stored negative.
struct ReturnMode
{
    QChar code;

    static std::optional<ReturnMode> parse(const QString &value);
    bool packages() const { return code == u'0' || code == u'3'; }
    QString type() const { return packages() ? QStringLiteral("07") : QStringLiteral("32"); }
    // RCKLB0, and p_IOFLAG of the document number.
    QString direction() const { return packages() ? QStringLiteral("1") : QStringLiteral("2"); }
};
// The refusal of a value that is not a return mode: the return windows do not open.
QString ReturnModeErrorMessage();

inline constexpr char16_t kLoanReturnType[] = u"29";

// The header pair of a return: the mode's type, or the loan return '29' (out-type, the
// department as receiver) when it is chosen.
struct ReturnKind
{
    QString direction; // RCKLB0
    QString type; // RCKLX0
    // The department is the sender (FHBMBH) in the in-type return, else the receiver.
    bool departmentSends() const { return direction == QStringLiteral("1"); }
};
ReturnKind ReturnKindOf(const ReturnMode &mode, bool loanReturn);

// Which lookup feeds a line's name cell.
enum class ReturnLookup { None, Material, Issued, DeptStock };
ReturnLookup LineLookupFor(const ReturnSettings &s);

// A picked lookup row by column name (lower case).
using LookupRow = QHash<QString, QString>;
// Copies the picked row into the line (FillLineFromLookup): the discount rate 1, names,
// units, prices, manufacturer, batch number and free fields in use, and the retail
// price from the row's price and markup rounded to the document's decimals.
void FillReturnLine(ReturnLine &line, const LookupRow &row, ReturnLookup source,
                    const ReturnSettings &s);

// A value typed into a quantity or price cell, with the amounts it recomputes. A
// price with more than four decimals is rounded to four. Returns false for a text
// that is not a number (the quantity keeps its value, a price becomes 0).
bool TypeIntoLine(ReturnLine &line, RtField field, const QString &text, int decimals);

// The values a line is stored with (WZ_RCKMX0), by mode: prices always absolute; the
// package modes store units (packages x units per package) at the unit price of the
// package price, the unit modes and the loan return store negative quantity and amount.
// unitsPerPackage is that of the line's item row.
struct StoredReturnLine
{
    QString CRKSL0;
    QString CGJ000;
    QString CKPFJ0; // empty: CGJ000
    QString ZJE000;
    QString BZDJ00;
    QString CKLSJ0;
    QString KL0000;
};
StoredReturnLine StoreReturnLine(const ReturnLine &line, const ReturnMode &mode, bool loanReturn,
                                 const QString &unitsPerPackage);

// A refusal of ValidateDocumentLines: the message, the line and the column to focus.
struct ReturnLineProblem
{
    QString message;
    int row = -1;
    RtField field = RtField::WZMC00;
};
// What refuses one line: the problem with that line's row, the message and the column.
using ReturnLineRefusal = std::function<ReturnLineProblem(const QString &message, RtField field)>;
// The lines checked in order: a line without a material name is refused ("物质名称不能为空!"),
// then check is asked about it (refuse makes its problem); the first problem, or nothing.
std::optional<ReturnLineProblem> FirstReturnLineProblem(
    const std::vector<ReturnLine> &lines,
    const std::function<std::optional<ReturnLineProblem>(const ReturnLine &line,
                                                         const ReturnLineRefusal &refuse)> &check);
// The line cap of a return refusing a document of count lines: "N" allows twelve, a
// number that many; nothing when the lines fit.
std::optional<ReturnLineProblem> ReturnLineCapProblem(const QString &lineCap, int count);
// Whether the line's discount (KL0000) lies outside 0 to 1.
bool ReturnDiscountOutOfRange(const ReturnLine &line);
struct ReturnValidationInput
{
    const std::vector<ReturnLine> *lines = nullptr;
    bool returnerChosen = false;
    bool loanReturn = false;
    // Site variant "8", unit modes: what the returner was issued of an item row over
    // all its batches (0 without any).
    std::function<QString(const QString &wzid)> issuedQuantity;
};
// The checks before a save, in order; nothing when the document may be saved. A
// document without lines is refused with an empty message.
std::optional<ReturnLineProblem> ValidateReturnLines(const ReturnValidationInput &in,
                                                     const ReturnMode &mode,
                                                     const ReturnSettings &s);

// The question of the line cap when a line ends past the last column (empty: none).
QString ReturnLineCapQuestion(const QString &lineCap, int lineCount);
// The question of the line cap when an application's line ends: from the package price
// as for every return, from the expiry date or the last column only at twelve lines,
// whatever the cap.
QString ApplicationLineCapQuestion(const QString &lineCap, int lineCount, bool fromPrice);

// Messages.
QString ReturnChangedElsewhereMessage();
// A chosen confirmation date that is not a date.
QString ReturnDateInvalidMessage();
QString ReturnSavedMessage(const QString &number);
QString ConfirmReturnQuestion();
QString ReturnPrintAfterConfirmQuestion();
QString AuditReturnQuestion();
QString RegisterLossQuestion();
QString ReturnAuditLossQuestion();
QString PrintAfterLossAuditQuestion();
QString ReturnAskCaption();
