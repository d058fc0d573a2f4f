#include "core/platform/Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringEncoder>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace hrm {

namespace {

constexpr int LegacyLength = 32;

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// glibc's converter, for a Qt built without a GBK codec.
QByteArray gbkByIconv(const QString& text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text.toLatin1(); // no GBK anywhere: ASCII passwords still digest right
    QByteArray out;
    char buffer[256];
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // A character GBK cannot hold (or a broken tail): '?' as an 8-bit text would show it.
        out.append('?');
        const size_t skip = std::min<size_t>(
            inLeft, static_cast<size_t>(utf8SequenceLength(static_cast<unsigned char>(*inPtr))));
        inPtr += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    sodium_memzero(in.data(), static_cast<size_t>(in.size()));
    return out;
}

QByteArray toGbk(const QString& text)
{
    for (const char* name : {"GBK", "GB18030"}) {
        QStringEncoder encoder(name, QStringConverter::Flag::Stateless);
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return gbkByIconv(text);
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The stored hash in a buffer of the size libsodium reads; false when it cannot be one.
bool toHashBuffer(const QString& stored, char (&buffer)[crypto_pwhash_STRBYTES])
{
    const QByteArray bytes = stored.toLatin1();
    if (bytes.isEmpty() || bytes.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool isArgon2Form(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

const QLatin1String WrappedPrefix("$md5");

bool isWrappedDigest(const QString& stored)
{
    return stored.startsWith(WrappedPrefix) && isArgon2Form(stored.mid(WrappedPrefix.size()));
}

QString hashBytes(QByteArray bytes)
{
    if (!sodiumReady())
        return {};
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(out, bytes.constData(), static_cast<size_t>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool verifyBytes(QByteArray bytes, const QString& stored)
{
    char buffer[crypto_pwhash_STRBYTES];
    if (!isArgon2Form(stored) || !sodiumReady() || !toHashBuffer(stored, buffer))
        return false;
    const int rc =
        crypto_pwhash_str_verify(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return rc == 0;
}

} // namespace

QString legacyDigest(const QString& password)
{
    QByteArray bytes = toGbk(password);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString hashPassword(const QString& password)
{
    return hashBytes(password.toUtf8());
}

bool isLegacyDigest(const QString& stored)
{
    // Blanks around the text are tolerated: older files may pad the column.
    const QString text = stored.trimmed();
    if (text.size() != LegacyLength)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool verifyPassword(const QString& password, const QString& stored)
{
    if (isLegacyDigest(stored)) {
        const QByteArray typed = legacyDigest(password).toLatin1();
        const QByteArray kept = stored.trimmed().toUpper().toLatin1();
        return typed.size() == kept.size() &&
               sodium_memcmp(typed.constData(), kept.constData(), size_t(typed.size())) == 0;
    }
    if (isWrappedDigest(stored))
        return verifyBytes(legacyDigest(password).toLatin1(), stored.mid(WrappedPrefix.size()));
    return verifyBytes(password.toUtf8(), stored);
}

QString wrapLegacyDigest(const QString& digest)
{
    if (!isLegacyDigest(digest))
        return {};
    const QString inner = hashBytes(digest.trimmed().toUpper().toLatin1());
    return inner.isEmpty() ? QString() : WrappedPrefix + inner;
}

void verifyAgainstNothing(const QString& password)
{
    // A hash of nothing anyone types, made once, checked the way a real one is.
    static const QString nothing = [] {
        QByteArray random(32, '\0');
        if (sodiumReady())
            randombytes_buf(random.data(), size_t(random.size()));
        return hashBytes(random);
    }();
    verifyBytes(password.toUtf8(), nothing);
}

bool needsUpgrade(const QString& stored)
{
    if (isLegacyDigest(stored) || isWrappedDigest(stored))
        return true;
    char buffer[crypto_pwhash_STRBYTES];
    if (!isArgon2Form(stored) || !sodiumReady() || !toHashBuffer(stored, buffer))
        return false;
    // 1 for weaker settings, -1 for another variant (argon2i): both get today's form.
    return crypto_pwhash_str_needs_rehash(buffer, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace hrm
