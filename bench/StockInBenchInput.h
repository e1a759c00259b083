#pragma once

// What the stock-in benchmarks save: the clerk, the storeroom and the header of a
// purchase stock-in of the test template's supplier.

#include "BenchData.h"

#include "stockin/StockInSave.h"

#include <utility>
#include <vector>

namespace bench {

constexpr qlonglong kStockInUser = 9001;

inline StockInSettings stockInSettings()
{
    using namespace Qt::StringLiterals;
    StockInSettings s;
    s.userId = kStockInUser;
    s.deptId = kStore;
    s.deptName = u"物资总库"_s;
    return s;
}

inline StockInDocumentInput purchaseStockIn(std::vector<StockInLine> lines)
{
    using namespace Qt::StringLiterals;
    StockInDocumentInput input;
    input.state = StockInEditState::Add;
    input.typeCode = u"01"_s;
    input.typeName = u"采购入库"_s;
    input.buyerId = QString::number(kStockInUser);
    input.supplierText = u"测试医药有限公司"_s;
    input.supplierId = u"1"_s;
    input.supplierPicked = true;
    input.lines = std::move(lines);
    return input;
}

} // namespace bench
