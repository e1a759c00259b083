#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Keys as the window system delivers them to the window with the focus: pressed where
// the focus is, released where the focus is then (a key may have moved it), with the
// events each one posts handled in between.

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyPress(focus, Qt::Key(key), modifiers);
    QApplication::processEvents();
    QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
    QTest::keyRelease(now, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

// Latin letters, digits and punctuation, one key each.
inline void typeKeys(const QString &text)
{
    for (QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const char ascii = char(c.unicode());
        QTest::keyPress(focus, ascii);
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget() ? QApplication::focusWidget() : focus;
        QTest::keyRelease(now, ascii);
        QApplication::processEvents();
    }
}
