#include "core/attendance/AttendanceFormula.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QList>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Deeper nesting than any formula needs; it keeps a hostile text from exhausting the stack.
constexpr int MaxDepth = 64;

// How deep the engines' statement parsers must go to read an expression, counted pessimistically:
// a parenthesis holds up to three of SQLite's parser levels ("(1 + (" leaves "(", the operand and
// the operator waiting), a comparison's CASE three or four more. Its parser gives up near a
// hundred, and the expression sits inside an update statement.
constexpr int MaxEngineNesting = 78;

int engineNesting(const QString& sql)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QStringView rest = QStringView(sql).sliced(i);
        if (rest.startsWith(u'('))
            depth += 3;
        else if (rest.startsWith(u')'))
            depth -= 3;
        else if (rest.startsWith(u"CASE "))
            depth += 4;
        else if (rest.startsWith(u" END"))
            depth -= 4;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

struct Token
{
    enum class Kind { Number, Column, Operator, Open, Close, End };
    Kind kind = Kind::End;
    QString text; // the number as written, the operator; Column: the item number
    int column = 0;
    qsizetype at = 0; // position in the formula, from 1
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool tokenize(const QString& s, QList<Token>* tokens, QString* reason)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.at = i + 1;
        if (isDigit(c) || c == u'.') {
            const qsizetype start = i;
            int dots = 0;
            while (i < n && (isDigit(s.at(i)) || s.at(i) == u'.')) {
                if (s.at(i) == u'.')
                    ++dots;
                ++i;
            }
            QString number = s.mid(start, i - start);
            if (dots > 1 || number == u"."_s) {
                *reason = u"“%1”不是数字"_s.arg(number);
                return false;
            }
            if (i < n && isLetter(s.at(i))) {
                *reason = u"第 %1 个字符处的“%2”不是数字"_s.arg(t.at).arg(s.at(i));
                return false;
            }
            // Written out in full, so that every engine reads it as the same number.
            if (number.startsWith(u'.'))
                number.prepend(u'0');
            if (number.endsWith(u'.'))
                number.append(u'0');
            t.kind = Token::Kind::Number;
            t.text = number;
        } else if (isLetter(c)) {
            const qsizetype start = i;
            while (i < n && (isLetter(s.at(i)) || isDigit(s.at(i))))
                ++i;
            const QString name = s.mid(start, i - start);
            const QString digits = name.mid(2);
            bool numeric = !digits.isEmpty() && !digits.startsWith(u'0');
            for (const QChar d : digits)
                numeric = numeric && isDigit(d);
            const int number = numeric ? digits.toInt() : 0;
            if (!name.startsWith(u"kq"_s, Qt::CaseInsensitive) || !numeric || number < 1 ||
                number > 60) {
                *reason = u"“%1”不是考勤汇总项目（Kq1～Kq60）"_s.arg(name);
                return false;
            }
            t.kind = Token::Kind::Column;
            t.column = number;
            t.text = u"Kq%1"_s.arg(number);
        } else if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Token::Kind::Open : Token::Kind::Close;
            t.text = c;
            ++i;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=') {
            t.kind = Token::Kind::Operator;
            t.text = c;
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.kind = Token::Kind::Operator;
            t.text = c;
            ++i;
            if (i < n && (s.at(i) == u'=' || (c == u'<' && s.at(i) == u'>'))) {
                t.text += s.at(i);
                ++i;
            }
        } else {
            *reason = u"不允许的字符“%1”"_s.arg(c);
            return false;
        }
        tokens->append(t);
    }
    Token end;
    end.at = n + 1;
    tokens->append(end);
    return true;
}

class Parser
{
public:
    explicit Parser(const QList<Token>& tokens, ColumnFormula* out) : m_tokens(tokens), m_out(out)
    {}

    bool parse(QString* sql)
    {
        if (!comparison(sql, 0))
            return false;
        if (peek().kind != Token::Kind::End) {
            if (peek().kind == Token::Kind::Close)
                return fail(u"第 %1 个字符处多了右括号"_s.arg(peek().at));
            return fail(u"第 %1 个字符处缺少运算符"_s.arg(peek().at));
        }
        return true;
    }

    const QString& reason() const { return m_reason; }

private:
    const Token& peek() const { return m_tokens.at(m_pos); }
    bool isOperator(const QStringList& ops) const
    {
        return peek().kind == Token::Kind::Operator && ops.contains(peek().text);
    }
    bool fail(const QString& reason)
    {
        m_reason = reason;
        return false;
    }

    bool comparison(QString* sql, int depth)
    {
        if (!additive(sql, depth))
            return false;
        static const QStringList ops{u"="_s, u"<"_s, u">"_s, u"<="_s, u">="_s, u"<>"_s};
        while (isOperator(ops)) {
            const QString op = m_tokens.at(m_pos++).text;
            QString right;
            if (!additive(&right, depth))
                return false;
            // True is -1 and false 0, as formulas have always computed it.
            *sql = u"(CASE WHEN %1 %2 %3 THEN -1 ELSE 0 END)"_s.arg(*sql, op, right);
        }
        return true;
    }

    // A chain of one precedence is written flat, "(a + b - c)": the engine reads it left to
    // right as the formula means, and a long sum does not nest a parenthesis per operator.
    bool additive(QString* sql, int depth)
    {
        if (!term(sql, depth))
            return false;
        QString chain = *sql;
        bool chained = false;
        while (isOperator({u"+"_s, u"-"_s})) {
            const QString op = m_tokens.at(m_pos++).text;
            QString right;
            if (!term(&right, depth))
                return false;
            chain += u' ' + op + u' ' + right;
            chained = true;
        }
        if (chained)
            *sql = u'(' + chain + u')';
        return true;
    }

    bool term(QString* sql, int depth)
    {
        if (!unary(sql, depth))
            return false;
        QString chain = *sql;
        bool chained = false;
        bool divides = false;
        while (isOperator({u"*"_s, u"/"_s})) {
            const QString op = m_tokens.at(m_pos++).text;
            QString right;
            if (!unary(&right, depth))
                return false;
            if (op == u"/"_s) {
                m_out->divisors << right;
                divides = true;
            }
            chain += u' ' + op + u' ' + right;
            chained = true;
        }
        // Floating-point division on every engine, whatever the operands' types: the chain
        // starts from 1.0, so every step of it is a floating-point one.
        if (divides)
            *sql = u"(1.0 * "_s + chain + u')';
        else if (chained)
            *sql = u'(' + chain + u')';
        return true;
    }

    bool unary(QString* sql, int depth)
    {
        if (depth > MaxDepth)
            return fail(u"公式嵌套过深"_s);
        if (isOperator({u"+"_s, u"-"_s})) {
            const QString op = m_tokens.at(m_pos++).text;
            QString operand;
            if (!unary(&operand, depth + 1))
                return false;
            *sql = op == u"-"_s ? u"(-%1)"_s.arg(operand) : operand;
            return true;
        }
        return primary(sql, depth);
    }

    bool primary(QString* sql, int depth)
    {
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::Number:
            *sql = t.text;
            ++m_pos;
            return true;
        case Token::Kind::Column:
            *sql = t.text;
            m_out->columns << t.column;
            ++m_pos;
            return true;
        case Token::Kind::Open: {
            ++m_pos;
            QString inner;
            if (!comparison(&inner, depth + 1))
                return false;
            if (peek().kind != Token::Kind::Close)
                return fail(u"第 %1 个字符处的左括号没有配对的右括号"_s.arg(t.at));
            ++m_pos;
            *sql = inner.startsWith(u'(') ? inner : u"(%1)"_s.arg(inner);
            return true;
        }
        case Token::Kind::Close:
            return fail(u"第 %1 个字符处的右括号前缺少数值"_s.arg(t.at));
        case Token::Kind::Operator:
            return fail(u"第 %1 个字符处的运算符“%2”前缺少数值"_s.arg(t.at).arg(t.text));
        case Token::Kind::End:
            return fail(u"公式在末尾缺少数值"_s);
        }
        return false;
    }

    const QList<Token>& m_tokens;
    ColumnFormula* m_out;
    qsizetype m_pos = 0;
    QString m_reason;
};

} // namespace

ColumnFormula parseColumnFormula(const QString& formula)
{
    ColumnFormula out;
    if (formula.trimmed().isEmpty()) {
        out.reason = u"公式为空"_s;
        return out;
    }
    QList<Token> tokens;
    if (!tokenize(formula, &tokens, &out.reason))
        return out;
    Parser parser(tokens, &out);
    QString sql;
    if (!parser.parse(&sql)) {
        out.reason = parser.reason();
        out.divisors.clear();
        out.columns.clear();
        return out;
    }
    if (engineNesting(sql) > MaxEngineNesting) {
        out.reason = u"公式嵌套过深"_s;
        out.divisors.clear();
        out.columns.clear();
        return out;
    }
    out.ok = true;
    out.sql = sql;
    return out;
}

FormulaTranslation translateFormula(const QString& displayFormula, const ItemNumberLookup& lookup)
{
    FormulaTranslation out;
    bool inName = false;
    QString name;
    QString result;
    for (const QChar c : displayFormula) {
        if (c == u'}') {
            inName = false;
            QString error;
            const std::optional<int> number = lookup(name, &error);
            if (!number) {
                out.reason = error.isEmpty() ? u"考勤项目【%1】不存在"_s.arg(name) : error;
                return out;
            }
            result += u"Kq%1"_s.arg(*number);
            name.clear();
        }
        if (inName)
            name += c;
        else if (c != u'{' && c != u'}')
            result += c;
        if (c == u'{')
            inName = true;
    }
    // An empty formula stays empty; anything else must be a formula the calculation accepts.
    if (!result.trimmed().isEmpty()) {
        const ColumnFormula parsed = parseColumnFormula(result);
        if (!parsed.ok) {
            out.reason = parsed.reason;
            return out;
        }
    }
    out.ok = true;
    out.columnFormula = result;
    return out;
}

FormulaTranslation translateFormula(Database& db, const QString& displayFormula)
{
    Dataset ds(db);
    ds.setSql(u"select Xmxh from kq_kqxm where Kqxm=:_Kqxm order by RowKey"_s);
    return translateFormula(displayFormula,
                            [&ds](const QString& name, QString* error) -> std::optional<int> {
                                ds.close();
                                ds.bind(u"_Kqxm"_s, name);
                                if (!ds.open()) {
                                    *error = ds.lastError();
                                    return std::nullopt;
                                }
                                if (!ds.next() || ds.value(0).isNull())
                                    return std::nullopt;
                                return ds.value(0).toInt();
                            });
}

QString formulaErrorText()
{
    return u"公式错误！"_s;
}

} // namespace hrm
