#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <utility>

class BandedReport;

// The document prints through layout files: a layout of the program's "layouts" folder,
// named after the document kind, filled with the document's rows as the dataset
// "frxDBDataset1" (and, for the return approval form, with named texts). A site may
// change these files without a new program version; the program only guarantees the
// dataset's name and columns and the names of the texts it sets.

// The base names of the layout files.
inline constexpr char16_t kStockInLayout[] = u"库存物资入库单";
inline constexpr char16_t kStockOutLayout[] = u"库存物资出库单";
inline constexpr char16_t kVendorReturnLayout[] = u"库存物资退货单";
inline constexpr char16_t kPriceAdjustLayout[] = u"库存物资调价单";
inline constexpr char16_t kReturnApprovalLayout[] = u"退货审批单";

// The dataset every layout file of a document reads its rows from.
inline constexpr char16_t kLayoutDataset[] = u"frxDBDataset1";

// The statement of a layout's dataset, its values bound.
struct LayoutFileStatement
{
    QString sql;
    QVariantList values;
};

// The lines of a stock-in (every column of VW_WZ_RCKMX0), with the category code WZLBBH,
// the document's type name, supplier, buyer, maker, confirmer and number, and QRRQ00 the
// confirmation date as "YYYY年MM月DD日"; ordered by WZLBBH so that a layout can give each
// category a page of its own.
LayoutFileStatement StockInLayoutStatement(qint64 docId);
// The same for a stock-out or a supplier return, with the receiver SHBMBH and SHBMMC,
// FHR000 the user who prints and DXZJE0 the line's amount in Chinese capitals.
LayoutFileStatement StockOutLayoutStatement(qint64 docId, const QString &userName);
// Every column of VW_WZ_WZPCTJ for the price adjustments.
LayoutFileStatement PriceAdjustLayoutStatement(const QList<qint64> &adjustments);

// The texts of the return approval form by the names of its text objects: MemoKDRQ00,
// MemoRCKDH0, MemoZJE000 (the total in Chinese capitals and in figures), MemoKHYY00,
// MemoYHZH00, MemoSHBMMC. A document whose receiver is no active supplier gives empty
// texts and the amount "零元". Throws DbError.
QList<std::pair<QString, QString>> ReturnApprovalMemos(qint64 docId);

// Puts text into the named text object of the report with every "[" as "【" and every
// "]" as "】", so that no part of it is read as a placeholder. False when the layout
// has no text of that name.
bool SetFrxMemoText(BandedReport &report, const QString &objectName, const QString &text);

// What a layout-file print does with the filled layout.
enum class LayoutOutput {
    Preview,  // the preview, from which the user prints
    Print,    // every page on the printer at once
    Edit,     // the layout file opens in the desktop's editor (the administrator only)
    LoadOnly, // nothing is shown
};
// The output by the type the document prints pass: 1 preview, 2 editing, else nothing.
LayoutOutput LayoutOutputOfType(int type);

// The layout file of a base name; the warning "<file>不存在，请联系管理员！" when it is
// missing, then false.
bool LayoutFileAvailable(const QString &baseName);

// Loads the layout, fills its dataset from the statement (when there is one) and its
// named texts, and gives it to the output. False with the reason in *error when the
// layout cannot be read; database errors throw DbError.
bool PrintLayoutFile(const QString &baseName, const LayoutFileStatement *statement,
                     const QList<std::pair<QString, QString>> &memos, LayoutOutput output,
                     QString *error);
