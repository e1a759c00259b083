#pragma once

#include <QString>
#include <QStringList>

// The exchange with the region's insurance interface programs, which alone can read
// insurance cards: a request file "Request.txt" in the program's folder (Login.INI
// [YBJK] DIR, the second program [TLJK] DIR) and the reply file "reply.txt" that the
// program writes there. Requests: "0" control (release the reader), "1" reset (the
// card's answer-to-reset), "2" card number, "3" card and citizen-id number.

// Notes in insuranceLink() whether the insurance program (a window of windowClass,
// "FNWND360" when empty, or a process of [YBJK] EXE) and the second program (a
// process of [TLJK] EXE) run. True when either does.
bool DetectInsuranceProgram(const QString &windowClass);

// Waits 600 ms, then up to 100 times 200 ms, until a folder of folders holds
// "reply.txt" and no longer "Request.txt". Always true.
bool WaitForInsuranceReply(const QStringList &folders);

// Sends a request and reads the reply. number is the card number (request "1" and
// "2") or the citizen-id number (request "3"); secondNumber the card number of
// request "3". Failures are shown as warnings.
bool ReadInsuranceCard(const QString &request, QString *number, QString *secondNumber);

// The card number held in the historical bytes of an answer-to-reset written in
// hexadecimal; false for an indicator that is not one of a valid card.
bool CardNumberFromAtr(const QString &atr, QString *number);

// A folder of Login.INI as a path ending in "/" (empty stays empty: the current folder).
QString exchangeFolder(const QString &dir);
