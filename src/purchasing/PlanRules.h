#pragma once

#include "components/GridColumn.h"
#include "components/QueryOption.h"
#include "purchasing/PlanLine.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

// The rules of the plan windows that need no window: what they read of the session and
// the parameters, the lookups, the grid columns, a picked material, typed values, the
// checks before a save and the texts.

// Plan categories JHLB00, in the order the drop-down list offers them.
struct PlanCategory
{
    const char16_t *value;
    const char16_t *name;
};
inline constexpr PlanCategory kPlanCategories[] = {
    {u"1", u"临时计划"},
    {u"2", u"月计划"},
    {u"3", u"年计划"},
};
// The caption of a status CGJHBZ ("已开单" ...); the value itself when it is none.
QString planStatusName(const QString &status);
// The status values with their captions, as the query window's list shows them.
QList<QPair<QString, QString>> planStatusNames();

// What the plan windows read of the session, the loaded parameters, the parameter
// cache and the user's options, taken once when a window is shown. Texts keep the
// parameters' own values; the rules compare them.
struct PlanSettings
{
    qint64 deptId = 0;
    qint64 userId = 0;
    QString oneSupplier = QStringLiteral("N"); // WZ_CHJHSFYGHDWJXCG
    QString hideSuggestions = QStringLiteral("N"); // WZ_CHJHSFBXSLB
    QString approvalLimit = QStringLiteral("0"); // WZ_WZSHXZ
    QString quantityToUpperLimit = QStringLiteral("N"); // WZ_CGSLMRQKWH
    int decimals = 2; // WZ_SYDJJEBLSWXS
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    QString storeroomMaterials = QStringLiteral("N"); // WZ_SFKFGL, compared untrimmed
    QString lineLimit = QStringLiteral("N"); // WZ_CRKDSR_XZJLS
    std::array<QString, 4> extFieldCaptions; // "N": the field is not used
    std::array<QString, 4> extFieldFromMaterial;
    std::array<QString, 4> extFieldNumeric;
    QString autoAudit = QStringLiteral("N"); // entry 0 of AutoAuditFlags
    bool askConfirm = false; // the user's option WZ_SFTSQR

    PlanSettings();
    static PlanSettings current();

    // Plans are bought from one supplier, picked in the header.
    bool oneSupplierPerPlan() const;
    bool combinedSizeColumn() const; // site variant "9"
    bool autoAuditOn() const;
    // WZ_WZSHXZ as a number; 0 when it is not one.
    long double approvalLimitValue() const;
};

// ---- lookups -------------------------------------------------------------------

// 采购仓库: the storerooms; item 4 of a pick is the department id.
TQueryOption PlanStoreroomLookupOption();
// 供货单位 of the header; item 4 of a pick is the supplier id.
TQueryOption PlanHeaderSupplierLookupOption();
// The material lookup over the name cell (VW_WZ_WZXXCG), valid materials only; a pick
// holds the values PlanMaterialValue names, in that order.
TQueryOption PlanMaterialLookupOption();
// The supplier lookup over a line's supplier cell.
TQueryOption PlanLineSupplierLookupOption();
// The suppliers of the audit and transfer windows: valid ones only; the transfer
// window lists the code first.
TQueryOption PlanAuditSupplierLookupOption();
TQueryOption PlanTransferSupplierLookupOption();
// The purchase methods of the audit window; item 4 of a pick is the method's id.
TQueryOption PurchaseMethodLookupOption();

// Each time the material lookup opens: where materials are kept per storeroom, only
// those of storeroomId (the login department, or with site variant "2" the purchasing
// storeroom); the free fields that have captions, with them, 40 wide.
void PreparePlanMaterialLookup(TQueryOption &option, const PlanSettings &s, qint64 storeroomId);

// Positions of the values of a material pick (VW_WZ_WZXXCG).
enum PlanMaterialValue {
    MatWZMC00 = 0, MatGJMC00, MatBZDW00, MatBZBHSL, MatWZSXMC, MatWZGG00, MatWZXH00,
    MatPYSM00, MatWBSM00, MatWZID00, MatWZDMBM, MatSXDM00, MatWZLBMC, MatRKDJ00, MatRKDJBZ,
    MatKCZSL0, MatSCCJZW, MatZBXH00, MatZBQNM0, MatGGXH00, MatGHDWMC, MatBZKCSL, MatXZZD01,
    MatXZZD02, MatXZZD03, MatXZZD04, MatKCSX00, MatKCXX00, MatValueCount
};

// ---- lines ---------------------------------------------------------------------

// What a material pick takes from outside the picked row.
struct PlanPickContext
{
    // The header supplier's pick and the manufacturer lookup's last pick (empty when
    // none), and the manufacturer the window remembers (read and set).
    QStringList headerSupplierPick;
    QStringList manufacturerPick;
    QString *rememberedManufacturer = nullptr;
};
// Copies a picked material into the line (ApplyPickedPlanMaterial): only for a pick of
// more than six values; a value that does not convert ends the copying where it stands.
// Returns whether anything was copied.
bool ApplyPickedPlanMaterial(PlanLine &line, const QStringList &values, const PlanSettings &s,
                             const PlanPickContext &context);

// The planned amount of a line: quantity x price, unrounded; empty without a quantity.
void DerivePlanAmount(PlanLine &line);
// A value typed into the input grid: numbers must be numbers (the amount follows a
// typed quantity or price); returns why a text is refused, empty when it was taken.
QString TypePlanValue(PlanLine &line, PlanField field, const QString &text, const PlanSettings &s);
// A character typed into a column of the input grid that the column refuses; *notify
// says whether the user is told "只能输入数字".
bool PlanKeyRefused(PlanField field, QChar key, const PlanSettings &s, bool *notify = nullptr);

// The checks before a save (ValidatePlanLines), in order.
struct PlanValidation
{
    bool ok = false;
    QString message; // empty: refused without a message
    bool focusStoreroom = false;
    bool focusHeaderSupplier = false;
    int row = -1; // otherwise the cell to put the cursor on
    PlanField field = PlanField::WZMC00;
    // The names of the lines priced at or above the approval limit; the warning the
    // save shows and then goes on with (empty: no warning).
    QString approvalWarning;
};
struct PlanValidationInput
{
    bool storeroomGiven = false; // picked, or the plan's own in modify state
    bool headerSupplierGiven = false;
};
PlanValidation ValidatePlanLines(const std::vector<PlanLine> &lines, const PlanValidationInput &in,
                                 const PlanSettings &s);

// Enter in a column of the input grid that starts the next line rather than moving on.
bool PlanEnterStartsLine(PlanField field);

// ---- the grids -----------------------------------------------------------------

// The input window's lines, as designed, with the amount's display format.
QList<WzGridColumn> PlanInputColumns(int decimals);
// The fields the input window lets the user type into.
QList<PlanField> PlanInputEditableFields();

// ---- texts ---------------------------------------------------------------------

QString PlanInputCaption();
QString PlanInputTitle();
QString PlanSavedMessage();
QString PlanSavedPrintQuestion();
QString PlanConfirmQuestionAfterSave();
QString PlanConfirmedMessage();
QString PlanCloseUnsavedQuestion();
QString PlanDeleteLineQuestion();
QString PlanDeleteLineFailedMessage();
QString ManufacturerSaveFailedMessage();
// "单据已被其他用户修改，请刷新后重试！"
QString PlanChangedElsewhereMessage();
