/*
 * Evaluates an already-accepted column formula by recursive descent, computing each value as soon
 * as its text is read. Evaluation starts at xorLevel and descends through or, and, not,
 * comparison, +/-, Mod, integer division, * and /, unary sign and ^ down to operand and function.
 * Each level threads a live flag downward so that a branch of IIf that is not taken is still
 * parsed but cannot set the failure or overflow flags. All levels share the cursor m_i over the
 * lowercased text and the two flags that evaluate reads at the end.
 */
#pragma once

// A reference evaluator of column formulas over plain doubles, written from the old engine's
// rules for its numeric expressions, not from the statements the program sends: the tests and
// the formula fuzz target compare the engines' results with it. It assumes a formula the
// program's grammar accepted and evaluates while it reads (a branch of IIf not taken is read
// without evaluating it).

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace hrm::test {

class FormulaReference
{
public:
    enum class Outcome { Value, Fails, Overflow };
    struct Result
    {
        // When the outcome is Fails or Overflow, value still holds whatever the arithmetic
        // produced, which is 0 wherever fail cut it short.
        Outcome outcome = Outcome::Value;
        double value = 0;
    };

    // kq[n] is the value of Kqn.
    static Result evaluate(const QString& formula, const std::array<double, 61>& kq)
    {
        // Lowercasing lets keywords, function names and Kq names match case-insensitively. Mapping
        // every space character to ' ' lets blanks skip kinds of white space it does not list
        // itself.
        QString text = formula.toLower();
        for (QChar& c : text) {
            if (c.isSpace())
                c = u' ';
        }
        FormulaReference r(text.toStdString(), kq);
        Result out;
        // The whole formula is evaluated live; only IIf ever passes false downward.
        out.value = r.xorLevel(true);
        // An overflow first: what follows from an infinite value is not the rules' concern.
        out.outcome =
            r.m_overflow ? Outcome::Overflow : (r.m_failed ? Outcome::Fails : Outcome::Value);
        return out;
    }

private:
    FormulaReference(std::string text, const std::array<double, 61>& kq)
        : m_s(std::move(text)), m_kq(kq)
    {}

    void blanks()
    {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == '\t' || m_s[m_i] == '\n' || m_s[m_i] == '\r'))
            ++m_i;
    }
    static bool letter(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    // Takes `word` (an operator word must not run on into a longer name).
    bool take(const std::string& word)
    {
        blanks();
        // Symbol operators need no boundary check, which is why comparison tries "<=", ">=" and
        // "<>" before "<", ">" and "=".
        if (m_s.compare(m_i, word.size(), word) != 0)
            return false;
        const size_t end = m_i + word.size();
        // For example, "or" does not match the start of "order", so that word is read as a name
        // instead.
        if (letter(word[0]) && end < m_s.size() && (letter(m_s[end]) || digit(m_s[end])))
            return false;
        m_i = end;
        return true;
    }
    bool peekIs(const std::string& word)
    {
        const size_t at = m_i;
        const bool is = take(word);
        m_i = at;
        return is;
    }

    // Returns 0 so that evaluation can go on reading the rest of the formula after a failure.
    double fail(bool live)
    {
        if (live)
            m_failed = true;
        return 0;
    }
    double checked(double v, bool live)
    {
        if (live && !std::isfinite(v))
            m_overflow = true;
        return v;
    }
    // Banker's rounding to a whole number, then the range of the integer type.
    double whole(double v, double lowest, double highest, bool live)
    {
        // With the default rounding mode, nearbyint rounds halves to even: 2.5 becomes 2 and 3.5
        // becomes 4.
        const double r = std::nearbyint(v);
        if (!std::isfinite(r)) { // after an overflow
            checked(r, live);
            return 0;
        }
        // For example, CInt(32767.5) rounds to 32768, which is above 32767, so it fails.
        if (r < lowest || r > highest)
            return fail(live);
        return r;
    }
    double longInt(double v, bool live) { return whole(v, -2147483648.0, 2147483647.0, live); }
    // True is -1, which has every bit set, so the bitwise And, Or, Xor and Not also work as
    // logical operators: Not 0 gives -1 and -1 And 0 gives 0.
    static double truthOf(bool b) { return b ? -1 : 0; }

    double xorLevel(bool live)
    {
        double a = orLevel(live);
        while (take("xor")) {
            const double b = orLevel(live);
            // Both sides are rounded to 32-bit range first, so 2.5 Xor 1 becomes 2 Xor 1, which is
            // 3.
            a = double(std::int64_t(longInt(a, live)) ^ std::int64_t(longInt(b, live)));
        }
        return a;
    }
    double orLevel(bool live)
    {
        double a = andLevel(live);
        while (take("or")) {
            const double b = andLevel(live);
            a = double(std::int64_t(longInt(a, live)) | std::int64_t(longInt(b, live)));
        }
        return a;
    }
    double andLevel(bool live)
    {
        double a = notLevel(live);
        while (take("and")) {
            const double b = notLevel(live);
            a = double(std::int64_t(longInt(a, live)) & std::int64_t(longInt(b, live)));
        }
        return a;
    }
    double notLevel(bool live)
    {
        // Not binds looser than comparisons, so "not a = b" negates the result of the comparison.
        if (take("not"))
            return double(~std::int64_t(longInt(notLevel(live), live)));
        return comparison(live);
    }
    double comparison(bool live)
    {
        double a = additive(live);
        // Comparisons chain from left to right on the -1/0 result, so 1 < 2 < 3 is (-1) < 3, which
        // gives -1.
        for (;;) {
            if (take("<="))
                a = truthOf(a <= additive(live));
            else if (take(">="))
                a = truthOf(a >= additive(live));
            else if (take("<>"))
                a = truthOf(a != additive(live));
            else if (take("<"))
                a = truthOf(a < additive(live));
            else if (take(">"))
                a = truthOf(a > additive(live));
            else if (take("="))
                a = truthOf(a == additive(live));
            else
                return a;
        }
    }
    double additive(bool live)
    {
        double a = modulo(live);
        for (;;) {
            if (take("+"))
                a = checked(a + modulo(live), live);
            else if (take("-"))
                a = checked(a - modulo(live), live);
            else
                return a;
        }
    }
    double modulo(bool live)
    {
        double a = intDivision(live);
        while (take("mod")) {
            const double b = intDivision(live);
            const double x = longInt(a, live);
            const double y = longInt(b, live);
            // Comparing after rounding means 0.4 rounds to 0 and counts as a zero divisor.
            if (y == 0) {
                a = fail(live);
                continue;
            }
            // C++ % truncates toward zero, so -7 Mod 3 gives -1.
            a = double(std::int64_t(x) % std::int64_t(y)); // the sign of the dividend
        }
        return a;
    }
    double intDivision(bool live)
    {
        double a = multiplicative(live);
        while (take("\\")) {
            const double b = multiplicative(live);
            const double x = longInt(a, live);
            const double y = longInt(b, live);
            if (y == 0) {
                a = fail(live);
                continue;
            }
            a = double(std::int64_t(x) / std::int64_t(y)); // towards zero
        }
        return a;
    }
    double multiplicative(bool live)
    {
        double a = negation(live);
        for (;;) {
            if (take("*")) {
                a = checked(a * negation(live), live);
            } else if (take("/")) {
                const double b = negation(live);
                // A zero divisor is checked before dividing, so it fails instead of overflowing to
                // infinity.
                a = b == 0 ? fail(live) : checked(a / b, live);
            } else {
                return a;
            }
        }
    }
    double negation(bool live)
    {
        // Negation sits above power, so -2^2 is -(2^2), which gives -4.
        if (take("-"))
            return -negation(live);
        if (take("+"))
            return negation(live);
        return power(live);
    }
    double power(bool live)
    {
        double a = operand(live);
        // The loop makes ^ left-associative: 2^3^2 is (2^3)^2, which gives 64.
        while (take("^")) {
            const double b = exponent(live);
            // Zero to a negative power fails, and so does a negative base with a fractional
            // exponent; (-8)^(1/3) fails.
            if ((a == 0 && b < 0) || (a < 0 && b != std::floor(b)))
                a = fail(live);
            else
                a = checked(std::pow(a, b), live);
        }
        return a;
    }
    double exponent(bool live)
    {
        // Only the exponent may take its own sign, so 2^-1 gives 0.5.
        if (take("-"))
            return -exponent(live);
        if (take("+"))
            return exponent(live);
        return operand(live);
    }

    double operand(bool live)
    {
        blanks();
        const char c = m_s[m_i];
        if (c == '(') {
            ++m_i;
            const double v = xorLevel(live);
            // The result of taking ")" is ignored because the grammar has already checked the
            // brackets.
            take(")");
            return v;
        }
        if (c == '[') {
            const size_t close = m_s.find(']', m_i);
            // The index is read after the opening bracket and the next two characters, up to the
            // closing bracket.
            const int n = std::atoi(m_s.substr(m_i + 3, close - m_i - 3).c_str());
            m_i = close + 1;
            return m_kq[size_t(n)];
        }
        if (digit(c) || c == '.') {
            const char* start = m_s.c_str() + m_i;
            char* end = nullptr;
            // strtod consumes as much of a number as it can, and the cursor advances by exactly
            // that length.
            const double v = std::strtod(start, &end);
            m_i += size_t(end - start);
            return v;
        }
        size_t end = m_i;
        while (end < m_s.size() && (letter(m_s[end]) || digit(m_s[end])))
            ++end;
        const std::string word = m_s.substr(m_i, end - m_i);
        m_i = end;
        if (word == "true")
            return -1;
        if (word == "false")
            return 0;
        if (word.size() > 2 && word[0] == 'k' && word[1] == 'q' && digit(word[2]))
            return m_kq[size_t(std::atoi(word.substr(2).c_str()))];
        // Any other name is treated as a function call.
        return function(word, live);
    }

    double function(const std::string& name, bool live)
    {
        // IIf's three arguments are all parsed so that the cursor ends after the call, but errors
        // count only in the chosen branch.
        take("(");
        if (name == "iif") {
            const double c = xorLevel(live);
            take(",");
            const double a = xorLevel(live && c != 0);
            take(",");
            const double b = xorLevel(live && c == 0);
            take(")");
            // Any nonzero condition selects the first value.
            return c != 0 ? a : b;
        }
        const double x = xorLevel(live);
        double second = 0;
        bool hasSecond = false;
        if (take(",")) {
            second = xorLevel(live);
            hasSecond = true;
        }
        take(")");
        if (name == "abs")
            return std::abs(x);
        if (name == "int")
            return std::floor(x);
        if (name == "fix")
            return std::trunc(x);
        if (name == "sgn")
            return x > 0 ? 1 : (x < 0 ? -1 : 0);
        if (name == "sqr")
            return x < 0 ? fail(live) : std::sqrt(x);
        if (name == "cint")
            return whole(x, -32768, 32767, live);
        if (name == "clng")
            return longInt(x, live);
        // Nz's second argument, if present, has already been read and is discarded.
        if (name == "cdbl" || name == "nz")
            return x; // a double is never empty
        // round: half to even at the given decimals.
        const double scale = std::pow(10.0, hasSecond ? second : 0);
        return checked(std::nearbyint(x * scale) / scale, live);
    }

    // Holds the lowercased formula, with the white space already normalized by evaluate.
    std::string m_s;
    // The shared read position; every level advances it past what it consumes.
    size_t m_i = 0;
    // A reference to the caller's array, valid only during evaluate.
    const std::array<double, 61>& m_kq;
    // Set only by fail, and only when it is called live.
    bool m_failed = false;
    // Set only by checked, on a non-finite live result; evaluate reports it ahead of m_failed.
    bool m_overflow = false;
};

} // namespace hrm::test
