// The credential formats against vectors computed outside this program, so that a
// fault shared by encoder and decoder cannot hide behind a round trip.
//
// DES and MD5 vectors come from the command line tools. With
//   pad() { python3 -c 'import sys;b=sys.stdin.buffer.read();
//           sys.stdout.buffer.write(b+b"\0"*((-len(b))%8))'; }
//   des() { k=$(printf '%s' "$1" | head -c 8 | xxd -p -u)   # key: first 8 bytes,
//           while [ ${#k} -lt 16 ]; do k="${k}00"; done        # #0-padded
//           openssl enc -des-ecb -K "$k" -nopad -provider legacy -provider default |
//             xxd -p -u | tr -d '\n'; }
//   md5u() { md5sum | cut -c1-32 | tr a-f A-F; }
// a stored credential of key part K and value V is
//   A=$(printf '%s' "$K" | pad | des 'QuillFox')     # empty when K is empty
//   P=$(printf '%s' "$K" | md5u)                     # chunk key
//   echo "$A====$(printf '%s' "${V:0:8}" | pad | des "$P")...++++"
// with one DES call per 8-byte chunk of V. Chinese texts are turned into GBK bytes
// first with `iconv -f UTF-8 -t GBK`.
//
// Old-format vectors come from a small python3 encoder written from the format's
// description (key letters added, Base64 without padding, block reorder undone):
//   def enc(v, key=b"Kelpwind", o5=(3,1,4,0,2), o4=(2,0,3,1), o3=(1,2,0),
//           ko=(6,2,4,0,5,1,3)):
//       b = bytes((c + key[ko[i % 7]]) % 256 for i, c in enumerate(v))
//       s = base64.b64encode(b).rstrip(b"="); out = bytearray(s); at = 0
//       orders = {5: o5, 4: o4, 3: o3}
//       while len(s) - at >= 5 or len(s) - at in (3, 4):
//           n = 5 if len(s) - at >= 5 else len(s) - at
//           for i in range(n): out[at + orders[n][i]] = s[at + i]
//           at += n
//       return out.decode()

#include "common/session/Credentials.h"
#include "common/session/DeploymentSettings.h"
#include "support/TestText.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every test starts from the default deployment keys and leaves the settings as it
// found them, so a test that reconfigures them cannot leak into the next.
class CredentialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = deployment();
        deployment() = DeploymentSettings();
    }
    void TearDown() override { deployment() = m_saved; }

private:
    DeploymentSettings m_saved;
};

template<typename F> std::string errorOf(F &&call)
{
    try {
        call();
    } catch (const CredentialError &e) {
        return e.what();
    }
    return "(no error)";
}

QByteArray bytes(const char *text, qsizetype size)
{
    return QByteArray(text, size);
}

// ---------------------------------------------------------------- DES primitives

struct DesCase
{
    QByteArray text;
    QByteArray key;
    const char *hex;
};

TEST_F(CredentialsTest, EncryStrMatchesDesEcbWithZeroPadding)
{
    const DesCase cases[] = {
        // printf 'abc' | pad | des 'QuillFox482&*%'
        {"abc", "QuillFox482&*%", "01624E77964CDFE5"},
        // whole block, no padding added: printf '12345678' | pad | des 'QuillFox'
        {"12345678", "QuillFox", "26FA88B212868F58"},
        // two blocks under a key shorter than eight bytes (padded with #0):
        // printf 'abcdefghi' | pad | des 'key'
        {"abcdefghi", "key", "ABB6EF06F554AA319D6B9A61A732C449"},
        // an empty key is eight #0 bytes: printf 'abc' | pad | des ''
        {"abc", "", "7E85D5EF386832C3"},
        // an empty text stays empty
        {"", "QuillFox", ""},
    };
    for (const DesCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.key.toStdString());
        const QString hex = QString::fromLatin1(c.hex);
        EXPECT_EQ(EncryStrHex(c.text, c.key), hex);
        EXPECT_EQ(EncryStr(c.text, c.key), QByteArray::fromHex(c.hex));
        EXPECT_EQ(DecryStr(QByteArray::fromHex(c.hex), c.key), c.text);
        EXPECT_EQ(DecryStrHex(hex, c.key), c.text);
        EXPECT_EQ(DecryStrHex(hex.toLower(), c.key), c.text);
    }
}

TEST_F(CredentialsTest, EncryStrRefusesTextEndingInNul)
{
    EXPECT_EQ(errorOf([] { EncryStr(bytes("ab\0", 3), "QuillFox"); }),
              "Error: the last char is NULL char.");
    EXPECT_EQ(errorOf([] { EncryStrHex(bytes("\0", 1), "QuillFox"); }),
              "Error: the last char is NULL char.");
}

TEST_F(CredentialsTest, NulInsideTheTextIsEncryptedButLostOnlyAtTheEnd)
{
    const QByteArray text = bytes("a\0b", 3);
    const QByteArray cipher = EncryStr(text, "QuillFox");
    ASSERT_EQ(cipher.size(), 8);
    EXPECT_EQ(DecryStr(cipher, "QuillFox"), text);
}

TEST_F(CredentialsTest, DecryptionIgnoresPartialBlocksAndOddDigits)
{
    const QByteArray cipher = QByteArray::fromHex("ABB6EF06F554AA319D6B9A61A732C449");
    // A trailing partial block is dropped rather than decrypted.
    EXPECT_EQ(DecryStr(cipher + "xyz", "key"), "abcdefghi");
    EXPECT_EQ(DecryStr(cipher.left(7), "key"), QByteArray());
    // An odd last hex digit is ignored.
    EXPECT_EQ(DecryStrHex(u"ABB6EF06F554AA319D6B9A61A732C449F"_s, "key"), "abcdefghi");
}

TEST_F(CredentialsTest, HexToIntReadsEitherCaseAndRejectsOtherCharacters)
{
    const std::pair<QString, int> good[] = {
        {u"0"_s, 0},    {u"9"_s, 9},    {u"a"_s, 10},  {u"F"_s, 15},
        {u"ff"_s, 255}, {u"Ff"_s, 255}, {u"1A"_s, 26}, {u"7e"_s, 126},
    };
    for (const auto &[digits, value] : good)
        EXPECT_EQ(HexToInt(digits), value) << digits.toStdString();

    const QString bad[] = {u"G1"_s, u"1 "_s, u" 1"_s, u"-1"_s, u"0x"_s, u"中"_s};
    for (const QString &digits : bad)
        EXPECT_EQ(errorOf([&] { HexToInt(digits); }), "Error: not a Hex String")
            << digits.toStdString();

    // The error surfaces through the hex decryption that the credential readers use.
    EXPECT_EQ(errorOf([] { DecryStrHex(u"01624E77964CDFEZ"_s, "QuillFox"); }),
              "Error: not a Hex String");
    EXPECT_EQ(errorOf([] { DecodeCredential(u"0162 E77964CDFE5====++++"_s); }),
              "Error: not a Hex String");
}

// ---------------------------------------------------------------------------- MD5

TEST_F(CredentialsTest, Md5PrintIsLowerCaseAndMd5HexUpperCaseOverGbk)
{
    // printf 'abc' | md5sum
    EXPECT_EQ(MD5Print(QCryptographicHash::hash("abc", QCryptographicHash::Md5)),
              u"900150983cd24fb0d6963f7d28e17f72"_s);
    // printf '' | md5u
    EXPECT_EQ(Md5Hex(QString()), u"D41D8CD98F00B204E9800998ECF8427E"_s);
    // printf '张三' | iconv -f UTF-8 -t GBK | md5u
    EXPECT_EQ(Md5Hex(u"张三"_s), u"894152FFF4F97E8FB2B8F304C5C56EBB"_s);
}

// ------------------------------------------------------------ stored credential

struct CredentialCase
{
    QString keyPart;
    QString value;
    QString stored;
    QString decodedKeyPart; // what a reader gets back: trimmed, cut to 24
    QString decodedValue;
};

TEST_F(CredentialsTest, StoredCredentialMatchesIndependentVectors)
{
    const QString v30 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s;
    const CredentialCase cases[] = {
        // Nothing at all: no A part and no chunks.
        {u""_s, u""_s, u"====++++"_s, u""_s, u""_s},
        // K=1234 V=secret
        {u"1234"_s, u"secret"_s, u"F841DD316FF0A714====A986C3C254EDCE4C++++"_s, u"1234"_s,
         u"secret"_s},
        // K=1234 V=''
        {u"1234"_s, u""_s, u"F841DD316FF0A714====++++"_s, u"1234"_s, u""_s},
        // K='' V=secret: the chunk key is the MD5 of the empty text
        {u""_s, u"secret"_s, u"====D3201356A5091B6A++++"_s, u""_s, u"secret"_s},
        // A key part of exactly eight characters is still accepted. K=12345678 V=pw
        {u"12345678"_s, u"pw"_s, u"26FA88B212868F58====6085FC6141B15D2B++++"_s, u"12345678"_s,
         u"pw"_s},
        // Blanks and control characters around either part are not stored.
        {u" 1234\t"_s, u"  secret \r\n"_s, u"F841DD316FF0A714====A986C3C254EDCE4C++++"_s, u"1234"_s,
         u"secret"_s},
        // K=7 V=${V30:0:17}: chunks of 8, 8 and 1
        {u"7"_s, v30.left(17),
         u"EA64F5952F748B20====337D6257266FF874D7D317FE5E9BE62A86B46F8B80D351BD++++"_s, u"7"_s,
         v30.left(17)},
        // 30 characters are stored as the first 24. K=7 V=${V30:0:24}
        {u"7"_s, v30, u"EA64F5952F748B20====337D6257266FF874D7D317FE5E9BE62A0973E50FB0FCE559++++"_s,
         u"7"_s, v30.left(24)},
        // The first 24 end in a blank, which the second trim removes.
        // K=7 V=ABCDEFGHIJKLMNOPQRSTUVW
        {u"7"_s, u"ABCDEFGHIJKLMNOPQRSTUVW XYZ"_s,
         u"EA64F5952F748B20====337D6257266FF874D7D317FE5E9BE62A537E5D30D86E5BFD++++"_s, u"7"_s,
         u"ABCDEFGHIJKLMNOPQRSTUVW"_s},
        // GBK bytes, and the chunk boundary falls inside a character:
        // K = d5c5c8fd, V = c3dcc2eb616263d6 | d0cec4
        {u"张三"_s, u"密码abc中文"_s, u"DBE4A621EC1C4040====EE4C41B1CF77C9C9EB1B6F222531089F++++"_s,
         u"张三"_s, u"密码abc中文"_s},
    };
    for (const CredentialCase &c : cases) {
        SCOPED_TRACE(QString(c.keyPart + u" / "_s + c.value).toStdString());
        EXPECT_EQ(EncodeCredential(c.keyPart, c.value), c.stored);
        for (const QString &text : {c.stored, c.stored.toLower()}) {
            const DecodedCredential d = DecodeCredential(text);
            EXPECT_EQ(d.keyPart, c.decodedKeyPart) << text.toStdString();
            EXPECT_EQ(d.value, c.decodedValue) << text.toStdString();
        }
    }
}

TEST_F(CredentialsTest, ChunkKeyIsTakenFromTheKeyPartBytesAsDecrypted)
{
    // Another tool may have stored a key part that is no valid GBK text; the value
    // must still read back. A=$(printf '\xff1' | pad | des QuillFox),
    // chunk key $(printf '\xff1' | md5u), chunk $(printf secret | pad | des <chunk key>)
    EXPECT_EQ(DecodeCredential(u"F12F3D300D916C58====21239077961D4C0E++++"_s).value, u"secret"_s);
}

TEST_F(CredentialsTest, ValueIsStoredInChunksOfEightCharacters)
{
    const QString v30 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s;
    const std::pair<int, int> lengthToChunks[] = {
        {0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {24, 3}, {25, 3}, {30, 3},
    };
    for (const auto &[length, chunks] : lengthToChunks) {
        SCOPED_TRACE(length);
        const QString stored = EncodeCredential(u"42"_s, v30.left(length));
        const qsizetype from = stored.indexOf(u"===="_s) + 4;
        const qsizetype to = stored.indexOf(u"++++"_s);
        ASSERT_TRUE(from >= 4 && to >= from) << stored.toStdString();
        EXPECT_EQ(to - from, 16 * chunks);
        EXPECT_EQ(DecodeCredential(stored).value, v30.left(std::min(length, 24)));
    }
}

TEST_F(CredentialsTest, KeyPartLongerThanEightGivesEmptyText)
{
    EXPECT_EQ(EncodeCredential(u"123456789"_s, u"secret"_s), QString());
    // Length counts GBK bytes: five Chinese characters are ten.
    EXPECT_EQ(EncodeCredential(u"一二三四五"_s, u"secret"_s), QString());
    // Counted after trimming.
    EXPECT_EQ(EncodeCredential(u" 12345678 "_s, u"pw"_s),
              u"26FA88B212868F58====6085FC6141B15D2B++++"_s);
}

TEST_F(CredentialsTest, DecodeCutsChunksAtSixteenDigitsAndStopsAtFirstMarker)
{
    // Three chunks where the last is longer than 16 digits: everything after the
    // second chunk goes to one decryption, whose partial block is dropped.
    const QString stored
        = u"EA64F5952F748B20====337D6257266FF874D7D317FE5E9BE62A0973E50FB0FCE559"_s;
    EXPECT_EQ(DecodeCredential(stored + u"86B46F8B++++"_s).value, u"ABCDEFGHIJKLMNOPQRSTUVWX"_s);
    // Text after the first "++++" is not part of the value.
    EXPECT_EQ(DecodeCredential(stored + u"++++86B46F8B80D351BD++++"_s).value,
              u"ABCDEFGHIJKLMNOPQRSTUVWX"_s);
}

// Only a text that lacks a separator is refused; the tolerant reading of what stands
// between them stays.
TEST_F(CredentialsTest, DecodeRefusesTextWithoutSeparators)
{
    const std::string refused = "凭据格式错误：缺少“====”或“++++”分隔符。";
    for (const QString &text : {QString(), u"F841DD316FF0A714"_s, u"F841DD316FF0A714===="_s,
                                u"F841DD316FF0A714++++A986C3C254EDCE4C===="_s,
                                u"A986C3C254EDCE4C++++"_s})
        EXPECT_EQ(errorOf([&] { DecodeCredential(text); }), refused) << utf8(text);
    EXPECT_EQ(DecodeCredential(u"====++++"_s).value, QString());
    // An odd last digit is ignored.
    EXPECT_EQ(DecodeCredential(u"F841DD316FF0A714====A986C3C254EDCE4C1++++"_s).value,
              u"secret"_s);
}

// ------------------------------------------------------------------ password hash

TEST_F(CredentialsTest, HashPasswordIsMd5OfStoredCredentialUnderStaffNumber)
{
    // cred 12345 pass = F8AC724ED8ECB34A====B2FA609D8520E24B++++; printf ... | md5u
    const QString hash = u"D1DD7DF569658C8A365D807524601743"_s;
    EXPECT_EQ(HashPassword(12345, u"pass"_s), hash);
    // Staff numbers that differ by a multiple of 100000000 share the key part.
    EXPECT_EQ(HashPassword(100012345, u"pass"_s), hash);
    EXPECT_EQ(HashPassword(Q_INT64_C(700000012345), u"pass"_s), hash);
    // Blanks around the password are trimmed before hashing.
    EXPECT_EQ(HashPassword(12345, u" pass\t"_s), hash);
    EXPECT_NE(HashPassword(12346, u"pass"_s), hash);
    EXPECT_NE(HashPassword(12345, u"Pass"_s), hash);

    // The session list uses staff number 0 and an empty password:
    // cred 0 '' = 2E52AC4FC3147039====++++; printf ... | md5u
    EXPECT_EQ(HashPassword(0, QString()), u"D703F091C5FE83AEC5F95056FC5185FB"_s);
    EXPECT_EQ(HashPassword(100000000, QString()), u"D703F091C5FE83AEC5F95056FC5185FB"_s);
}

TEST_F(CredentialsTest, HashPasswordIgnoresCharactersAfterTheTwentyFourth)
{
    const QString base = u"abcdefghijklmnopqrstuvwx"_s;
    EXPECT_EQ(HashPassword(7, base + u"1"_s), HashPassword(7, base + u"2"_s));
    EXPECT_NE(HashPassword(7, base.left(23) + u"1"_s), HashPassword(7, base.left(23) + u"2"_s));
}

// ----------------------------------------------------------------- old format

struct OldCase
{
    QString stored;
    QString value;
};

TEST_F(CredentialsTest, OldFormatMatchesIndependentVectors)
{
    const OldCase cases[] = {
        // Worked by hand: "Pass1" plus the key letters n l w K i (positions 6 2 4 0 5
        // of "Kelpwind") is BE CD EA BE 9A, Base64 "vs3qvpo". Seven characters are one
        // block of five and two copied: the stored block "qsvv3" reads back through
        // order 3 1 4 0 2 as "vs3qv", then "po" as it is.
        {u"qsvv3po"_s, u"Pass1"_s},
        // Eight characters: a block of five and a block of three.
        {u"a8fz7dJv"_s, u"abc12x"_s},
        {u"adv4HZc7"_s, u"secret"_s},
        // Eleven characters: two blocks of five and one copied.
        {u"a8rr71798LY"_s, u"Abcdefgh"_s},
        // GBK bytes d5 c5 c8 fd
        {u"/zSQEA"_s, u"张三"_s},
        // Fourteen characters (two blocks of five and one of four) that decode to the
        // marker of an empty value.
        {u"t5hp+qyaJajgGr"_s, u""_s},
    };
    for (const OldCase &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(DecodeOldCredential(c.stored), c.value);
        EXPECT_EQ(EncodeOldCredential(c.value), c.stored);
    }
}

TEST_F(CredentialsTest, OldFormatCountsUnknownCharactersAsSixtyThree)
{
    // "_" stands where the Base64 text has "/" (63).
    EXPECT_EQ(DecodeOldCredential(u"_zSQEA"_s), u"张三"_s);
}

TEST_F(CredentialsTest, OldFormatToleratesShortAndEmptyTexts)
{
    EXPECT_EQ(DecodeOldCredential(QString()), QString());
    // One character carries no whole byte.
    EXPECT_EQ(DecodeOldCredential(u"A"_s), QString());
}

// ----------------------------------------------------------- deployment settings

TEST_F(CredentialsTest, CredentialKeyComesFromTheDeploymentSettings)
{
    const QString defaultStored = u"F841DD316FF0A714====A986C3C254EDCE4C++++"_s;
    deployment().CredentialKey = u"Other123"_s;
    // Only the key part depends on the credential key; the chunks are keyed by the
    // key part itself. CK=Other123 cred 1234 secret
    EXPECT_EQ(EncodeCredential(u"1234"_s, u"secret"_s),
              u"0924FC929ADB7351====A986C3C254EDCE4C++++"_s);
    const DecodedCredential d = DecodeCredential(u"0924FC929ADB7351====A986C3C254EDCE4C++++"_s);
    EXPECT_EQ(d.keyPart, u"1234"_s);
    EXPECT_EQ(d.value, u"secret"_s);
    // Text written under the default key no longer reads back.
    const DecodedCredential other = DecodeCredential(defaultStored);
    EXPECT_NE(other.keyPart, u"1234"_s);
    EXPECT_NE(other.value, u"secret"_s);
    EXPECT_NE(HashPassword(1234, u"secret"_s), Md5Hex(defaultStored));
}

TEST_F(CredentialsTest, ScramblerKeyAndOrdersComeFromTheDeploymentSettings)
{
    DeploymentSettings &d = deployment();
    d.ScramblerKey = u"Mossgate"_s;
    d.ScramblerOrder5 = {4, 3, 2, 1, 0};
    d.ScramblerOrder4 = {3, 2, 1, 0};
    d.ScramblerOrder3 = {2, 1, 0};
    d.ScramblerKeyOrder = {0, 1, 2, 3, 4, 5, 6};
    // enc(v, key=b"Mossgate", o5=(4,3,2,1,0), o4=(3,2,1,0), o3=(2,1,0),
    //     ko=(0,1,2,3,4,5,6))
    const OldCase cases[] = {
        {u"5mDdnpg"_s, u"Pass1"_s},
        {u"pWHtrZnJ"_s, u"abc12x"_s}, // block of three
        {u"1WHtj72Hz8QpgW"_s, u"Abcdefgh12"_s}, // block of four
        {u"rpKqhYrWqJgqmC"_s, u""_s},
    };
    for (const OldCase &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(DecodeOldCredential(c.stored), c.value);
        EXPECT_EQ(EncodeOldCredential(c.value), c.stored);
    }
    // Text scrambled under the default settings no longer reads back.
    EXPECT_NE(DecodeOldCredential(u"qsvv3po"_s), u"Pass1"_s);
}

} // namespace
