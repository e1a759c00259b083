/*
 * Lists system notices in one read-only text view, filtered by publishing department, date range
 * and expiry. Each time the program shows the window, FormShow resets most filters, reads the sort
 * order and the view's font, and loads the notices once. After that, a change of any filter runs
 * LoadNotices, which queries again and rebuilds the whole text. m_loading blocks these reloads
 * while the filters are being set by code. Formatted notice text goes through NoticeDocument, so
 * the resources it names are not fetched.
 */
#include "app/TFrmXT_Message.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/session/Parameters.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/platform/SystemNotices.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"

#include <QCheckBox>
#include <QColor>
#include <QHash>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSqlQuery>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Holds a notice's formatted text with its formatting, but fetches nothing the text
// names: a picture, style sheet or other resource, on this machine or elsewhere, stays
// out (a notice naming a device file would otherwise be read without end).
class NoticeDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

QColor noticeColour(const QString &name)
{
    // The table is built on the first call and kept. Surrounding spaces are ignored but case
    // counts: " clNavy " gives navy, while "clnavy" falls back to black. Note that clGreen is the
    // dark green (0, 128, 0) and clLime is Qt::green.
    static const QHash<QString, QColor> colours = {
        {u"clBlack"_s, Qt::black},         {u"clMaroon"_s, QColor(128, 0, 0)},
        {u"clGreen"_s, QColor(0, 128, 0)}, {u"clOlive"_s, QColor(128, 128, 0)},
        {u"clNavy"_s, QColor(0, 0, 128)},  {u"clPurple"_s, QColor(128, 0, 128)},
        {u"clTeal"_s, QColor(0, 128, 128)}, {u"clGray"_s, QColor(128, 128, 128)},
        {u"clSilver"_s, QColor(192, 192, 192)}, {u"clRed"_s, Qt::red},
        {u"clLime"_s, Qt::green},          {u"clYellow"_s, Qt::yellow},
        {u"clBlue"_s, Qt::blue},           {u"clFuchsia"_s, Qt::magenta},
        {u"clAqua"_s, Qt::cyan},           {u"clWhite"_s, Qt::white},
    };
    return colours.value(name.trimmed(), Qt::black);
}

TFrmXT_Message::TFrmXT_Message(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FrmXT_Message"_s);
    setWindowTitle(u"系统消息提示"_s);
    resize(785, 539);

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    m_comKS = new TExpandComboBox(this);
    m_comKS->setObjectName(u"ComKS"_s);
    m_comKS->setMinimumWidth(140);
    m_ckbQYFBRQ = new QCheckBox(u"分布日期"_s, this);
    m_ckbQYFBRQ->setObjectName(u"ckbQYFBRQ"_s);
    m_startDate = new QDateEdit(this);
    m_startDate->setObjectName(u"StartDate"_s);
    m_endDate = new QDateEdit(this);
    m_endDate->setObjectName(u"EndDate"_s);
    for (QDateEdit *d : {m_startDate, m_endDate}) {
        d->setDisplayFormat(u"yyyy.MM.dd"_s);
        d->setCalendarPopup(true);
    }
    m_cdSfgq = new QCheckBox(u"过期消息"_s, this);
    m_cdSfgq->setObjectName(u"cdSfgq"_s);
    auto *exit = new QPushButton(u"关闭(&C)"_s, this);
    exit->setObjectName(u"BtnExit"_s);
    m_richEdit1 = new QTextEdit(this);
    // The document has to be in place before the font and text are set, because both go into the
    // document the view holds at that moment. The view is its parent and deletes it.
    m_richEdit1->setDocument(new NoticeDocument(m_richEdit1));
    m_richEdit1->setObjectName(u"RichEdit1"_s);
    m_richEdit1->setReadOnly(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(picture);
    bar->addWidget(new QLabel(u"发布科室"_s, this));
    bar->addWidget(m_comKS);
    bar->addWidget(m_ckbQYFBRQ);
    bar->addWidget(m_startDate);
    bar->addWidget(new QLabel(u"--"_s, this));
    bar->addWidget(m_endDate);
    bar->addWidget(m_cdSfgq);
    bar->addStretch();
    bar->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_richEdit1, 1);

    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // These signals also fire when code changes a filter, not only the user, which is why FormShow
    // raises m_loading around its own changes.
    connect(m_comKS, &QComboBox::currentIndexChanged, this, &TFrmXT_Message::LoadNotices);
    connect(m_startDate, &QDateEdit::dateChanged, this, &TFrmXT_Message::LoadNotices);
    connect(m_endDate, &QDateEdit::dateChanged, this, &TFrmXT_Message::LoadNotices);
    connect(m_cdSfgq, &QCheckBox::toggled, this, &TFrmXT_Message::LoadNotices);
    connect(m_ckbQYFBRQ, &QCheckBox::toggled, this, [this](bool on) {
        m_startDate->setEnabled(on);
        m_endDate->setEnabled(on);
        LoadNotices();
    });
}

TFrmXT_Message::~TFrmXT_Message() = default;

void TFrmXT_Message::showEvent(QShowEvent *event)
{
    // Restoring a minimised window also sends a show event, but a spontaneous one; the user's
    // filters then stay as they are.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFrmXT_Message::FormShow()
{
    const SessionValues &s = session();
    {
        // The filters are set up first; the notices are loaded once at the end.
        const QScopedValueRollback loading(m_loading, true);
        m_cdSfgq->setChecked(false);
        const QDate today = ServerClock::now().date();
        // The range starts a week back: on the 15th it runs from the 8th to the 15th. It takes
        // effect only while the date box is checked.
        m_startDate->setDate(today.addDays(-7));
        m_endDate->setDate(today);
        m_comKS->clear();
        // Runs parallel to the items of the box, starting with "0" for the entry that stands for
        // all departments. Publishers with the ids 12 and 7 give the values 0, 12, 7, so item and
        // value must be added in pairs and in the same order.
        QStringList values{u"0"_s};
        m_comKS->addItem(u"--全部--"_s);
        try {
            for (const NoticePublisher &p : NoticePublishers(s.SysCode, s.DeptId)) {
                m_comKS->addItem(p.name);
                values << QString::number(p.deptId);
            }
            // Only an exact "Y" sorts descending; a missing parameter counts as "N".
            m_descending = ReadSystemParameter(u"XTXXSFJXPX"_s).value_or(u"N"_s) == u"Y"_s;
        } catch (const DbError &e) {
            // The window stays usable after an error: the entry for all departments is there,
            // along with the publishers added so far, and the sort order keeps its former value.
            ShowErrorDialog(AppTitle(), e);
        }
        m_comKS->setValues(values);
        m_comKS->setCurrentIndex(0);
        // The date box is not reset here, unlike the one for expired notices, so the two date
        // fields must follow its current state.
        m_startDate->setEnabled(m_ckbQYFBRQ->isChecked());
        m_endDate->setEnabled(m_ckbQYFBRQ->isChecked());
        applyViewFont();
    }
    LoadNotices();
}

void TFrmXT_Message::applyViewFont()
{
    QString fontText;
    QString colour = u"clBlack"_s;
    try {
        QSqlQuery q = hisDb().select(u"select BZ0000, MC0000 from BM_TYZD00"
                                     " where ZDMC00 = '消息系统字体颜色配置' limit 1"_s);
        if (q.next()) {
            // The row's first column describes the font and the second names the colour. A blank
            // colour keeps the default clBlack, and without a row both defaults go on to the code
            // below.
            fontText = q.value(0).toString();
            if (!q.value(1).toString().trimmed().isEmpty())
                colour = q.value(1).toString();
        }
    } catch (const DbError &) {
        // The view keeps its plain font.
    }
    const NoticeFontStyle style = parseNoticeFont(fontText);
    QFont font(style.family, style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    m_richEdit1->setFont(font);
    m_richEdit1->document()->setDefaultFont(font);
    m_richEdit1->setTextColor(noticeColour(colour));
    QPalette pal = m_richEdit1->palette();
    // The palette's text colour paints text whose format names no colour of its own, so the
    // setting reaches more than the current typing format.
    pal.setColor(QPalette::Text, noticeColour(colour));
    m_richEdit1->setPalette(pal);
}

void TFrmXT_Message::LoadNotices()
{
    if (m_loading)
        return;
    const SessionValues &s = session();
    NoticeFilter f;
    f.sysCode = s.SysCode;
    f.deptId = s.DeptId;
    f.today = ServerClock::now().date();
    f.expired = m_cdSfgq->isChecked();
    // The value of the chosen item is the department id as text; the first entry gives 0.
    f.publisher = m_comKS->currentValue().toLongLong();
    f.byDate = m_ckbQYFBRQ->isChecked();
    f.start = m_startDate->date();
    f.end = m_endDate->date();
    f.descending = m_descending;

    // The view and the count are emptied before the query, so after a database error no notices of
    // the previous filters remain under the new ones.
    m_richEdit1->clear();
    m_shown = 0;
    QList<Notice> notices;
    try {
        // The leading :: picks the free function that runs the query. Without it the name would
        // mean this method, which takes no filter.
        notices = ::LoadNotices(f);
    } catch (const DbError &e) {
        ShowErrorDialog(AppTitle(), e);
        return;
    }
    // Any value other than "0" turns on formatted display; when the parameter is not set, the
    // default "0" gives plain text.
    const bool formattedAsIs = GetCS(u"XT_XXNRXSFS"_s, u"0"_s) != u"0"_s;
    QTextCursor cursor(m_richEdit1->document());
    cursor.movePosition(QTextCursor::End);
    // Taken once, while the view is empty, and passed with each plain line. Otherwise text after a
    // title or an HTML part would take over the format in front of the cursor.
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat titleFormat = plain;
    titleFormat.setForeground(Qt::blue);
    // Titles are one point larger than the view's font: 12 points give a title of 13.
    titleFormat.setFontPointSize(m_richEdit1->font().pointSizeF() + 1);
    const auto line = [&cursor, &plain](const QString &text) {
        cursor.insertText(text, plain);
        cursor.insertBlock();
    };
    for (const Notice &n : notices) {
        cursor.insertText(n.title, titleFormat);
        cursor.insertBlock();
        line(u"发布科室:"_s + n.publisherName);
        line(n.text);
        if (!n.formatted.isEmpty()) {
            const QString html = QString::fromUtf8(n.formatted);
            // A scratch document parses the HTML first. It shows whether any content is left and
            // supplies the text for the plain display.
            NoticeDocument doc;
            doc.setHtml(html);
            if (formattedAsIs && !doc.isEmpty()) {
                cursor.insertHtml(html);
                cursor.insertBlock();
            } else {
                // Each paragraph becomes a line of its own in the view's plain format. HTML
                // without content also ends up here and adds one blank line, because splitting an
                // empty text yields one empty part.
                for (const QString &l : doc.toPlainText().split(u'\n'))
                    line(l);
            }
        }
        line(n.footer);
        line(QString(73, u'-'));
        ++m_shown;
    }
    // Brings the view back to the first notice after the text has been filled in.
    m_richEdit1->moveCursor(QTextCursor::Start);
    m_richEdit1->setReadOnly(true);
}
