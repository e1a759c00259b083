/*
 * Sends each key as a press and a release through one helper, which looks up the focus anew for
 * the release.
 */
#include "support/KeyInput.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

template<class Press, class Release> void deliver(Press press, Release release)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    press(focus);
    QApplication::processEvents();
    // When the press left no widget focused, for instance by closing the window, the release goes
    // to the first widget, which must still exist.
    QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
    release(now);
    QApplication::processEvents();
}

} // namespace

void deliverKey(int key, Qt::KeyboardModifiers modifiers)
{
    deliver([&](QWidget *w) { QTest::keyPress(w, Qt::Key(key), modifiers); },
            [&](QWidget *w) { QTest::keyRelease(w, Qt::Key(key), modifiers); });
}

void deliverText(const QString &text)
{
    for (QChar c : text) {
        const char ascii = char(c.unicode());
        deliver([&](QWidget *w) { QTest::keyPress(w, ascii); },
                [&](QWidget *w) { QTest::keyRelease(w, ascii); });
    }
}
