#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The credential formats of the hospital system: the stored-credential format (DES
// and MD5) that keeps database accounts, the old keyed scramble in Base64 found in
// older rows, and the password hash written for users' passwords. Texts become GBK
// bytes before DES and MD5. The keys and the scrambler's orders come from the
// deployment settings.

class CredentialError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// DES in ECB mode under the first eight bytes of key (padded with #0). The text is
// padded with #0 to whole blocks; a text ending in #0 is refused.
QByteArray EncryStr(const QByteArray &text, const QByteArray &key);
// Decrypts whole blocks only and drops every trailing #0.
QByteArray DecryStr(const QByteArray &cipher, const QByteArray &key);
// EncryStr as hex digits, two per byte, upper case.
QString EncryStrHex(const QByteArray &text, const QByteArray &key);
// Reads pairs of hex digits (either case; an odd last digit is ignored) and decrypts.
QByteArray DecryStrHex(const QString &hex, const QByteArray &key);
// Value of hex digits; any other character throws "Error: not a Hex String".
int HexToInt(const QString &hexDigits);
// MD5 digest as 32 lower-case hex digits.
QString MD5Print(const QByteArray &digest);
// MD5 of the text's GBK bytes as 32 upper-case hex digits.
QString Md5Hex(const QString &text);

QString EncodeCredential(const QString &keyPart, const QString &value);
struct DecodedCredential
{
    QString keyPart;
    QString value;
};
// Tolerant as the stored values have always been read (an odd last hex digit is
// ignored, a partial block dropped); a text without the "====" and "++++" separators is
// no stored credential at all and throws CredentialError.
DecodedCredential DecodeCredential(const QString &text);

QString DecodeOldCredential(const QString &text);
// The inverse of DecodeOldCredential, for the database tool and tests only: the
// program itself never writes the old format.
QString EncodeOldCredential(const QString &value);

// 32 upper-case hex digits: MD5 of the stored-credential form of the password under
// the key part staffNumber mod 100000000.
QString HashPassword(qint64 staffNumber, const QString &password);
// Whether the staff number's key part fits the stored-credential format. One that does
// not (a negative number, whose remainder keeps its sign, of more than seven digits)
// makes EncodeCredential empty, so that every password would give the same hash.
bool HashKeyFits(qint64 staffNumber);
