/*
 * Forwards the three button clicks to the grid, which a derived window must have set beforehand.
 */
#include "reports/ReportGridWindow.h"

#include "components/TDBgridEhAgent.h"
#include "components/WzDataGrid.h"

void ReportGridWindow::TBtnLocateClick()
{
    DBGridEh1->filterByColumn();
}

void ReportGridWindow::BtnSelectClick()
{
    DBGridEh1->agent()->ShowColumnChooser();
}

void ReportGridWindow::BtnExitClick()
{
    close();
}
