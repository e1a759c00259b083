#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "documents/DocumentEntry.h"
#include "stockin/StockInGridSettings.h"
#include "stockin/StockInLine.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

class SqlSession;

// What the stock-in input window reads of the session, the system parameters and the
// deployment settings to lay itself out: which columns it shows under which captions,
// how its lookups search, how the buyer is chosen. Taken once when the window is shown,
// so that the rules below never reach for globals and tests set exactly what a case
// needs. Texts keep the parameters' own values; the rules compare them.
struct StockInWindowSettings
{
    qint64 deptId = 0;
    int decimals = 2; // WZ_SYDJJEBLSWXS
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    std::array<QString, 11> columnFlags; // WZ_WZRK_XSZD, "Y" shows
    QString showMarkup = QStringLiteral("N"); // WZ_SFXSJCL
    QString showRetailPrice = QStringLiteral("N"); // WZ_SFXSLSJ
    std::array<QString, 4> extFieldCaptions; // WZ_XZZDMCSZ, "N" hides
    QString registrationNumbers = QStringLiteral("N"); // WZ_WZRKZJMJPHTXM
    QString hideBatchAndMarkup = QStringLiteral("N"); // WZ_RKDSRYCPHJCL
    QString showManufacturer = QStringLiteral("N"); // WZ_WZRCKDSFXZSCCJ
    QString stockInMaterialView = QStringLiteral("N"); // WZ_WZRKWZQZZD
    QString specReadOnly = QStringLiteral("N"); // WZ_WZRKDSRGGXHSFBKXG
    QString suppliersOfStoreroom = QStringLiteral("N"); // WZ_WZSCCJGHDWSFBMXZ
    QString supplierEnterToInvoice = QStringLiteral("N"); // WZ_WZRKSFDWFPH
    QString storeroomMaterials = QStringLiteral("N"); // WZ_SFKFGL
    QString allMaterialsDepts; // WZ_RKDSRXSQBPM
    QString buyersByNature = QStringLiteral("Y"); // WZ_RKXZ
    QString defaultBuyer = QStringLiteral("N"); // WZ_CGYMRBH
    QString buyerInputMode = QStringLiteral("2"); // WZ_RKLYRSRFS
    QString invoiceArrivalDefault = QStringLiteral("2"); // WZ_RKFPDWQKMRZ
    QString takeLatestSupplier; // WZ_RKDSRQZXGHDWSCCJ
    // The login hospital is the one configured as StockInWideApprovalHospital.
    bool wideApprovalColumn = false;

    StockInWindowSettings();
    // From the session, the loaded parameters, the parameter cache and the deployment
    // settings in force.
    static StockInWindowSettings current();

    bool variant(const char16_t *v) const { return siteVariant.trimmed() == QString::fromUtf16(v); }
    // The buyer is typed into the staff lookup ("2") rather than chosen from a list.
    bool buyerByLookup() const { return buyerInputMode.trimmed() == QString::fromUtf16(u"2"); }
    // 增加 selects the default buyer in the list only in input mode "1".
    bool selectsDefaultBuyerOnAdd() const
    {
        return buyerInputMode.trimmed() == QString::fromUtf16(u"1")
            && defaultBuyer != QString::fromUtf16(u"N");
    }
    // Site variant "4" keeps no buyer at all.
    bool withBuyer() const { return !variant(u"4"); }
};

// ---- the grid ------------------------------------------------------------------

// The grid's columns as the window is designed, with the widths, formats, pick lists and
// footers of its design and the visibility and captions that the parameters decide.
// tenderPeriods are the tender periods (code, name) the "中标期" column picks from.
QList<WzGridColumn> StockInDesignColumns(const StockInWindowSettings &s,
                                         const QList<QPair<QString, QString>> &tenderPeriods);

// What the parameters decide about a column, whatever the user's stored layout says.
struct StockInColumnOverride
{
    LineField field;
    std::optional<bool> visible;
    QString caption; // empty: the caption stays
};
QList<StockInColumnOverride> StockInColumnOverrides(const StockInWindowSettings &s);

// Columns the window never lets the user type into beyond the picked and derived ones.
QSet<LineField> StockInParameterReadOnlyFields(const StockInWindowSettings &s);

// The grid's columns as the settings file names them: field and caption as shown now,
// in grid order. Columns the line does not know are left out.
QList<ColumnCaption> CurrentColumnCaptions(const QList<GridColumnState> &columns);

// ---- lookups -------------------------------------------------------------------

// The parameters' changes to the material lookup after the settings file was read:
// the source view, the fields shown and their widths.
void ApplyMaterialLookupParameters(MaterialLookupLayout &layout, const StockInWindowSettings &s);
// Each time the material lookup opens: the storeroom's own materials where materials
// are kept per storeroom (and the login department is not one that sees all), and the
// free fields that have captions.
void PrepareMaterialLookupOnOpen(TQueryOption &option, const StockInWindowSettings &s);

TQueryOption SupplierLookupOption(const StockInWindowSettings &s);
TQueryOption BuyerLookupOption(const StockInWindowSettings &s);
TQueryOption DepartmentLookupOption();
TQueryOption ApprovalNumberLookupOption();

// ---- the header ----------------------------------------------------------------

// The valid in-types, by code.
ChoiceList LoadStockInTypes(SqlSession &db);
// All staff, or only buyers (staff whose nature holds 6) when WZ_RKXZ is "Y".
ChoiceList LoadBuyers(SqlSession &db, const StockInWindowSettings &s);
// The buyer selected at first: the first when WZ_CGYMRBH is "N", else the staff id it
// names (-1 when the list does not hold it).
int DefaultBuyerIndex(const ChoiceList &buyers, const QString &defaultBuyer);
// The tender periods (code, name).
QList<QPair<QString, QString>> LoadTenderPeriods(SqlSession &db);

// The supplier of the storeroom's latest stock-in that a new document starts with, and
// the manufacturer of that document's last line. Only documents made on the newest
// creation date of the whole table count; voided ones do not.
struct LatestSupplier
{
    QString docId;
    QString supplierName; // FHBMMC as the document has it, trimmed
    QString supplierId; // FHBMBH, trimmed
    // GHDWMC, GHDWBH, KHYY00, YHZH00, GHDWID, PYSM00, WBSM00 of the supplier, trimmed:
    // the row as if picked in the supplier lookup.
    QStringList supplierRow;
    QString manufacturerId;
    QString manufacturerName;
};
std::optional<LatestSupplier> FindLatestSupplier(SqlSession &db, qint64 storeroom);

// ---- texts ---------------------------------------------------------------------

QString StockInWindowCaption();
QString StockInTitle();
QString StockInBrowseHint();
QString StockInAddHint();
QString StockInModifyHint();
QString NothingToModifyMessage();
QString ConfirmedNoModifyMessage();
QString NoDocumentToDeleteMessage();
QString ConfirmedNoDeleteMessage();
QString DeleteDocumentQuestion();
QString DeleteFailedMessage();
QString CancelEditQuestion();
QString CloseUnsavedQuestion();
QString DigitsOnlyMessage();
