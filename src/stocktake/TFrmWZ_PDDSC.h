#pragma once

#include <QDialog>

class SqlSession;
class TExpandComboBox;

// 盘点单生成: the scope of a total stocktake, chosen over the three category levels
// ("<全部>" for a level not chosen). Modal; 确认 accepts, 退出 cancels.
class TFrmWZ_PDDSC : public QDialog
{
    Q_OBJECT
public:
    // Fills the top level from the categories (only the login department's and the
    // shared ones with WZ_WZLBSCQYBMXZ "Y"). Throws DbError.
    TFrmWZ_PDDSC(SqlSession &db, qint64 department, bool ownCategoriesOnly,
                 QWidget *parent = nullptr);

    TExpandComboBox *level1() const { return EcombWZSX; }
    TExpandComboBox *level2() const { return EcombYJFL; }
    TExpandComboBox *level3() const { return EcombWZLB; }

    // The scope prefix of the chosen levels, and the names the sheet keeps.
    QString prefix() const;
    QString level1Name() const;
    QString level2Name() const;
    QString level3Name() const;

private:
    void level1Changed();
    void level2Changed();

    SqlSession &m_db;
    qint64 m_department;
    bool m_own;
    TExpandComboBox *EcombWZSX = nullptr;
    TExpandComboBox *EcombYJFL = nullptr;
    TExpandComboBox *EcombWZLB = nullptr;
    QStringList m_level2Ids; // YJFLID of the second-level entries
};

// The actions of the main window that belong to total stocktakes.
// 物资总量盘点: starts a total stocktake (scope dialog, then the sheet) or opens the count
// window of the one running.
void K_WZZLPDExecute();
// 总量盘点审核: opens the audit window while the storeroom is being counted.
void K_ZLPDSHExecute();
// 取消盘点状态: ends the stocktaking or price-adjustment state, throwing away what was counted.
void K_WZQXPDExecute();
