#pragma once

#include "masterdata/DictionaryWindow.h"

class DictionaryCellLookup;
class TInputEditBDE;

// 库存物资仓库维护: the departments that are storerooms of this subsystem (BM_WZKFB0), in
// their order, each with the switch of the special requisition audit. A storeroom is
// picked from the hospital's departments by typing into the name column.
class TfrmWZ_KCKSWH : public DictionaryWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_KCKSWH(QWidget *parent = nullptr);

    TInputEditBDE *IEdtKS = nullptr;

    // "修改(&E)": edit mode, the cursor on "特殊请领审核".
    void TBtnEditClick() override;
    // The department picked in the lookup goes into the row.
    void FillStoreroomFromLookup(int row, const QStringList &values, bool byEnter);

protected:
    Statement listStatement() const override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    DictionaryCellLookup *m_lookup = nullptr;
};
