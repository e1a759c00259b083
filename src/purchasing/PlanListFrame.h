#pragma once

#include "components/GridColumn.h"
#include "components/UnitQueryModel.h"

#include <QHash>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>

#include <functional>

class DbError;
class PlanLineModel;
class QSplitter;
class QToolBar;
class QToolButton;
class WzDataGrid;

// A plan list as the plan windows read it: the rows of VW_WZ_CGJH00 that the window's
// filter selects. The purchase method (CGFSMC, CGFS00) of a row may be changed in the
// list until the list is read again: the audit window keeps its edits here, per plan, so
// that a re-sort keeps them.
class PlanListModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    explicit PlanListModel(QObject *parent = nullptr);

    // Runs the list on the main session and forgets the edits. Throws DbError, leaving
    // the list as it was.
    void read(const QString &sql, const QVariantList &params);
    void clear() override;

    // The plan number of a row (of this model); empty outside the rows.
    QString planNo(int row) const;
    QString text(int row, const QString &field) const;
    // The row showing a plan; -1 when none does.
    int rowOfPlan(const QString &planNo) const;

    // Whether the purchase method may be typed (the audit window's modify state).
    void setMethodEditable(bool on);
    // Sets a row's purchase method (name and id).
    void setMethod(int row, const QString &name, const QString &id);
    // The purchase-method ids of every plan of the list, as shown: (plan, id).
    QList<QPair<QString, QString>> methods() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Method
    {
        QString name;
        QString id;
    };
    QHash<QString, Method> m_methods;
    bool m_methodEditable = false;
};

// The plan list frame of the plan windows (confirmation, audit, transfer, query): the
// plans on top and the lines of the current plan below, a tool bar with the window's
// buttons and the record navigator, refresh, the column chooser and the Alt keys. Each
// window gives its filter, its columns and its buttons.
class PlanListFrame : public TfrmQueryModel
{
    Q_OBJECT
public:
    WzDataGrid *planGrid() const { return DBGridEh2; }
    WzDataGrid *lineGrid() const { return DBGridEh1; }
    PlanListModel *planModel() const { return m_plans; }
    PlanLineModel *lineModel() const { return m_lines; }
    // The plan of the current row; empty when there is none.
    QString currentPlanNo() const;
    // The plan numbers of the marked rows, in marking order (the current row when
    // none is marked).
    QStringList markedPlanNos() const;
    int markedCount() const;

    // Makes the plan current (the first row when it is not listed) and shows its lines.
    void makePlanCurrent(const QString &planNo);

    void TBtnRefreshClick();
    void TBtnOptionClick();
    void TBtnExitClick();

protected:
    PlanListFrame(const QString &formName, const QString &caption, QWidget *parent = nullptr);

    // What the window's list reads: the statement over VW_WZ_CGJH00 with its values.
    struct ListQuery
    {
        QString sql;
        QVariantList params;
    };
    virtual ListQuery listQuery() const = 0;

    // Adds a button to the tool bar, in order; the window keeps the pointer it returns.
    QToolButton *addButton(const QString &name, const QString &caption,
                           const std::function<void()> &handler);
    // Shows or hides a button of the tool bar.
    void setButtonVisible(QToolButton *button, bool visible);
    // Lays the frame out once the buttons are in: the header (may be null) over the grids.
    void buildFrame(const QList<WzGridColumn> &planColumns, const QList<WzGridColumn> &lineColumns,
                    QWidget *header = nullptr);
    // The query window keeps the lines grid as the column chooser's grid.
    void setChooserFollowsClicks(bool on) { m_chooserFollowsClicks = on; }
    // The lines grid re-sorts its lines by its sort markers.
    void enableLineSorting();

    // Reads the lines of the current plan (the window may act when they change).
    virtual void showCurrentLines();
    // The plan current without reading its lines.
    void selectPlanRow(const QString &planNo);

    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QToolBar *m_toolBar = nullptr;
    WzDataGrid *DBGridEh2 = nullptr; // the plans
    WzDataGrid *DBGridEh1 = nullptr; // the lines of the current plan
    PlanListModel *m_plans = nullptr;
    PlanLineModel *m_lines = nullptr;
    QSplitter *m_splitter = nullptr;

private:
    WzDataGrid *m_chooserGrid = nullptr;
    bool m_chooserFollowsClicks = true;
};

// A plan action that failed, in the error dialog titled "错误": a plan that moved on
// elsewhere says so, any other error shows the window's message with the database's
// text in the details.
void ShowPlanActionError(const DbError &error, const QString &message);

// The grids' columns of the plan list windows, each as its window designs it; amounts
// in the display format of the decimals where a window gives them one.
QList<WzGridColumn> PlanConfirmListColumns();
QList<WzGridColumn> PlanConfirmLineColumns();
QList<WzGridColumn> PlanAuditListColumns();
QList<WzGridColumn> PlanAuditLineColumns(int decimals);
QList<WzGridColumn> PlanTransferListColumns();
QList<WzGridColumn> PlanTransferLineColumns();
QList<WzGridColumn> PlanQueryListColumns();
QList<WzGridColumn> PlanQueryLineColumns(int decimals);
