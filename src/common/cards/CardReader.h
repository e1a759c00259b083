#pragma once

#include <QString>

// Status codes of a card read. The reader library answers with a small number: 0 is a
// card read, anything else an error; from NextCardType on the caller tries the next
// card type of its list. The rest are the codes this program gives its own outcomes.
namespace CardStatus {
constexpr int Ok = 0;
// No reader can be reached from this workstation.
constexpr int NoReader = 1;
// The card is not in the register (citizen-id cards read through the insurance program).
constexpr int NotRegistered = 5;
// The insurance program answered that the card is not valid ("valid0=FALSE").
constexpr int InsuranceCardInvalid = 21;
constexpr int NextCardType = 23;
// The card's number is not one of a real card, or an insurance read failed.
constexpr int InvalidCard = 24;
} // namespace CardStatus

// The card-reader library: reads IC cards on a serial reader, decodes the tracks that
// a magnetic reader types into an edit, and names its errors. The workstations run a
// vendor library for this; the program only talks to this interface, so that the
// device can be replaced (and driven by tests).
class CardReaderDevice
{
public:
    virtual ~CardReaderDevice() = default;

    // Reads the card on the reader at port. kind is the library's read kind ("1"),
    // readerType the reader model ("MW-RD-VJ" ...), cardType the card type code
    // ("SLE4442" ...). Returns a CardStatus; on Ok fills the card and inner numbers.
    virtual int readCard(const QString &kind, int port, const QString &readerType,
                         const QString &cardType, QString *cardNo, QString *innerNo) = 0;
    // Decodes a magnetic track typed by a reader ("CK" or "JMCK" cards).
    virtual int decodeMagTrack(const QString &cardType, const QString &track,
                               QString *number) = 0;
    // The text of a status for the user.
    virtual QString errorString(int status, const QString &readerType,
                                const QString &cardType) = 0;
};

// The device of a workstation without a reader library: every call answers NoReader.
class NoCardReaderDevice final : public CardReaderDevice
{
public:
    int readCard(const QString &kind, int port, const QString &readerType,
                 const QString &cardType, QString *cardNo, QString *innerNo) override;
    int decodeMagTrack(const QString &cardType, const QString &track, QString *number) override;
    QString errorString(int status, const QString &readerType, const QString &cardType) override;
};

// The installed device; NoCardReaderDevice until another one is installed.
CardReaderDevice &cardReader();
// Installs device (not owned; nullptr goes back to the default) and returns the one
// it replaces.
CardReaderDevice *setCardReader(CardReaderDevice *device);
