/*
 * Seeds report tables in the test database and drives the report window the way a user would. A
 * test sets up reports, rights, parameters and statements through the insert helpers, then calls
 * openFromMenu, which builds a fresh main window and stores the report window in m_w. After that,
 * choose picks a report and run presses "确定" and answers the preview. The tree and run helpers
 * work on m_w, so openFromMenu has to succeed before they are used. Message boxes and dialogs go
 * through the shared scripted() presenter, which tests clear between steps.
 */
#pragma once

// The integrated reports of the tests: report types, reports with their modules,
// parameters, statements and pre-processing arguments, written straight into the
// tables (nothing in the program writes them), and the report window opened from the
// main window's "集成报表" item.

#include "app/MainWindowHooks.h"
#include "app/unitMAIN.h"
#include "common/session/Parameters.h"
#include "common/session/Session.h"
#include "common/platform/SharedModule.h"
#include "components/WindowRegistry.h"
#include "printing/TfrmPreview.h"
#include "printing/UnitBB_FORM.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include <functional>
#include <memory>

class IntegratedReportTest : public DbTest
{
protected:
    // One BB_CSMX00 row. The tests fill it by position, so a reordered or inserted field would
    // silently shift their values.
    struct Param
    {
        int seq;
        QString name;
        QString label;
        // The tests use 1 for text, 2 for a number, 3 for a date, 4 for a combo box filled by
        // choice, and 5 for a lookup.
        int editType = 1;
        int valueType = 1;
        QString choice; // CSZSQL
        // '0' gives the user an editor, '1' takes the system value whose key is in choice, and '2'
        // is filled by the pre-processing function.
        QString source = QStringLiteral("0");
        QString function; // NAME00
    };

    void SetUp() override
    {
        DbTest::SetUp();
        SessionValues &s = session();
        s.SysCode = QStringLiteral("K");
        s.UserId = 0;
        s.UserCode = QStringLiteral("MKF01");
        s.UserName = QStringLiteral("库房甲");
        s.DeptId = 101;
        s.DeptName = QStringLiteral("物资总库");
        s.HospitalName = QStringLiteral("测试市第一人民医院");
        // Has to follow the assignments above, since it passes on the session as it stands at this
        // moment.
        CopySessionForDll();
        exec(u"insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values"
             " ('01', '库房报表', 1), ('02', '综合报表', 2)");
    }

    void TearDown() override
    {
        // The child windows are closed while their main window still exists. Objects released with
        // deleteLater go next, because no event loop runs here to delete them, and the database is
        // taken down last.
        if (m_main)
            m_main->W_CloseAllWinsExecute();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    void exec(const char16_t *sql, const QVariantList &values = {})
    {
        his().exec(QString::fromUtf16(sql), values);
        // Committed at once, because other connections, such as the one behind check(), cannot see
        // uncommitted rows.
        his().commit();
    }

    // A report with its module row ('0@' + id of system '0'); moduleOn false switches
    // the module off (BZ0000 '0').
    void addReport(int id, const QString &name, const QString &type = QStringLiteral("01"),
                   int order = 0, int sqlKind = 0, const QString &preProc = QString(),
                   const QByteArray &layout = QByteArray(), bool active = true,
                   bool moduleOn = true)
    {
        // A null layout is bound as a typed SQL NULL, while an empty but non-null one is stored as
        // it is. ZT0000 runs opposite to the module flag below: '0' means active here, whereas
        // BZ0000 '1' means switched on.
        his().exec(QStringLiteral("insert into BB_FR3BB0 (BBID00, BBNAME, bbdata, SQLLX0, YCLPRO,"
                                  " MBLX00, ZT0000, BBBH00) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, name, layout.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(layout),
                    sqlKind, preProc, type, active ? QStringLiteral("0") : QStringLiteral("1"), order});
        his().exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000)"
                                  " values ('0', ?, ?, ?, ?)"),
                   {QString(QStringLiteral("0@") + QString::number(id)), QString(QStringLiteral("BB") + QString::number(id)),
                    name, moduleOn ? QStringLiteral("1") : QStringLiteral("0")});
        his().commit();
    }

    void grant(const QString &group, int reportId)
    {
        // The module key must be built exactly as in addReport, '0@' plus the id, or the right
        // matches no module.
        his().exec(QStringLiteral("insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values (?, '0', ?)"),
                   {group, QString(QStringLiteral("0@") + QString::number(reportId))});
        his().commit();
    }

    void addParam(int reportId, const Param &p)
    {
        his().exec(QStringLiteral("insert into BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC,"
                                  " CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00)"
                                  " values (?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {reportId, p.seq, p.name, p.label, p.editType, p.valueType, p.choice, p.source,
                    p.function});
        his().commit();
    }

    // The statement, stored in fragments (BB_SQL000 rows).
    void setSql(int reportId, const QStringList &fragments)
    {
        // Old fragments go first, so a second call replaces the statement instead of adding to it.
        his().exec(QStringLiteral("delete from BB_SQL000 where BBID00 = ?"), {reportId});
        for (int i = 0; i < fragments.size(); ++i)
            his().exec(QStringLiteral("insert into BB_SQL000 (BBID00, XH0000, SQL000) values (?, ?, ?)"),
                       {reportId, i + 1, fragments[i]});
        his().commit();
    }

    void addPreArg(int reportId, int seq, const QString &name, const QString &inOut,
                   const QString &type, const QString &value)
    {
        his().exec(QStringLiteral("insert into BB_YCLPCS (BBID00, XH0000, CSMC00, OUTBZ0, CSLX00,"
                                  " CSZ000) values (?, ?, ?, ?, ?, ?)"),
                   {reportId, seq, name, inOut, type, value});
        his().commit();
    }

    // The main window of the staff member, and the report window opened through its
    // "集成报表" item; null when the item is not there.
    TFrmBB_FORM *openFromMenu(qint64 staffId)
    {
        // The session and system parameters are renewed before the main window is built, because
        // its menu depends on who is logged in.
        session().UserId = staffId;
        CopySessionForDll();
        ResetSysParams();
        CreateSysParams(QStringLiteral("K"));
        MainWindowHooks hooks;
        hooks.registerWindows = [](WindowRegistry &r) { registerPrintingWindows(r); };
        // A test may call this repeatedly for different staff, so the previous main window is
        // closed and destroyed before the next one is made.
        if (m_main)
            m_main->W_CloseAllWinsExecute();
        m_main.reset();
        m_main = std::make_unique<TfrmMain>(std::move(hooks));
        // m_main owns the window through a unique_ptr; deletion on close would free it a second
        // time.
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
        m_main->resize(1280, 800);
        m_main->show();
        m_main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        QAction *item = reportCenterItem();
        if (!item)
            return nullptr;
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
        m_w = qobject_cast<TFrmBB_FORM *>(m_main->childForm(QStringLiteral("FrmBB_FORM")));
        EXPECT_NE(m_w, nullptr) << scripted().texts().join(u'\n').toStdString();
        return m_w;
    }

    QAction *reportCenterItem() const
    {
        // The lambda calls itself to descend into submenus, which is why it is held in a
        // std::function and captured by reference.
        std::function<QAction *(QMenu *)> find = [&find](QMenu *menu) -> QAction * {
            for (QAction *a : menu->actions()) {
                if (a->text() == QStringLiteral("集成报表"))
                    return a;
                if (a->menu())
                    if (QAction *inner = find(a->menu()))
                        return inner;
            }
            return nullptr;
        };
        for (QAction *top : m_main->menuBar()->actions())
            if (top->menu())
                if (QAction *a = find(top->menu()))
                    return a;
        return nullptr;
    }

    // The report ids the tree lists, in its order.
    QList<int> treeReports() const
    {
        QList<int> ids;
        QTreeWidget *tree = m_w->tree();
        // Two levels are walked: types at the top, reports beneath, with the report id in the user
        // role of column 0.
        for (int t = 0; t < tree->topLevelItemCount(); ++t)
            for (int r = 0; r < tree->topLevelItem(t)->childCount(); ++r)
                ids << tree->topLevelItem(t)->child(r)->data(0, Qt::UserRole).toInt();
        return ids;
    }

    // Chooses a report in the tree as a click does.
    void choose(int reportId)
    {
        QTreeWidgetItem *node = m_w->reportNode(reportId);
        ASSERT_NE(node, nullptr) << reportId;
        // Setting the current item emits no click, so ChooseNode is called directly afterwards.
        m_w->tree()->setCurrentItem(node);
        m_w->ChooseNode(node);
        QApplication::processEvents();
    }

    // "确定" with the preview answered by look (it sees the preview window while it is
    // open); whether a preview was shown.
    bool run(const std::function<void(TfrmPreview &)> &look = {})
    {
        bool shown = false;
        // The handler must be in place before the button code runs, since the modal dialog is
        // answered inside that call. Returning Rejected closes the preview. When no dialog opens
        // the handler stays unused, so tests clear scripted() before going on.
        scripted().onModal([&shown, look](QDialog *dialog) {
            auto *preview = qobject_cast<TfrmPreview *>(dialog);
            EXPECT_NE(preview, nullptr);
            if (preview) {
                shown = true;
                if (look)
                    look(*preview);
            }
            return int(QDialog::Rejected);
        });
        // ValidateParams lets everything pass while "取消" has the focus, so the focus is put on
        // "确定" first.
        m_w->okButton()->setFocus();
        m_w->BitBtn1Click();
        QApplication::processEvents();
        return shown;
    }

    // The captions of the boxes and dialogs of one kind that were shown.
    static QStringList captions(ScriptedPresenter::Kind kind)
    {
        QStringList out;
        for (const ScriptedPresenter::Entry &e : scripted().entries())
            if (e.kind == kind)
                out << e.caption;
        return out;
    }

    std::unique_ptr<TfrmMain> m_main;
    // Borrowed from the main window; it must not be used once that window is closed or replaced.
    TFrmBB_FORM *m_w = nullptr;
};
