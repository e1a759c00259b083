/*
 * Encodes and decodes stored credentials in two text formats and derives password hashes from the
 * newer one. That format holds an encrypted key part and a value in encrypted chunks; the chunk
 * key comes from the key part, so decoding must recover the key part first. The older format
 * shifts the bytes by a key, turns them into base64 and permutes the characters in small blocks.
 * Lengths count GBK bytes, not characters. Keys and orders come from deployment(), so both
 * directions need the same settings, and a change to EncodeCredential changes the hashes too.
 */
#include "common/session/Credentials.h"

#include "common/session/DeploymentSettings.h"
#include "common/text/Gbk.h"

#include <QCryptographicHash>

#include <nettle/des.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBlock = DES_BLOCK_SIZE;

des_ctx desKey(const QByteArray &key)
{
    // DES takes exactly 8 key bytes: a longer key is cut and a shorter one is filled with zero
    // bytes.
    QByteArray k = key.left(8);
    k.append(QByteArray(8 - k.size(), '\0'));
    des_ctx ctx;
    // The return value only flags weak keys; parity bits are ignored, as DES does.
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(k.constData()));
    return ctx;
}

// The trim of the stored credentials, on single-byte text: blanks and control characters
// at both ends.
QByteArray trimBytes(const QByteArray &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // The cast matters: where char is signed, GBK bytes from 0x80 up would be negative and be
    // trimmed like blanks.
    while (from < to && quint8(text[from]) <= 0x20)
        ++from;
    while (to > from && quint8(text[to - 1]) <= 0x20)
        --to;
    return text.mid(from, to - from);
}

QByteArray cutAtNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// The chunk key is the MD5 of the key part's bytes as they stand: a decoded key part
// under a wrong credential key need not be valid GBK, and a detour through QString
// would change it.
QByteArray md5HexOf(const QByteArray &bytes)
{
    // The hex text itself serves as key and as stored hash, so its upper case is part of the
    // result.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray credentialKey()
{
    return toGbk(deployment().CredentialKey);
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    // Any other character ends up here together with "/"; nothing is rejected.
    return 63;
}

QByteArray base64DecodeLoose(const QByteArray &text)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        // Each character adds 6 bits, and a byte is taken once 8 are there. For "TWE=" the values
        // 19 and 22 give 1238, and 1238 >> 4 is 77, "M"; with 4 added the next byte is 97, "a".
        // The 2 bits left over are dropped.
        acc = (acc << 6) | quint32(base64Value(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acc >> bits) & 0xFF));
        }
    }
    return out;
}

const QVector<int> &blockOrder(qsizetype size)
{
    const DeploymentSettings &d = deployment();
    // Any size but 5 and 4 selects the order for 3, so callers pass only 5, 4 or 3.
    return size == 5 ? d.ScramblerOrder5 : size == 4 ? d.ScramblerOrder4 : d.ScramblerOrder3;
}

QByteArray scramblerKeyBytes()
{
    QByteArray key = toGbk(deployment().ScramblerKey);
    // Filled up to 7 bytes so that positions 0 to 6 in ScramblerKeyOrder exist for a shorter key
    // as well.
    if (key.size() < 7)
        key.append(QByteArray(7 - key.size(), '\0'));
    return key;
}

} // namespace

QByteArray EncryStr(const QByteArray &text, const QByteArray &key)
{
    // DecryStr strips zero bytes at the end as padding, so a text that ends in one could not be
    // restored.
    if (!text.isEmpty() && text.endsWith('\0'))
        throw CredentialError("Error: the last char is NULL char.");
    QByteArray plain = text;
    // The cipher needs whole blocks of 8: 9 bytes grow to 16, while 8 bytes stay 8 and an empty
    // text stays empty.
    if (plain.size() % kBlock)
        plain.append(QByteArray(kBlock - plain.size() % kBlock, '\0'));
    QByteArray out(plain.size(), '\0');
    if (plain.isEmpty())
        return out;
    des_ctx ctx = desKey(key);
    des_encrypt(&ctx, size_t(plain.size()), reinterpret_cast<uint8_t *>(out.data()),
                reinterpret_cast<const uint8_t *>(plain.constData()));
    return out;
}

QByteArray DecryStr(const QByteArray &cipher, const QByteArray &key)
{
    // Bytes at the end that do not fill a block are ignored.
    const qsizetype whole = cipher.size() - cipher.size() % kBlock;
    QByteArray out(whole, '\0');
    if (whole > 0) {
        des_ctx ctx = desKey(key);
        des_decrypt(&ctx, size_t(whole), reinterpret_cast<uint8_t *>(out.data()),
                    reinterpret_cast<const uint8_t *>(cipher.constData()));
    }
    while (out.endsWith('\0'))
        out.chop(1);
    return out;
}

QString EncryStrHex(const QByteArray &text, const QByteArray &key)
{
    return QString::fromLatin1(EncryStr(text, key).toHex().toUpper());
}

int HexToInt(const QString &hexDigits)
{
    int value = 0;
    for (QChar c : hexDigits) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else
            throw CredentialError("Error: not a Hex String");
        value = value * 16 + digit;
    }
    return value;
}

QByteArray DecryStrHex(const QString &hex, const QByteArray &key)
{
    QByteArray bytes;
    // Two digits make one byte, and an odd last digit is dropped: "ABC" gives the single byte
    // 0xAB. A character that is no hex digit makes HexToInt throw.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        bytes.append(char(HexToInt(hex.mid(i, 2))));
    return DecryStr(bytes, key);
}

QString MD5Print(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex());
}

QString Md5Hex(const QString &text)
{
    return QString::fromLatin1(md5HexOf(toGbk(text)));
}

QString EncodeCredential(const QString &keyPart, const QString &value)
{
    const QByteArray k = trimBytes(toGbk(keyPart));
    QByteArray v = trimBytes(toGbk(value));
    // The key part must fit one DES block. The empty result marks the refusal, since a real one
    // contains at least both separators; HashKeyFits tests this for staff numbers.
    if (k.size() > 8)
        return {};
    const QString a = k.isEmpty() ? QString() : EncryStrHex(k, credentialKey());
    // At most three blocks of 8 bytes are kept. The cut can leave blanks at the new end, hence the
    // second trim.
    if (v.size() > 24)
        v = trimBytes(v.left(24));
    const QByteArray chunkKey = md5HexOf(k);
    QString result = a + u"===="_s;
    // Each chunk of up to 8 bytes becomes 16 hex digits: a value of 10 bytes is split into 8 and 2
    // and gives 32 digits. An empty value adds nothing between the separators.
    for (qsizetype at = 0; at < v.size(); at += 8)
        result += EncryStrHex(v.mid(at, 8), chunkKey);
    return result + u"++++"_s;
}

DecodedCredential DecodeCredential(const QString &text)
{
    const qsizetype sep = text.indexOf(u"===="_s);
    const qsizetype end = sep < 0 ? -1 : text.indexOf(u"++++"_s, sep + 4);
    if (end < 0)
        throw CredentialError("凭据格式错误：缺少“====”或“++++”分隔符。");
    const QString a = text.left(sep);
    const QString b = text.mid(sep + 4, end - sep - 4);
    QStringList chunks;
    // Cuts the digits back into the chunks of 16 that EncodeCredential wrote, so 48 digits give
    // three; anything beyond stays with the third.
    if (b.size() <= 16)
        chunks << b;
    else if (b.size() <= 32)
        chunks << b.left(16) << b.mid(16);
    else
        chunks << b.left(16) << b.mid(16, 16) << b.mid(32);

    // The padding must be gone before the key part is hashed, because the encoder hashed it
    // without any.
    const QByteArray k = cutAtNul(DecryStrHex(a, credentialKey()));
    const QByteArray chunkKey = md5HexOf(k);
    QByteArray v;
    for (const QString &chunk : chunks)
        v += DecryStrHex(chunk, chunkKey);
    return {fromGbk(k), fromGbk(cutAtNul(v))};
}

QString DecodeOldCredential(const QString &text)
{
    const QByteArray in = toGbk(text);
    QByteArray reordered;
    qsizetype at = 0;
    // Twelve characters are taken as two blocks of 5, and the remaining 2 keep their order; only a
    // rest of 4 or 3 has an order of its own.
    while (in.size() - at >= 5) {
        for (int p : blockOrder(5))
            reordered.append(in[at + p]);
        at += 5;
    }
    const qsizetype rest = in.size() - at;
    if (rest == 4 || rest == 3) {
        for (int p : blockOrder(rest))
            reordered.append(in[at + p]);
    } else {
        reordered.append(in.mid(at));
    }
    if (reordered.size() % 4 == 2)
        reordered.append("==");
    else if (reordered.size() % 4 != 0)
        reordered.append('=');

    QByteArray bytes = base64DecodeLoose(reordered);
    const QByteArray key = scramblerKeyBytes();
    const QVector<int> &order = deployment().ScramblerKeyOrder;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(quint8(bytes[i]) - quint8(key[order[i % order.size()]]));
    const QString result = fromGbk(bytes);
    // This text stands in for an empty value; EncodeOldCredential writes the same one, and the two
    // must stay equal.
    return result == u"9369359377"_s ? QString() : result;
}

QString EncodeOldCredential(const QString &value)
{
    QByteArray bytes = toGbk(value.isEmpty() ? u"9369359377"_s : value);
    const QByteArray key = scramblerKeyBytes();
    const QVector<int> &order = deployment().ScramblerKeyOrder;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(quint8(bytes[i]) + quint8(key[order[i % order.size()]]));
    // The "=" signs are left out so that only data characters are permuted; the decoder adds its
    // own.
    QByteArray b64 = bytes.toBase64(QByteArray::OmitTrailingEquals);
    // Undo the block reorder: the decoder emits out[i] = in[order[i]].
    QByteArray out(b64.size(), '\0');
    qsizetype at = 0;
    auto place = [&](qsizetype size) {
        const QVector<int> &ord = blockOrder(size);
        // With an order of 2, 0, 1 the characters "abc" are stored as "bca", and reading positions
        // 2, 0, 1 gives "abc" again. This works only if the order names each position once.
        for (qsizetype i = 0; i < size; ++i)
            out[at + ord[i]] = b64[at + i];
        at += size;
    };
    while (b64.size() - at >= 5)
        place(5);
    const qsizetype rest = b64.size() - at;
    if (rest == 4 || rest == 3)
        place(rest);
    else
        for (; at < b64.size(); ++at)
            out[at] = b64[at];
    return QString::fromLatin1(out);
}

namespace {

QString hashKeyPart(qint64 staffNumber)
{
    // Keeps the last 8 decimal digits, without leading zeros: 123456789 gives "23456789" and
    // 100000005 gives "5".
    return QString::number(staffNumber % 100000000);
}

} // namespace

QString HashPassword(qint64 staffNumber, const QString &password)
{
    // Needs a number for which HashKeyFits is true; otherwise EncodeCredential returns an empty
    // text and the password does not enter the hash.
    return Md5Hex(EncodeCredential(hashKeyPart(staffNumber), password));
}

bool HashKeyFits(qint64 staffNumber)
{
    // A number from 0 up always fits. A negative one keeps its sign, so -12345678 has 9 characters
    // and does not.
    return hashKeyPart(staffNumber).size() <= 8;
}
