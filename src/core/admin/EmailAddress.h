#pragma once

#include <QString>

namespace hrm {

// The plausibility check of an e-mail address in the organisation details and the employee
// editor: the first at sign is not the first character, and in the part after it the first
// full stop is neither the first nor the last character. So "a@b.c" passes; "@b.c", "a@.c",
// "a@b." and "ab.c" fail. It says nothing about whether the address exists.
bool isEmailAddress(const QString& text);

} // namespace hrm
