#include "core/db/JetTokenizer.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace hrm::jet {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The inside of #...#: ISO order, or month/day/year as Jet reads a slashed date, optionally with
// a time. Returns the engine's text form, or an empty string when it is no date.
QString parseDateLiteral(QStringView inside)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    static const QRegularExpression us(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch match = iso.match(inside);
    if (match.hasMatch()) {
        y = match.capturedView(1).toInt();
        m = match.capturedView(2).toInt();
        d = match.capturedView(3).toInt();
    } else {
        match = us.match(inside);
        if (!match.hasMatch())
            return {};
        m = match.capturedView(1).toInt();
        d = match.capturedView(2).toInt();
        y = match.capturedView(3).toInt();
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return {};
    if (!match.hasCaptured(4))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime time(match.capturedView(4).toInt(), match.capturedView(5).toInt(),
                     match.hasCaptured(6) ? match.capturedView(6).toInt() : 0);
    if (!time.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QList<Token> tokenize(QStringView sql, QString* trailing)
{
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (true) {
        const qsizetype spaceStart = i;
        while (i < n && sql[i].isSpace())
            ++i;
        if (i >= n) {
            if (trailing)
                *trailing = sql.mid(spaceStart).toString();
            break;
        }
        Token t;
        t.space = sql.mid(spaceStart, i - spaceStart).toString();
        const qsizetype start = i;
        const QChar c = sql[i];

        if (c == u'\'' || c == u'"') {
            // A quote inside is written twice; a literal without its closing quote is left to
            // the engine to report.
            t.kind = TokenKind::Raw;
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        t.value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    t.kind = TokenKind::String;
                    break;
                }
                t.value += sql[i++];
            }
            if (t.kind == TokenKind::Raw)
                t.value.clear();
        } else if (c == u'[') {
            const qsizetype close = sql.indexOf(u']', i + 1);
            if (close < 0) {
                t.kind = TokenKind::Raw;
                i = n;
            } else {
                t.kind = TokenKind::Identifier;
                t.bracketed = true;
                t.value = sql.mid(i + 1, close - i - 1).toString();
                i = close + 1;
            }
        } else if (isNameStart(c)) {
            t.kind = TokenKind::Identifier;
            while (i < n && isNameChar(sql[i]))
                ++i;
            t.value = sql.mid(start, i - start).toString();
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(sql[i + 1]))) {
            t.kind = TokenKind::Number;
            while (i < n && isDigit(sql[i]))
                ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && isDigit(sql[i]))
                    ++i;
            }
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && isDigit(sql[j])) {
                    i = j;
                    while (i < n && isDigit(sql[i]))
                        ++i;
                }
            }
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            t.kind = TokenKind::Parameter;
            ++i;
            while (i < n && isNameChar(sql[i]))
                ++i;
            t.value = sql.mid(start + 1, i - start - 1).toString();
        } else {
            t.kind = TokenKind::Symbol;
            ++i;
            if (c == u'#') {
                const qsizetype close = sql.indexOf(u'#', i);
                const qsizetype lineEnd = sql.indexOf(u'\n', i);
                if (close > 0 && (lineEnd < 0 || close < lineEnd)) {
                    const QString date = parseDateLiteral(sql.mid(i, close - i));
                    if (!date.isEmpty()) {
                        t.kind = TokenKind::DateLiteral;
                        t.value = date;
                        i = close + 1;
                    }
                }
            } else if (i < n) {
                const QChar d = sql[i];
                if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') ||
                    (c == u'!' && d == u'='))
                    ++i;
            }
        }
        t.text = sql.mid(start, i - start).toString();
        if (t.kind == TokenKind::Symbol || t.kind == TokenKind::Number)
            t.value = t.text;
        tokens.append(std::move(t));
    }
    return tokens;
}

} // namespace hrm::jet
