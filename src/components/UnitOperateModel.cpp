/*
 * Makes a document window that starts maximised and is deleted on close, passing its activation
 * and closing to the shared MDI rules.
 */
#include "components/UnitOperateModel.h"

#include "components/MdiChildRules.h"

using namespace Qt::StringLiterals;

TfrmOperateModel::TfrmOperateModel(QWidget *parent) : TfrmRootModel(parent)
{
    setWindowTitle(u"子窗体模板--业务类"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setStartMaximized(true);
}

void TfrmOperateModel::FormActivate()
{
    MdiChildActivated();
}

void TfrmOperateModel::FormClose()
{
    MdiChildClosing(this);
}
