#pragma once

#include "documents/PackageLineRules.h"
#include "stockin/StockInLine.h"
#include "stockin/StockInSettings.h"

#include <QChar>
#include <QString>
#include <QStringList>

class SqlSession;

// Values the stock-in window keeps for the whole program run, shared by every open
// stock-in window.
struct StockInUnitMemory
{
    // "Y" after the user chose to correct zero-quantity lines while saving, "N" after
    // every reload of a window.
    QString zeroQuantityHighlight = QStringLiteral("N");
    // The production date typed last, on whatever line: validity months and expiry
    // dates are converted with it.
    QString lastProductionDate;
    // The manufacturer of the latest stock-in, remembered when a new document starts.
    QString manufacturerId;
    QString manufacturerName;
};
StockInUnitMemory &stockInMemory();
void resetStockInMemory();

// R(x * 10^n + 4.99 * 10^-7) / 10^n: the retail price keeps the rounding of
// RoundAmount to n decimals but always with the smallest addend.
long double RoundRetailPrice(long double x, int n);
// Whether the type name is the return to a supplier, stored as a negative stock-in.
bool isVendorReturnType(const QString &typeName);


// What becomes of a key typed into a grid column.
enum class KeyVerdict {
    Accept,
    Drop,
    // dropped, and the user is told "只能输入数字"
    DropNotANumber,
};
KeyVerdict StockInKeyFilter(LineField field, QChar key, const StockInSettings &settings);
// The typed text without the characters that the key filter drops in that column
// (so "2-3" typed into the remark becomes "23"); no message.
QString StripRefusedCharacters(LineField field, const QString &text,
                               const StockInSettings &settings);

// The columns of a stored line (WZ_RCKMX0) that come from the package view of a grid
// line. Quantities and amounts carry the sign of the document; prices never do.
struct StoredPackageValues
{
    QString CRKSL0; // packages x units per package
    QString ZHL000; // units per package
    QString BZDJ00; // |package price|
    QString CGJ000; // |RoundAmount(package price / units per package, 4)|
    QString CKPFJ0; // the same
    QString CKLSJ0; // |retail price per unit|
    QString ZJE000; // the line's amount
};
// Throws DbError when the line's units per package are not a positive number.
StoredPackageValues ConvertPackageLine(const StockInLine &line, bool vendorReturn);
// The invoice arrival to store: the line's own state, else by WZ_RKFPDWQKMRZ ("2" or
// missing stores '1', "0" stores '2', "1" stores '0', anything else nothing).
QString InvoiceArrivalToStore(const QString &lineState, const QString &parameter);
// What the pick list shows for a state ('2' empty, '0' "未到", '1' "已到"); a line
// without a state shows the entry the parameter makes its default.
QString InvoiceArrivalCaption(const QString &state, const QString &parameter);

// The derivations of line entry: what a typed value or a picked material does to the
// other fields of the line. Every edit either changes the line and returns an empty
// text, or leaves it exactly as it was and returns why.
class StockInLineRules
{
public:
    // server runs the validity/expiry conversions; memory is the unit's shared memory.
    StockInLineRules(const StockInSettings &settings, SqlSession *server,
                     StockInUnitMemory &memory = stockInMemory());

    const StockInSettings &settings() const { return m_settings; }

    // A value typed into a column: the key filter's characters are dropped, then the
    // column's rule runs. Database errors of the conversions reach the caller as
    // DbError, with the line unchanged.
    QString typed(StockInLine &line, LineField field, const QString &text) const;

    QString quantityTyped(StockInLine &line, const QString &text) const;
    QString priceTyped(StockInLine &line, const QString &text) const;
    QString unitsPerPackageTyped(StockInLine &line, const QString &text) const;
    QString productionDateTyped(StockInLine &line, const QString &text) const;
    QString monthsTyped(StockInLine &line, const QString &text) const;
    QString expiryTyped(StockInLine &line, const QString &text) const;
    // The price was set (typed or by a pick): amount and retail price follow it.
    void priceChanged(StockInLine &line) const;

    enum class Pick { NotPicked, Applied, Refused };
    // Copies the material lookup's result values (positions 1 to 30 of the lookup's
    // field list at indexes 0 to 29) into the line. Fewer than 7 values or an empty
    // name is no pick. A material whose units per package are not a positive number is
    // refused (*error says why) and the line stays as it was.
    Pick ApplyPickedMaterial(StockInLine &line, const QStringList &values,
                             QString *error = nullptr) const;

    // The line appended by Enter at the end of a line: empty but for the invoice number.
    static StockInLine nextLine(const StockInLine &current);

private:
    // The production date the conversions use: the one typed last, or none when the
    // typed value is empty.
    QString conversionDate(const QString &typedValue) const;
    QVariant serverValue(const QString &sql, const QVariantList &params) const;

    StockInSettings m_settings;
    SqlSession *m_server;
    StockInUnitMemory &m_memory;
};
