#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace hrm::jet {

enum class TokenKind {
    Identifier,  // a name, keyword or function name, plain or in brackets
    Number,      // as written
    String,      // 'abc' or "abc"; value holds the text with the doubled quotes undone
    Parameter,   // :Name; value holds the name without the colon
    DateLiteral, // #2006-11-26#; value holds 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss'
    Symbol,      // an operator or punctuation mark of one or two characters
    Raw          // text that cannot be read (an unterminated literal), passed on unchanged
};

struct Token
{
    TokenKind kind = TokenKind::Raw;
    QString text;           // exactly as written
    QString value;          // see TokenKind; for identifiers the name without brackets
    QString space;          // the whitespace written before the token
    bool bracketed = false; // an identifier written as [Name]: never a keyword

    bool isSymbol(QChar c) const
    {
        return kind == TokenKind::Symbol && text.size() == 1 && text[0] == c;
    }
    // A plain identifier equal to `word` without regard to case.
    bool isWord(QStringView word) const
    {
        return kind == TokenKind::Identifier && !bracketed &&
               value.compare(word, Qt::CaseInsensitive) == 0;
    }
};

// Splits a statement in the Jet dialect into tokens. The whitespace after the last token is
// returned in `trailing`, so that the tokens and it give back the statement exactly.
QList<Token> tokenize(QStringView sql, QString* trailing = nullptr);

} // namespace hrm::jet
