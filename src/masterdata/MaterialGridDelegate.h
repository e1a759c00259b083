#pragma once

#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

// Cell editing of the material dictionary grid: a text editor limited to the field's
// width, the unit pick list in the two unit columns, and the characters that the
// digits-only free attributes drop.
class MaterialGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MaterialGridDelegate(QObject *parent = nullptr);

    // The unit names the unit columns pick from; without any they take typed text.
    void setUnits(const QStringList &units) { m_units = units; }
    const QStringList &units() const { return m_units; }
    // Whether a field drops blanks and Latin letters (and the window says so).
    void setDigitsOnlyTest(std::function<bool(const QString &field)> test)
    {
        m_digitsOnly = std::move(test);
    }

    // Posts the value of the cell being edited and closes its editor, as leaving the
    // cell would; returns whether a cell was being edited.
    bool commitPendingEdit();
    QWidget *editor() const { return m_editor.data(); }
    // Whether the cell being edited is a unit column with its pick list.
    bool editingUnitList() const;

    static QString fieldOf(const QModelIndex &index);
    static bool isUnitField(const QString &field);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_units;
    std::function<bool(const QString &)> m_digitsOnly;
    mutable QPointer<QWidget> m_editor;
    mutable QString m_editorField;
};
