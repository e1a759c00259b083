/*
 * Builds a fixed-size error dialog that opens collapsed with the short message and unfolds on
 * request to show the technical details and a note field. The details are kept twice: untouched in
 * m_details, which goes into the saved report, and with unified line ends in the memo, which is
 * what gets printed. The caption of btnDetails doubles as the expand state that its click handler
 * tests. Saving runs an insert and a commit, and a failure in either is rolled back before it is
 * reported. Each showing starts collapsed again, whatever state the dialog was left in.
 */
#include "common/widgets/UnitMessage.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/widgets/HisPublicWidgets.h"
#include "common/widgets/Printers.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Not just captions: btnDetailsClick compares the button's text with kExpand to decide which way
// to switch, so the button must carry exactly one of these two strings.
const QString kExpand = u"详细情况>>>"_s;
const QString kCollapse = u"<<<详细情况"_s;

// Ends the transaction that a failed insert or commit may leave open. Button1Click calls it before
// reporting the error, and a failing rollback must not replace that error, so its exception stops
// here.
void rollBackAfterFailedSave()
{
    try {
        ExecSQLText(u"RollBack"_s);
    } catch (const std::exception &) {
        // The connection is gone; the save's error is the one worth showing.
    }
}
} // namespace

TfrmMessage::TfrmMessage(const QString &caption, const QString &shortMessage,
                         const QString &details, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmMessage"_s);
    // An empty caption falls back to the application's title, so the window is not left without a
    // caption of its own.
    setWindowTitle(caption.isEmpty() ? AppTitle() : caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QFont f(u"宋体"_s);
    f.setPointSize(9);
    setFont(f);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);

    MemoMsg = new QPlainTextEdit(this);
    MemoMsg->setObjectName(u"MemoMsg"_s);
    MemoMsg->setReadOnly(true);
    MemoMsg->setFrameShape(QFrame::NoFrame);
    MemoMsg->setFixedHeight(57);
    MemoMsg->setStyleSheet(u"background: palette(window);"_s);
    MemoMsg->setPlainText(shortMessage);

    Button1 = new QPushButton(u"保存(&S)"_s, this);
    Button1->setObjectName(u"Button1"_s);
    btnPrint = new QPushButton(u"打印(&P)"_s, this);
    btnPrint->setObjectName(u"btnPrint"_s);
    btnDetails = new QPushButton(kExpand, this);
    btnDetails->setObjectName(u"btnDetails"_s);
    btnOK = new QPushButton(u"确定(&Q)"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Enter over from btnOK.
    for (QPushButton *b : {Button1, btnPrint, btnDetails})
        b->setAutoDefault(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Sunken);
    // Both memos live in the splitter inside Panel1, so showing or hiding Panel1 is enough to
    // switch the whole lower part.
    Splitter1 = new QSplitter(Qt::Vertical, Panel1);
    Splitter1->setObjectName(u"Splitter1"_s);
    memoMsgDetails = new QPlainTextEdit(Splitter1);
    memoMsgDetails->setObjectName(u"memoMsgDetails"_s);
    memoMsgDetails->setReadOnly(true);
    memoMsgDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoMsgDetails->setStyleSheet(u"background: palette(button);"_s);
    // Kept with its original line ends for detailsText() and the saved report; only the copy for
    // the memo is changed below.
    m_details = details;
    // Details come from the server and from other programs with any of the three line
    // ends; the memo shows each of them as a line of its own.
    QString shown = details;
    // The pair has to go first: replacing single carriage returns before it would turn "a\r\nb"
    // into "a\n\nb", with an empty line between.
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    memoMsgDetails->setPlainText(shown);
    mnoUser = new QPlainTextEdit(Splitter1);
    mnoUser->setObjectName(u"mnoUser"_s);
    mnoUser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mnoUser->setStyleSheet(u"color: maroon;"_s);
    // These are shares rather than final pixels: the splitter scales them to its height, so the
    // details get about 100/160 of it and the note the rest.
    Splitter1->setSizes({100, 60});
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Splitter1);

    // Belongs to no layout and stays hidden.
    lblMsgNo = new QLabel(this);
    lblMsgNo->setObjectName(u"lblMsgNo"_s);
    lblMsgNo->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(MemoMsg, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnDetails);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(Panel1, 1);
    // Hidden from the start, matching m_expanded = false and the kExpand caption given to
    // btnDetails.
    Panel1->hide();

    connect(btnDetails, &QPushButton::clicked, this, [this] { btnDetailsClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    btnOK->setFocus();
}

QString TfrmMessage::userNote() const
{
    return mnoUser->toPlainText();
}

void TfrmMessage::setUserNote(const QString &text)
{
    mnoUser->setPlainText(text);
}

QString TfrmMessage::detailsText() const
{
    return m_details;
}

QString TfrmMessage::shortMessageText() const
{
    return MemoMsg->toPlainText();
}

// Puts the user's note ahead of the untouched details. A note of blanks alone counts as none, and
// the details are then returned without a separator.
QString TfrmMessage::reportText() const
{
    const QString note = userNote();
    if (note.trimmed().isEmpty())
        return detailsText();
    return note + u"\n\r"_s + detailsText();
}

void TfrmMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    btnDetails->setText(kExpand);
    // The collapsed size must be set before the move, which uses rect(). With an available area of
    // 1920 x 1080 at the origin, the centre (959, 539) less the 336 x 143 dialog's own centre
    // (167, 71) gives the position (792, 468).
    setExpanded(false);
    // Centred on the screen, not on the window that failed: the report belongs to the
    // whole program.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmMessage::setExpanded(bool expanded)
{
    m_expanded = expanded;
    Panel1->setVisible(expanded);
    const int height = expanded ? kExpandedHeight : kCollapsedHeight;
    // Sets the minimum and the maximum together, so the user cannot resize the dialog, and each
    // switch has to set the size anew.
    setFixedSize(kWidth, height);
}

void TfrmMessage::btnDetailsClick()
{
    if (btnDetails->text() == kExpand) {
        btnDetails->setText(kCollapse);
        // The opening word is filled in only while the note is blank, so text typed earlier
        // survives folding and unfolding.
        if (userNote().trimmed().isEmpty())
            setUserNote(u"建议："_s);
        setExpanded(true);
    } else {
        btnDetails->setText(kExpand);
        setExpanded(false);
    }
}

void TfrmMessage::btnOKClick()
{
    accept();
}

// Escape closes through btnOKClick, so exec() returns Accepted; QDialog's own handling would
// reject.
void TfrmMessage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmMessage::btnPrintClick()
{
    // The paper size is chosen before the painter begins, because a print job takes its page setup
    // at its start.
    SetCustomPaperSize(150, 150);
    QPrinter &printer = currentPrinter();
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(u"打印时出错！"_s + u"无法开始打印作业"_s);
        return;
    }
    // A Song face with a bold of its own: the details print in true bold, not in a
    // weight the printer's driver makes up from the regular face.
    QFont font;
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s});
    font.setPointSize(11);
    font.setBold(true);
    painter.setFont(font);
    // Lines are placed by their top edge; drawText wants the base line.
    const int ascent = painter.fontMetrics().ascent();
    const QStringList lines = memoMsgDetails->toPlainText().split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(50, int(100 + 150 * i) + ascent, lines.at(i));
    // Ending the painter finishes the job, so a late printer failure shows up here and not in the
    // drawing calls.
    if (!painter.end())
        ShowError(u"打印时出错！"_s + u"打印作业未完成"_s);
}

void TfrmMessage::Button1Click()
{
    try {
        const SessionValues &s = session();
        // The values must follow the order of the column list after E_ID00, which the sequence
        // supplies. The report travels as a parameter, so quotes in it need no escaping.
        ExecSQLTemp(u"insert into XT_ERROR0 (E_ID00, E_YGBH, E_NAME, E_JSJ0, E_XTDM, E_MSG0)"
                    " values (nextval('SQ_XT_ERROR0_E_ID00'), ?, ?, ?, ?, ?)"_s,
                    {s.UserId, s.UserName, s.MachineName, s.SysCode, reportText()});
        ExecSQLText(u"Commit"_s);
    } catch (const DbError &e) {
        // A DbError brings its own message() as a QString; the general branch has only what(),
        // whose bytes are read in the local 8-bit encoding.
        rollBackAfterFailedSave();
        ShowError(e.message());
    } catch (const std::exception &e) {
        rollBackAfterFailedSave();
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}
