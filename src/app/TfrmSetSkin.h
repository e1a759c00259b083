#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

// The skin window ("皮肤设置"): the user chooses the look of every window from the
// skin files of the program's skins folder. A skin chosen in the list shows at once;
// OK stores it for the user's next logins.
class TfrmSetSkin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetSkin(QWidget *parent = nullptr);
    ~TfrmSetSkin() override;

    QComboBox *ComboBox1() const { return m_comboBox1; }

    void ComboBox1Change();
    void BitBtn2Click();
    void BitBtn1Click();

private:
    QComboBox *m_comboBox1 = nullptr;
};

// "无" and the skin files ("*.skn") of folder, sorted.
QStringList SkinNames(const QString &folder);

// Shows the skin window modally through the presenter and frees it.
void ShowSkinSetup();
