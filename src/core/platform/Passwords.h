#pragma once

#include <QString>

namespace hrm {

// Stored passwords. Older databases hold an unsalted MD5 digest; every password that is set or
// changed now is stored as a salted, slow Argon2id hash, and an old digest is replaced by one
// at the operator's next successful login. Passwords are used exactly as typed: no trimming,
// case counts, and an empty password is a password like any other.

// The old stored form: MD5 of the password's bytes in GBK, 32 upper-case hexadecimal
// characters. Characters that GBK cannot hold count as '?'.
QString legacyDigest(const QString& password);

// The strong stored form ("$argon2id$..."), over the password's UTF-8 bytes, with a fresh salt
// each time. Empty only when the hash could not be made (out of memory).
QString hashPassword(const QString& password);

// Whether the password matches the stored text, in any of the forms. Anything else never
// matches. The old digest compares in constant time.
bool verifyPassword(const QString& password, const QString& stored);

// Whether the stored text is the old digest (32 hexadecimal characters).
bool isLegacyDigest(const QString& stored);

// An old digest kept on disk only inside the strong form: "$md5" followed by Argon2id of the
// digest's text. The password checks against it through the digest, until the operator's next
// login replaces it by hashPassword() of the password itself. Empty when it cannot be made.
QString wrapLegacyDigest(const QString& digest);

// As long as a check of the password against a stored hash takes, for a name that has none:
// a refused login then takes the same time whether the name exists or not.
void verifyAgainstNothing(const QString& password);

// Whether the stored text should be replaced by hashPassword() once the password is known to
// be right: the old digest, or a hash made with weaker settings than today's.
bool needsUpgrade(const QString& stored);

} // namespace hrm
