#pragma once

#include "stockin/StockInInputRules.h"

#include <QDate>
#include <QString>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QObject;
class QVBoxLayout;
class QWidget;
class SqlSession;
class StockInLineEntry;
class TExpandComboBox;
class TInputEditBDE;
struct StockInDocumentInput;
struct StockInHeader;
struct StockInHeaderTexts;

// The heading of the stock-in input under its tool bar: the title, then type, buyer,
// supplier, date and number in one row. The buyer is a list or a staff lookup, the
// supplier a typed name with its lookup laid over it by the blank key; it keeps what
// was picked and the keys that walk the header.
class StockInInputHeader
{
public:
    // Built into layout; changed runs when a pick or a typed supplier name changes the
    // document.
    void build(QWidget *window, QVBoxLayout *layout, std::function<void()> changed);
    // What takes the cursor from the header into the lines.
    void setEntry(StockInLineEntry *entry) { m_entry = entry; }
    // The lists and the controls the workstation's settings ask for.
    void setup(SqlSession &db, const StockInWindowSettings &window);
    void setEditing(bool editing);

    // A stored document's header; its date only when withDate (and it has one).
    void show(const StockInHeader &header, bool withDate);
    // No document: nothing shown, the supplier not to be typed.
    void showNone();
    // Supplier, buyer and number emptied; the number stays in view only where site
    // variant "4" always shows it.
    void clear();
    // A new document: the default buyer where asked, nothing picked, the focus to the
    // buyer lookup or the supplier, and the supplier of the latest stock-in where the
    // settings take it.
    void beginAdd(SqlSession &db);
    // Modify state began: the document's supplier id stays until another is picked.
    void beginModify() { m_supplierPicked = false; }

    void fill(StockInDocumentInput &input) const;
    bool buyerGiven() const;
    StockInHeaderTexts printTexts() const;
    QString typeName() const;
    QDate date() const;
    QString number() const;

    // The header's keys while editing: Alt+1 and Alt+2 (before the lines see the key),
    // then Enter along the header, the lookups' Enter and Esc, the blank on the
    // supplier. True when the key was the header's (key is 0 when it is used up).
    bool altKey(int &key, Qt::KeyboardModifiers shift);
    bool keyDown(QObject *sender, int &key);
    // Leaving the lookups other than by a key.
    void lookupLeft(QObject *lookup);

    TExpandComboBox *ECmbRKLX = nullptr;
    TExpandComboBox *ECmbCGY = nullptr;
    TInputEditBDE *IEdtCGY = nullptr;
    QLineEdit *EditGHDWMC = nullptr;
    TInputEditBDE *IEdtGHDW = nullptr;
    QDateEdit *RKDate = nullptr;

private:
    void openSupplierLookup();
    void supplierLookupLeft(bool byEnter);
    void buyerPicked();
    void setBuyerFromDocument(const QString &id, const QString &name);

    StockInWindowSettings m_window;
    StockInLineEntry *m_entry = nullptr;
    std::function<void()> m_changed;
    QLabel *LblCGY = nullptr;
    QLabel *LblAlt2 = nullptr;
    QLineEdit *IEdtFHBMBH = nullptr;
    QLabel *LblRKRQ = nullptr;
    QLabel *LblRKDH = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    bool m_editing = false;
    bool m_buyersExist = false;
    // A supplier row picked in the lookup since add or modify began.
    bool m_supplierPicked = false;
    // The buyer picked in the buyer lookup (or the loaded document's own).
    QString m_buyerId;
    bool m_leavingLookup = false;
};
