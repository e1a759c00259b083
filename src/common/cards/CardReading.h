#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Reading staff and patient cards: the readers of the workstation as Login.INI lists
// them, the card types each reader tries, the read itself (through the installed
// CardReaderDevice or the insurance program) and the lookup in the card register
// IC_YHXX00. The card read last is kept in the session (CardNo, CardInnerNo, ...).
//
// Every failure is told to the user here (a warning, or the error file when Login.INI
// [ICK] CWXSFS is "1"); callers only look at the result.

// The readers of this workstation, built after connecting and kept for the session.
struct CardReaderConfig
{
    QVector<int> ReaderPorts;              // up to 4 serial port numbers
    int ReaderCount = 0;
    QStringList ReaderTypes;               // reader model of each port
    QStringList CardTypeSpecs;             // raw card type list of each reader
    QVector<QStringList> ReaderCardTypes;  // resolved codes of each reader, ending in "END"
    QStringList CurrentCardTypes;          // the list being tried, at most 10 codes
    int ActivePort = 1;
    QString ActiveReaderType;
};

CardReaderConfig &cardReaderConfig();

// Card-type codes that vary by region and the hospital whose card numbers go to the
// "dk.txt" file. Read from Deployment.INI [CARD] in the program folder:
//   InsuranceNumberTypes   codes read with the insurance program's card request
//                          (default "YB-MTYB"), on the readers InsuranceReaderTypes
//                          (default "YKT-1B1,YKT-1");
//   CitizenIdTypes         codes read as citizen-id cards (default "YB-SFZH");
//   RegionalInsuranceType  the code a "QELM-750" reader keeps when listed first;
//   CardFileHospitalId     the hospital id of the "dk.txt" rule (default: none).
struct CardSiteSettings
{
    QStringList InsuranceNumberTypes = {QStringLiteral("YB-MTYB")};
    QStringList InsuranceReaderTypes = {QStringLiteral("YKT-1B1"), QStringLiteral("YKT-1")};
    QStringList CitizenIdTypes = {QStringLiteral("YB-SFZH")};
    QString RegionalInsuranceType;
    QString CardFileHospitalId;

    static CardSiteSettings load(const QString &folder);
};

CardSiteSettings &cardSiteSettings();

// Whether cards are read through the insurance program, and which of the two
// interface programs run. Decided at the start of each IC card read; the insurance
// exchange switches it on and off.
struct InsuranceLink
{
    bool ViaInsurance = false;
    bool InsuranceRunning = false;
    bool SecondRunning = false;
};

InsuranceLink &insuranceLink();

// Back to a workstation without configured readers (tests run many in one process).
void resetCardReading();

// Splits "1;2;" into ports; a part that is not a number counts as 1. At most 4.
void ParseReaderPorts(const QString &com);
void ParseReaderTypes(const QString &ickj);
void ParseCardTypeSpecs(const QString &brkl);
// Resolves the card type lists of BRKL against IC_KLDM00, one list per reader.
void LoadCardTypes(const QString &brkl);
// The whole reader set-up after a connection, from Login.INI [ICK] COM, ICKJ and
// BRKL, with the rule for "QELM-750" readers.
void ConfigureCardReaders();

// The first value of a system parameter of XT_XTCS00 (any subsystem), trimmed;
// defaultValue when there is no row, no value or the database fails.
QString cardSystemParameter(const QString &name, const QString &defaultValue);

// True for numbers that a reader returns for blank or broken cards.
bool IsRefusedCardNumber(const QString &cardNo);

// Reads a card with the configured readers: mode "0" staff card, "1" patient card,
// "2" insurance category only, "3" hospital category only. Sets the session's
// CardNo and CardInnerNo and gives the card type code.
bool ReadICCard(const QString &mode, QString *cardType);
// Reads a card and finds it in the card register; state is the register's ZT0000.
bool ReadCardAndLookup(const QString &mode, QString *cardNo, qint64 *staffId, QString *faceNo,
                       QString *patientId, QString *state);
// As ReadCardAndLookup, but only cards in use (state 1) count. Mode "0" keeps the
// staff id of the card in the session (CardStaffId; -1 after a failed read).
bool ReadCard(const QString &mode, QString *cardNo, qint64 *staffId, QString *faceNo,
              QString *patientId);
// Reads a staff card (ReadCard with mode "0") and gives only its owner's staff id.
bool ReadStaffCard(qint64 *staffId);
void ShowCardState(int state);
