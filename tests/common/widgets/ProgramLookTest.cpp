#include "common/widgets/ProgramLook.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Qt's own buttons speak Chinese once the program's look is installed.
TEST(ProgramLookTest, QtsOwnTextsAreChinese)
{
    QTranslator *translator = InstallChineseQtTexts();
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm missing (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, u"询问"_s, u"继续吗？"_s,
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), u"是(&Y)"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text(), u"否(&N)"_s);
    QCoreApplication::removeTranslator(translator);
}

TEST(ProgramLookTest, TheProgramHasItsOwnIcon)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(64, 64)));
    const QImage image = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(image.pixelColor(16, 12), QColor(Qt::white)); // a shelf board on the tile
    EXPECT_NE(image.pixelColor(2, 16), QColor(Qt::white));
}

// A short message under the system's long title is made wide enough for the title.
TEST(ProgramLookTest, DialogsAreWideEnoughForTheirCaption)
{
    QMessageBox box(QMessageBox::Warning, u"库存物资管理子系统"_s, u"好"_s, QMessageBox::Ok);
    KeepCaptionWhole(box);
    box.show();
    EXPECT_GE(box.width(), CaptionWidth(box.windowTitle()));
    box.hide();

    QDialog dialog;
    dialog.setWindowTitle(u"修改入库单的数量、发票号、发票情况与备注"_s);
    dialog.resize(100, 80);
    KeepCaptionWhole(dialog);
    EXPECT_GE(dialog.minimumWidth(), CaptionWidth(dialog.windowTitle()));
    // A dialog of fixed width keeps it.
    QDialog fixed;
    fixed.setWindowTitle(dialog.windowTitle());
    fixed.setFixedSize(309, 179);
    KeepCaptionWhole(fixed);
    EXPECT_EQ(fixed.width(), 309);
    // A dialog hosting a window wider than its caption opens as wide as the window.
    QDialog host;
    host.setWindowTitle(u"科室收费物资维护"_s);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *window = new QWidget(&host);
    window->setMinimumSize(1200, 680);
    layout->addWidget(window);
    KeepCaptionWhole(host);
    host.show();
    EXPECT_GE(host.width(), 1200);
    EXPECT_GE(host.height(), 680);
    host.hide();
}

} // namespace
