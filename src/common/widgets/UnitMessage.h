#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QFrame;

// The error dialog: the short message at once, the whole message and the technical
// detail behind "详细情况>>>", with a note of the user's that can be saved with the
// report into XT_ERROR0 or printed.
class TfrmMessage : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 336;
    static constexpr int kCollapsedHeight = 143;
    static constexpr int kExpandedHeight = 286;

    TfrmMessage(const QString &caption, const QString &shortMessage, const QString &details,
                QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    QString userNote() const;
    void setUserNote(const QString &text);
    QString detailsText() const;
    QString shortMessageText() const;
    // The text that Save writes into E_MSG0.
    QString reportText() const;

    // Handlers
    void btnDetailsClick();
    void btnOKClick();
    void btnPrintClick();
    void Button1Click();

    QPushButton *Button1 = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnDetails = nullptr;
    QPushButton *btnOK = nullptr;
    QPlainTextEdit *MemoMsg = nullptr;
    QPlainTextEdit *memoMsgDetails = nullptr;
    QPlainTextEdit *mnoUser = nullptr;
    QFrame *Panel1 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *lblMsgNo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setExpanded(bool expanded);
    bool m_expanded = false;
    QString m_details;
};
