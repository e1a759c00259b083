/*
 * Makes a query window that is deleted on close, passing its activation and closing to the shared
 * MDI rules.
 */
#include "components/UnitQueryModel.h"

#include "components/MdiChildRules.h"

using namespace Qt::StringLiterals;

TfrmQueryModel::TfrmQueryModel(QWidget *parent) : TfrmRootModel(parent)
{
    setWindowTitle(u"子窗体模板--查询统计类"_s);
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmQueryModel::FormActivate()
{
    MdiChildActivated();
}

void TfrmQueryModel::FormClose()
{
    MdiChildClosing(this);
}
