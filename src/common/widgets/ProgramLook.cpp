#include "common/widgets/ProgramLook.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSpacerItem>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

QTranslator *InstallChineseQtTexts()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return installed;
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return installed;
}

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A blue tile with a white shelf of three boards and boxes on them.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    p.fillPath(tile, QColor(0x1f, 0x5f, 0xa8));
    const QColor white(Qt::white);
    const qreal left = s * 0.18;
    const qreal right = s * 0.82;
    const qreal board = std::max(1.0, s * 0.06);
    for (int level = 0; level < 3; ++level) {
        const qreal y = s * (0.36 + 0.24 * level);
        p.fillRect(QRectF(left, y, right - left, board), white);
    }
    p.fillRect(QRectF(left, s * 0.14, board, s * 0.72 + board), white);
    p.fillRect(QRectF(right - board, s * 0.14, board, s * 0.72 + board), white);
    const QColor box(0xf2, 0xb1, 0x34);
    p.fillRect(QRectF(s * 0.28, s * 0.22, s * 0.16, s * 0.14), box);
    p.fillRect(QRectF(s * 0.50, s * 0.46, s * 0.22, s * 0.14), box);
    p.fillRect(QRectF(s * 0.28, s * 0.70, s * 0.14, s * 0.14), box);
    p.fillRect(QRectF(s * 0.46, s * 0.70, s * 0.14, s * 0.14), box);
    return pixmap;
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

void InstallProgramLook()
{
    InstallChineseQtTexts();
    QApplication::setWindowIcon(ProgramIcon());
}

int CaptionWidth(const QString &caption)
{
    // The title bar shows the caption followed by the program's name, as the desktop
    // does for every window of a program.
    QString shown = caption;
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && caption != program)
        shown += u" — "_s + program;
    const QFontMetrics fm(QApplication::font());
    // The caption, and the icon and the three buttons that share the title bar.
    return fm.horizontalAdvance(shown) + 6 * fm.height() + 24;
}

void KeepCaptionWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void KeepCaptionWhole(QDialog &dialog)
{
    // The layout sets the least size its widgets need first: a minimum width set here
    // before it would stand in place of the layout's, and a dialog hosting a wide window
    // would open narrower than the window.
    if (QLayout *layout = dialog.layout())
        layout->activate();
    const int width = CaptionWidth(dialog.windowTitle());
    if (dialog.minimumWidth() < width && dialog.maximumWidth() >= width)
        dialog.setMinimumWidth(width);
}
