#pragma once

#include "stockin/StockInLine.h"
#include "stockin/StockInSettings.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

// Cell editing of the stock-in grid: the dates typed as digits behind a
// "YYYY.MM.DD" mask, the pick lists of the invoice arrival and the tender period, the
// characters each column refuses, and the red rows of the zero-quantity highlight.
// Every value still goes through the line rules of the grid's model.
class StockInGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    StockInGridDelegate(const StockInSettings &settings, QObject *parent = nullptr);

    // The arrival shown for a line that has none (WZ_RKFPDWQKMRZ).
    void setInvoiceArrivalDefault(const QString &parameter) { m_arrivalDefault = parameter; }
    // The tender periods (code, name) the "中标期" cell picks from.
    void setTenderPeriods(const QList<QPair<QString, QString>> &periods) { m_periods = periods; }
    // Whether a row (of the grid) is painted as a zero-quantity line.
    void setZeroRowTest(std::function<bool(int row)> test) { m_zeroRow = std::move(test); }

    // Posts the value of the cell being edited to the model and closes its editor, as
    // leaving the cell would; returns whether a cell was being edited.
    bool commitPendingEdit();
    bool isEditing() const { return !m_editor.isNull(); }
    // The editor of the cell being edited; null when none is.
    QWidget *editor() const { return m_editor.data(); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // The line field a cell of the grid shows.
    static std::optional<LineField> fieldOf(const QModelIndex &index);
    // A character typed into a cell of the field, in its editor or into the grid: true
    // when the column refuses it (the user is told so where the key filter says).
    static bool refuseTypedKey(LineField field, QChar key, const StockInSettings &settings);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StockInSettings m_settings;
    QString m_arrivalDefault = QStringLiteral("2");
    QList<QPair<QString, QString>> m_periods;
    std::function<bool(int)> m_zeroRow;
    mutable QPointer<QWidget> m_editor;
    mutable std::optional<LineField> m_editorField;
};
