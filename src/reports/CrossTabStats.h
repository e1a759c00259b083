#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/GridPrintTexts.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QtGlobal>

class SqlSession;

// The rules of the cross-tab statistics by category, apart from their windows: the
// routine each window calls, the statement it builds from the number of category
// columns, the titles and widths of those columns, the print texts, and the statements
// of the detail windows.
//
// A routine leaves its result on the calling connection: the column list WZ_FLTJ00 (BH0000
// "01" ... , FLMC00 the category's name) and one of the views VW_WZ_LYTJ00, VW_WZ_CKFLTJ,
// VW_WZ_RKTHTJ (BMMC00, KSBH00, FLSLnn / FLJEnn per category, HJ0000, HJJE00; the total
// row keyed "99999" last).

enum class CrossTabKind { KSCLFYTJ, YJFYTJ, CKEJFLTJ, KSSLHZB, KSRKHZB, KSTHHZB };

// What tells the six windows apart.
struct CrossTabSetup
{
    QString formName; // "frmWZ_KSCLFYTJ"
    QString caption;
    QString routine;
    QString view;
    QString firstTitle; // "科室" or "公司名称"
    int firstWidth = 130;
    bool category = true; // the category filter is shown and passed
    bool times = false; // start and end times (CKEJFLTJ)
    bool detail = false; // a detail window opens on a row
    bool storedLayout = false; // the user's layout applied after each run
    QString printTitle; // after the hospital's name
};
const CrossTabSetup &crossTabSetup(CrossTabKind kind);

// The key of the total row.
inline constexpr char16_t kCrossTabTotalKey[] = u"99999";

// One run's inputs as the window's controls hold them.
struct CrossTabRequest
{
    QDate start;
    QDate end;
    QString category; // the chosen first-level code, empty for "<全部>"
    qint64 deptId = 0; // the login storeroom
    QTime startTime = QTime(0, 0, 0);
    QTime endTime = QTime(23, 59, 59);
};

// The routine's arguments in their order: the dates as 'YYYYMMDD' (swapped when the start
// lies after the end), the category (not for YJFYTJ), the storeroom, and for CKEJFLTJ the
// times as 'HH:MM:SS' (never swapped).
QVariantList CrossTabArguments(CrossTabKind kind, const CrossTabRequest &request);

// What a routine answered: P_YHMSG0 trimmed (empty when it succeeded) and P_SYSMSG.
struct CrossTabAnswer
{
    QString userMessage;
    QString systemMessage;
    bool succeeded() const { return userMessage.isEmpty(); }
};
// Calls the window's routine on the session, in a transaction of its own that it
// commits. Throws DbError when the call itself fails (it is rolled back).
CrossTabAnswer RunCrossTab(SqlSession &db, CrossTabKind kind, const CrossTabRequest &request);

// n, read with "select count(*) c1 from WZ_FLTJ00".
int CrossTabCategoryCount(SqlSession &db);
// The column list: BH0000 trimmed -> FLMC00.
QMap<QString, QString> CrossTabCategoryTitles(SqlSession &db);

// The measures shown: both, or for CKEJFLTJ what its check boxes say.
struct CrossTabMeasures
{
    bool quantities = true;
    bool amounts = true;
};
// "FLSL0" i up to 9, "FLSL" i from 10 on; likewise "FLJE".
QString CrossTabQuantityField(int i);
QString CrossTabAmountField(int i);
// The statement over the view for n categories. CKEJFLTJ (ckejfltj true) picks the
// measures; the others always show both.
QString CrossTabStatement(int n, const QString &view, bool ckejfltj = false,
                          const CrossTabMeasures &measures = {});
// The title of a category column: characters 5 and 6 of its field name select the
// column-list row of that number; empty when there is none.
QString GetCategoryColumnTitle(const QString &fieldName, const QMap<QString, QString> &titles);
// The grid columns of the statement's fields, by position: the row name (first title
// and width), the hidden key, then "T|数量" (60) / "T|金额" (70) per category and
// "合计|数量" / "合计|金额" (90). amountFormat is the number format of amounts.
QList<WzGridColumn> CrossTabColumns(const QStringList &fields, const QMap<QString, QString> &titles,
                                    const QString &firstTitle, int firstWidth,
                                    const QString &amountFormat);

// 打印(&T): the window's title, the subtitle with the category and the dates as picked
// ("YYYY.MM.DD"; CKEJFLTJ with the times) and the footer with the user and the day.
GridPrintTexts CrossTabPrintTexts(CrossTabKind kind, const QString &hospital,
                                  const QString &categoryText, const CrossTabRequest &request,
                                  const QString &userName, const QDate &today);
// 导出Excel (CKEJFLTJ): title, subtitle and closing line.
GridPrintTexts CrossTabExportTexts(const QString &categoryText, const CrossTabRequest &request,
                                   const QString &userName, const QDate &today);

// --- Detail windows ------------------------------------------------------------------

enum class CrossTabDetailKind { StockOut, StockIn, SupplierReturn };

// "全部" (empty value), then the second-level categories whose code begins with the
// first-level code, by id (values YJFLID).
QList<ComboEntry> CrossTabSecondLevelEntries(SqlSession &db, const QString &firstLevelCode);

// The lines behind a row: posted documents of the storeroom confirmed from start to end
// (as given, not reordered), of materials whose code matches the pattern (a prefix
// pattern as StockCodePrefix makes it, "%" for all), of the
// row's department or supplier (all for an empty key). Supplier returns carry the sign
// of their type (退货入库 negated, 退货 as stored).
DocumentListQuery CrossTabDetailRows(CrossTabDetailKind kind, qint64 deptId, const QDate &start,
                                     const QDate &end, const QString &codePattern,
                                     const QString &rowKey);
// The grid's columns; the stock-out list has the department's name in front.
QList<WzGridColumn> CrossTabDetailColumns(CrossTabDetailKind kind, const QString &amountFormat);
// 打印(&T) of a detail window.
GridPrintTexts CrossTabDetailPrintTexts(CrossTabDetailKind kind, const QString &hospital,
                                        const QString &firstLevelText,
                                        const QString &secondLevelText, const QDate &start,
                                        const QDate &end, const QString &userName,
                                        const QDate &today);
