#pragma once

// The small dictionaries inside the main window, against the test database.
#include "MasterDataWindowTest.h"

#include "masterdata/DictionaryGrid.h"
#include "masterdata/DictionaryWindow.h"

#include <QAbstractItemModel>

class SmallDictionaryTest : public MasterDataWindowTest
{
protected:
    using Kind = ScriptedPresenter::Kind;

    // The window of the form, every window opened before closed without asking.
    template<class Window> Window &reopen(const QString &formName)
    {
        if (m_main) {
            scripted().defaultAnswer = true;
            m_main->W_CloseAllWinsExecute();
            scripted().defaultAnswer = false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return open<Window>(formName);
    }

    // Runs statements on the main session and commits them.
    void sql(const QStringList &statements)
    {
        for (const QString &s : statements)
            his().exec(s);
        his().commit();
    }

    // A value typed into a cell, as the grid's editor posts it.
    static void typeCell(DictionaryGrid &g, int row, const QString &field, const QString &text)
    {
        g.toField(row, field);
        const QModelIndex index = g.grid()->currentIndex();
        ASSERT_TRUE(index.isValid()) << field.toStdString();
        ASSERT_TRUE(g.grid()->model()->setData(index, text, Qt::EditRole)) << field.toStdString();
    }

    // The values of a field in the grid's order.
    static QStringList column(const DictionaryGrid &g, const QString &field)
    {
        QStringList values;
        for (int row : g.shownRows())
            values << g.rows()->value(row, field).trimmed();
        return values;
    }

    static QString current(const DictionaryGrid &g, const QString &field)
    {
        return g.rows()->value(g.currentRow(), field).trimmed();
    }

    QStringList texts(Kind kind) const { return scripted().texts(kind); }

    QStringList checkColumn(const QString &sqlText, const QVariantList &params = {})
    {
        QStringList values;
        QSqlQuery q = check().select(sqlText, params);
        while (q.next())
            values << q.value(0).toString().trimmed();
        return values;
    }
};
