#include "core/attendance/AttendanceFormula.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QList>

#include <cmath>
#include <vector>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

// The old engine's operator precedence, as its language reference documents it, from the
// loosest to the tightest binding; operators of one line bind equally and group from the left:
//   Xor
//   Or
//   And
//   Not                    (unary)
//   =  <>  <  >  <=  >=
//   +  -
//   Mod
//   \                      (integer division)
//   *  /
//   -  +                   (unary; so -2^2 is -(2^2) = -4)
//   ^                      (its right operand may carry a sign: 2^-1 is 0.5)
// Function calls and parentheses are operands.
//
// Meanings, all on doubles:
// - a comparison gives -1 when true and 0 when false; a value counts as true when it is not 0;
// - / divides as floating-point numbers (7/2 is 3.5); a divisor 0 stops the calculation;
// - \ and Mod first round both operands to whole numbers (half to even) that must lie in the
//   32-bit range; \ then divides towards zero, Mod keeps the sign of the dividend;
// - Not, And, Or and Xor round their operands the same way and work on the bits, so that the
//   truth values -1 and 0 combine as expected;
// - IIf(c, a, b) evaluates only the branch chosen: IIf(Kq1=0, 0, Kq2/Kq1) never divides by 0;
// - Int rounds down, Fix towards zero, Sgn gives -1, 0 or 1, Round(x, n) rounds half to even
//   at n decimals (n a whole number from 0 to 15), Sqr of a negative number stops the
//   calculation, CInt and CLng round half to even into 16 and 32 bits, CDbl is the value,
//   Nz(x, v) is v where x is empty (v defaults to 0);
// - a power of 0 to a negative exponent or of a negative number to a fractional one stops the
//   calculation.

namespace {

// Deeper nesting than any formula needs; it keeps a hostile text from exhausting the stack.
constexpr int MaxDepth = 64;

// How deep the engines' statement parsers must go to read an expression, counted pessimistically:
// a parenthesis holds up to three of SQLite's parser levels ("(1 + (" leaves "(", the operand and
// the operator waiting), a CASE three or four more. Its parser gives up near a hundred, and the
// expression sits inside an update statement.
constexpr int MaxEngineNesting = 78;

// Longer expressions than any formula needs; the row check repeats some operands.
constexpr qsizetype MaxSqlLength = 100000;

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
    enum class Kind { Number, Column, Word, Operator, Open, Close, Comma, End };
    Kind kind = Kind::End;
    QString text;      // the operator (lower case for word operators); Word: as written
    double number = 0; // Number
    int column = 0;    // Column
    qsizetype at = 0;  // index in the formula
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// The item number of "Kq7"; 0 when the word names no summary column.
int columnNumber(const QString& word)
{
    if (!word.startsWith(u"kq"_s, Qt::CaseInsensitive))
        return 0;
    const QString digits = word.mid(2);
    if (digits.isEmpty() || digits.startsWith(u'0') || digits.size() > 2)
        return 0;
    for (const QChar d : digits) {
        if (!isDigit(d))
            return 0;
    }
    const int n = digits.toInt();
    return n >= 1 && n <= 60 ? n : 0;
}

const QStringList& wordOperators()
{
    static const QStringList ops{u"mod"_s, u"and"_s, u"or"_s, u"not"_s, u"xor"_s};
    return ops;
}

const QStringList& functionNames()
{
    static const QStringList names{u"iif"_s, u"abs"_s,  u"int"_s,  u"fix"_s,  u"sgn"_s, u"round"_s,
                                   u"sqr"_s, u"cint"_s, u"clng"_s, u"cdbl"_s, u"nz"_s};
    return names;
}

// Positions in messages count characters from 1 in the text the user wrote.
class Positions
{
public:
    Positions(const QString& formula, const QList<qsizetype>* map)
        : m_size(formula.size()), m_map(map)
    {}
    qsizetype operator()(qsizetype index) const
    {
        if (!m_map)
            return index + 1;
        if (index < m_map->size())
            return m_map->at(index);
        return m_map->isEmpty() ? 1 : m_map->last() + 1;
    }
    qsizetype end() const { return (*this)(m_size); }

private:
    qsizetype m_size;
    const QList<qsizetype>* m_map;
};

bool tokenize(const QString& s, const Positions& pos, QList<Token>* tokens, QString* reason)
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
        t.at = i;
        if (isDigit(c) || c == u'.') {
            const qsizetype start = i;
            while (i < n && isDigit(s.at(i)))
                ++i;
            if (i < n && s.at(i) == u'.') {
                ++i;
                while (i < n && isDigit(s.at(i)))
                    ++i;
            }
            bool good = i - start > 1 || isDigit(c);
            if (good && i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s.at(j) == u'+' || s.at(j) == u'-'))
                    ++j;
                good = j < n && isDigit(s.at(j));
                while (j < n && isDigit(s.at(j)))
                    ++j;
                i = j;
            }
            while (!good && i < n && (isDigit(s.at(i)) || isLetter(s.at(i)) || s.at(i) == u'.'))
                ++i;
            if (good && i < n && (isLetter(s.at(i)) || s.at(i) == u'.')) {
                while (i < n && (isDigit(s.at(i)) || isLetter(s.at(i)) || s.at(i) == u'.'))
                    ++i;
                good = false;
            }
            const QString text = s.mid(start, i - start);
            bool parsed = false;
            t.number = good ? text.toDouble(&parsed) : 0;
            if (!good) {
                *reason = u"第 %1 个字符处的“%2”不是数字"_s.arg(pos(start)).arg(text);
                return false;
            }
            // Well formed, a number beyond a double's range does not convert.
            if (!parsed || !std::isfinite(t.number)) {
                *reason = u"第 %1 个字符处的数字“%2”超出范围"_s.arg(pos(start)).arg(text);
                return false;
            }
            t.kind = Token::Kind::Number;
            t.text = text;
        } else if (isLetter(c)) {
            const qsizetype start = i;
            while (i < n && (isLetter(s.at(i)) || isDigit(s.at(i))))
                ++i;
            const QString word = s.mid(start, i - start);
            const QString lower = word.toLower();
            if (const int column = columnNumber(word)) {
                t.kind = Token::Kind::Column;
                t.column = column;
            } else if (wordOperators().contains(lower)) {
                t.kind = Token::Kind::Operator;
                t.text = lower;
            } else if (lower == u"true"_s || lower == u"false"_s) {
                t.kind = Token::Kind::Number;
                t.number = lower == u"true"_s ? -1 : 0;
            } else {
                t.kind = Token::Kind::Word;
            }
            if (t.kind != Token::Kind::Operator)
                t.text = word;
        } else if (c == u'[') {
            const qsizetype close = s.indexOf(u']', i);
            const QString name = close < 0 ? s.mid(i) : s.mid(i + 1, close - i - 1);
            t.column = columnNumber(name);
            if (close < 0 || !t.column) {
                *reason = u"第 %1 个字符处的“%2”不是考勤汇总项目（Kq1～Kq60）"_s.arg(pos(i)).arg(
                    close < 0 ? name : s.mid(i, close - i + 1));
                return false;
            }
            t.kind = Token::Kind::Column;
            t.text = name;
            i = close + 1;
        } else if (c == u'(' || c == u')' || c == u',') {
            t.kind = c == u'(' ? Token::Kind::Open
                               : (c == u')' ? Token::Kind::Close : Token::Kind::Comma);
            t.text = c;
            ++i;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'\\' || c == u'^' ||
                   c == u'=') {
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
            *reason = u"第 %1 个字符处的“%2”是不允许的字符"_s.arg(pos(i)).arg(c);
            return false;
        }
        tokens->append(t);
    }
    Token end;
    end.at = n;
    tokens->append(end);
    return true;
}

struct Node
{
    enum class Kind { Number, Column, Unary, Binary, Chain, Call };
    Kind kind = Kind::Number;
    QString op; // operator or function name, lower case; Chain: the operators between kids
    QStringList ops;
    double number = 0;
    int column = 0;
    std::vector<int> kids;
};

class Parser
{
public:
    Parser(const QList<Token>& tokens, const Positions& pos, ColumnFormula* out)
        : m_tokens(tokens), m_pos(pos), m_out(out)
    {}

    // The root node's index, or -1 with the reason.
    int parse()
    {
        const int root = xorExpr(0);
        if (root < 0)
            return -1;
        if (peek().kind != Token::Kind::End) {
            if (peek().kind == Token::Kind::Close)
                return fail(u"第 %1 个字符处多了右括号"_s.arg(at(peek())));
            if (peek().kind == Token::Kind::Comma)
                return fail(u"第 %1 个字符处的逗号不在函数的括号里"_s.arg(at(peek())));
            return fail(u"第 %1 个字符处缺少运算符"_s.arg(at(peek())));
        }
        return root;
    }

    const std::vector<Node>& nodes() const { return m_nodes; }
    const QString& reason() const { return m_reason; }

private:
    const Token& peek() const { return m_tokens.at(m_next); }
    qsizetype at(const Token& t) const { return m_pos(t.at); }
    bool isOperator(std::initializer_list<const char16_t*> ops) const
    {
        if (peek().kind != Token::Kind::Operator)
            return false;
        for (const char16_t* op : ops) {
            if (peek().text == QStringView(op))
                return true;
        }
        return false;
    }
    int fail(const QString& reason)
    {
        m_reason = reason;
        return -1;
    }
    int add(Node node)
    {
        m_nodes.push_back(std::move(node));
        return int(m_nodes.size() - 1);
    }
    int binary(const QString& op, int left, int right)
    {
        Node n;
        n.kind = Node::Kind::Binary;
        n.op = op;
        n.kids = {left, right};
        return add(std::move(n));
    }
    int unary(const QString& op, int operand)
    {
        Node n;
        n.kind = Node::Kind::Unary;
        n.op = op;
        n.kids = {operand};
        return add(std::move(n));
    }

    // A level of left-grouping binary operators.
    template <typename Next>
    int leftGrouping(std::initializer_list<const char16_t*> ops, int depth, Next next)
    {
        int left = (this->*next)(depth);
        // Each operator nests the left operand one deeper.
        int nesting = depth;
        while (left >= 0 && isOperator(ops)) {
            if (++nesting > MaxDepth)
                return fail(u"公式嵌套过深"_s);
            const QString op = m_tokens.at(m_next++).text;
            const int right = (this->*next)(depth);
            if (right < 0)
                return -1;
            left = binary(op, left, right);
        }
        return left;
    }

    int xorExpr(int depth) { return leftGrouping({u"xor"}, depth, &Parser::orExpr); }
    int orExpr(int depth) { return leftGrouping({u"or"}, depth, &Parser::andExpr); }
    int andExpr(int depth) { return leftGrouping({u"and"}, depth, &Parser::notExpr); }

    int notExpr(int depth)
    {
        if (depth > MaxDepth)
            return fail(u"公式嵌套过深"_s);
        if (isOperator({u"not"})) {
            ++m_next;
            const int operand = notExpr(depth + 1);
            return operand < 0 ? -1 : unary(u"not"_s, operand);
        }
        return comparison(depth);
    }

    int comparison(int depth)
    {
        return leftGrouping({u"=", u"<>", u"<", u">", u"<=", u">="}, depth, &Parser::additive);
    }

    // A chain of + and - (or of * and /) is written flat, "(a + b - c)": the engine reads it
    // left to right as the formula means, and a long sum does not nest a parenthesis per
    // operator.
    template <typename Next>
    int chain(std::initializer_list<const char16_t*> ops, int depth, Next next)
    {
        const int first = (this->*next)(depth);
        if (first < 0 || !isOperator(ops))
            return first;
        Node n;
        n.kind = Node::Kind::Chain;
        n.kids = {first};
        while (isOperator(ops)) {
            n.ops << m_tokens.at(m_next++).text;
            const int right = (this->*next)(depth);
            if (right < 0)
                return -1;
            n.kids.push_back(right);
        }
        return add(std::move(n));
    }

    int additive(int depth) { return chain({u"+", u"-"}, depth, &Parser::modulo); }
    int modulo(int depth) { return leftGrouping({u"mod"}, depth, &Parser::integerDivision); }
    int integerDivision(int depth) { return leftGrouping({u"\\"}, depth, &Parser::multiplicative); }
    int multiplicative(int depth) { return chain({u"*", u"/"}, depth, &Parser::negation); }

    int negation(int depth)
    {
        if (depth > MaxDepth)
            return fail(u"公式嵌套过深"_s);
        if (isOperator({u"-", u"+"})) {
            const QString op = m_tokens.at(m_next++).text;
            const int operand = negation(depth + 1);
            if (operand < 0)
                return -1;
            return op == u"-"_s ? unary(op, operand) : operand;
        }
        return power(depth);
    }

    int power(int depth)
    {
        int left = primary(depth);
        int nesting = depth;
        while (left >= 0 && isOperator({u"^"})) {
            if (++nesting > MaxDepth)
                return fail(u"公式嵌套过深"_s);
            ++m_next;
            const int right = exponent(depth);
            if (right < 0)
                return -1;
            left = binary(u"^"_s, left, right);
        }
        return left;
    }

    int exponent(int depth)
    {
        if (depth > MaxDepth)
            return fail(u"公式嵌套过深"_s);
        if (isOperator({u"-", u"+"})) {
            const QString op = m_tokens.at(m_next++).text;
            const int operand = exponent(depth + 1);
            if (operand < 0)
                return -1;
            return op == u"-"_s ? unary(op, operand) : operand;
        }
        return primary(depth);
    }

    int primary(int depth)
    {
        if (depth > MaxDepth)
            return fail(u"公式嵌套过深"_s);
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::Number: {
            ++m_next;
            Node n;
            n.kind = Node::Kind::Number;
            n.number = t.number;
            return add(std::move(n));
        }
        case Token::Kind::Column: {
            ++m_next;
            m_out->columns << t.column;
            Node n;
            n.kind = Node::Kind::Column;
            n.column = t.column;
            return add(std::move(n));
        }
        case Token::Kind::Open: {
            ++m_next;
            const int inner = xorExpr(depth + 1);
            if (inner < 0)
                return -1;
            if (peek().kind != Token::Kind::Close)
                return fail(u"第 %1 个字符处的左括号没有配对的右括号"_s.arg(at(t)));
            ++m_next;
            return inner;
        }
        case Token::Kind::Word:
            return call(depth);
        case Token::Kind::Close:
            return fail(u"第 %1 个字符处的右括号前缺少数值"_s.arg(at(t)));
        case Token::Kind::Comma:
            return fail(u"第 %1 个字符处的逗号前缺少数值"_s.arg(at(t)));
        case Token::Kind::Operator:
            return fail(u"第 %1 个字符处的运算符“%2”前缺少数值"_s.arg(at(t)).arg(t.text));
        case Token::Kind::End:
            return fail(u"公式在末尾缺少数值"_s);
        }
        return -1;
    }

    int call(int depth)
    {
        const Token& name = m_tokens.at(m_next++);
        const QString fn = name.text.toLower();
        const bool known = functionNames().contains(fn);
        if (peek().kind != Token::Kind::Open) {
            if (known)
                return fail(u"第 %1 个字符处的函数“%2”后缺少左括号"_s.arg(at(name)).arg(name.text));
            return fail(u"第 %1 个字符处的“%2”不是考勤汇总项目（Kq1～Kq60）"_s.arg(at(name)).arg(
                name.text));
        }
        if (!known)
            return fail(u"第 %1 个字符处的“%2”不是可用的函数"_s.arg(at(name)).arg(name.text));
        const Token& open = m_tokens.at(m_next++);
        Node n;
        n.kind = Node::Kind::Call;
        n.op = fn;
        for (;;) {
            const int arg = xorExpr(depth + 1);
            if (arg < 0)
                return -1;
            n.kids.push_back(arg);
            if (peek().kind == Token::Kind::Comma) {
                ++m_next;
                continue;
            }
            if (peek().kind != Token::Kind::Close)
                return fail(u"第 %1 个字符处的左括号没有配对的右括号"_s.arg(at(open)));
            ++m_next;
            break;
        }
        const int least = fn == u"iif"_s ? 3 : 1;
        const int most = fn == u"iif"_s ? 3 : (fn == u"round"_s || fn == u"nz"_s ? 2 : 1);
        const int given = int(n.kids.size());
        if (given < least || given > most) {
            const QString wanted =
                least == most ? QString::number(least) : u"%1～%2"_s.arg(least).arg(most);
            return fail(u"第 %1 个字符处的函数“%2”要 %3 个参数，写了 %4 个"_s.arg(at(name))
                            .arg(name.text, wanted)
                            .arg(given));
        }
        if (fn == u"round"_s && given == 2) {
            const Node& places = m_nodes.at(n.kids[1]);
            if (places.kind != Node::Kind::Number || places.number < 0 || places.number > 15 ||
                places.number != std::floor(places.number))
                return fail(
                    u"第 %1 个字符处的函数“%2”的小数位数只能是 0～15 的整数"_s.arg(at(name)).arg(
                        name.text));
        }
        return add(std::move(n));
    }

    const QList<Token>& m_tokens;
    const Positions& m_pos;
    ColumnFormula* m_out;
    qsizetype m_next = 0;
    std::vector<Node> m_nodes;
    QString m_reason;
};

// Writes the parse for one engine: the value of each node as a double, and the condition under
// which evaluating it fails on a row.
class Emitter
{
public:
    Emitter(const std::vector<Node>& nodes, Dialect dialect)
        : m_nodes(nodes), m_pg(dialect == Dialect::PostgreSQL)
    {}

    // Every number is a double on both engines: SQLite reads "7.0" as one, the server needs
    // the cast (its "7" is an integer, its "2.5" an exact numeric, and they divide and round
    // otherwise).
    QString number(double v) const
    {
        QString text = QString::number(v, 'g', 17);
        if (!text.contains(u'.') && !text.contains(u'e'))
            text += u".0"_s;
        if (m_pg)
            return u"CAST(%1 AS double precision)"_s.arg(text);
        return v < 0 ? u'(' + text + u')' : text;
    }

    // Half to even at whole numbers: the server's round() of a double does it, SQLite's rounds
    // half away from zero, so it has hrm_rint().
    QString rint(const QString& x) const
    {
        return (m_pg ? u"round(%1)"_s : u"hrm_rint(%1)"_s).arg(x);
    }

    // Bitwise and remainder on whole numbers: the server's functions behind its operators
    // (its operators' characters mean other things to the statement translation), SQLite's own.
    QString integerFunction(const QString& fn, const QStringList& args) const
    {
        if (!m_pg)
            return u"hrm_%1(%2)"_s.arg(fn, args.join(u", "_s));
        QStringList whole;
        // Clamped: a constant out of range must not fail the plan (the row check refuses it).
        for (const QString& a : args)
            whole << u"CAST(least(greatest(%1, -9e18), 9e18) AS bigint)"_s.arg(rint(a));
        if (fn == u"mod"_s)
            whole[1] = u"NULLIF(%1, 0)"_s.arg(whole[1]);
        return u"CAST(int8%1(%2) AS double precision)"_s.arg(fn, whole.join(u", "_s));
    }

    QString outOfRange(const QString& x, const char* limit) const
    {
        return u"abs(%1 + 0.5) > %2.5"_s.arg(rint(x), QLatin1StringView(limit));
    }

    static QString any(const QStringList& conditions)
    {
        QStringList parts;
        for (const QString& c : conditions) {
            if (!c.isEmpty())
                parts << c;
        }
        if (parts.isEmpty())
            return {};
        return parts.size() == 1 ? parts.first() : u'(' + parts.join(u" OR "_s) + u')';
    }

    // The value of node `i`; `check` receives the condition under which it fails.
    QString write(int i, QString* check) const
    {
        const Node& n = m_nodes.at(size_t(i));
        QStringList v;
        QStringList c;
        for (int k : n.kids) {
            QString kidCheck;
            v << write(k, &kidCheck);
            c << kidCheck;
        }
        switch (n.kind) {
        case Node::Kind::Number:
            check->clear();
            return number(n.number);
        case Node::Kind::Column:
            check->clear();
            return u"Kq%1"_s.arg(n.column);
        case Node::Kind::Unary:
            if (n.op == u"not"_s) {
                *check = any({c[0], outOfRange(v[0], "2147483647")});
                return integerFunction(u"not"_s, v);
            }
            *check = c[0];
            return u"(-%1)"_s.arg(v[0]);
        case Node::Kind::Chain: {
            QString sql = v[0];
            for (qsizetype k = 0; k < n.ops.size(); ++k) {
                if (n.ops[k] == u"/"_s) {
                    // NULLIF keeps the server from failing while it plans a statement whose
                    // constant divisor is 0 in a branch no row takes; the check finds the rest.
                    sql += u" / NULLIF(%1, 0)"_s.arg(v[k + 1]);
                    c << v[k + 1] + u" = 0"_s;
                } else {
                    sql += u' ' + n.ops[k] + u' ' + v[k + 1];
                }
            }
            *check = any(c);
            return u'(' + sql + u')';
        }
        case Node::Kind::Binary:
            return binary(n.op, v, c, !refersToColumns(i), check);
        case Node::Kind::Call:
            return call(n, v, c, check);
        }
        return {};
    }

private:
    bool refersToColumns(int i) const
    {
        const Node& n = m_nodes.at(size_t(i));
        if (n.kind == Node::Kind::Column)
            return true;
        for (int k : n.kids) {
            if (refersToColumns(k))
                return true;
        }
        return false;
    }

    QString binary(const QString& op, const QStringList& v, QStringList c, bool constant,
                   QString* check) const
    {
        const QString& a = v[0];
        const QString& b = v[1];
        if (op == u"^"_s) {
            const QString invalid =
                u"(%1 = 0 AND %2 < 0) OR (%1 < 0 AND %2 <> floor(%2))"_s.arg(a, b);
            c << u'(' + invalid + u')';
            *check = any(c);
            if (!m_pg)
                return u"pow(%1, %2)"_s.arg(a, b);
            // The server computes a power of constants while it plans the statement, in a
            // branch no row takes too: there the invalid case must not reach it.
            if (constant)
                return u"power(CASE WHEN %1 THEN NULL ELSE %2 END, %3)"_s.arg(invalid, a, b);
            return u"power(%1, %2)"_s.arg(a, b);
        }
        if (op == u"\\"_s || op == u"mod"_s) {
            c << outOfRange(a, "2147483647") << outOfRange(b, "2147483647") << rint(b) + u" = 0"_s;
            *check = any(c);
            if (op == u"mod"_s)
                return integerFunction(op, v);
            return u"trunc(%1 / NULLIF(%2, 0))"_s.arg(rint(a), rint(b));
        }
        if (op == u"and"_s || op == u"or"_s || op == u"xor"_s) {
            c << outOfRange(a, "2147483647") << outOfRange(b, "2147483647");
            *check = any(c);
            return integerFunction(op, v);
        }
        // A comparison: -1 when true, 0 when false, as formulas have always computed it.
        *check = any(c);
        return u"(CASE WHEN %1 %2 %3 THEN %4 ELSE %5 END)"_s.arg(a, op, b, number(-1), number(0));
    }

    QString call(const Node& n, const QStringList& v, QStringList c, QString* check) const
    {
        const QString& fn = n.op;
        const QString& x = v[0];
        if (fn == u"iif"_s) {
            // Only the branch taken counts, on the row's values.
            if (!c[1].isEmpty() || !c[2].isEmpty()) {
                auto flag = [](const QString& cond) {
                    return cond.isEmpty() ? u"0"_s : u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(cond);
                };
                c[1] =
                    u"(CASE WHEN %1 <> 0 THEN %2 ELSE %3 END) = 1"_s.arg(x, flag(c[1]), flag(c[2]));
                c[2].clear();
            }
            *check = any(c);
            return u"(CASE WHEN %1 <> 0 THEN %2 ELSE %3 END)"_s.arg(x, v[1], v[2]);
        }
        if (fn == u"sqr"_s) {
            c << x + u" < 0"_s;
            *check = any(c);
            // abs(): a negative number under a branch no row takes must not fail the plan.
            return u"sqrt(abs(%1))"_s.arg(x);
        }
        if (fn == u"cint"_s)
            c << outOfRange(x, "32767");
        if (fn == u"clng"_s)
            c << outOfRange(x, "2147483647");
        *check = any(c);
        if (fn == u"abs"_s)
            return u"abs(%1)"_s.arg(x);
        if (fn == u"int"_s)
            return u"floor(%1)"_s.arg(x);
        if (fn == u"fix"_s)
            return u"trunc(%1)"_s.arg(x);
        if (fn == u"sgn"_s)
            return (m_pg ? u"sign(%1)"_s : u"(1.0 * sign(%1))"_s).arg(x); // SQLite's is whole
        if (fn == u"cint"_s || fn == u"clng"_s)
            return rint(x);
        if (fn == u"cdbl"_s)
            return x;
        if (fn == u"nz"_s)
            return u"COALESCE(%1, %2)"_s.arg(x, v.size() > 1 ? v[1] : number(0));
        if (fn == u"round"_s) {
            const int places = v.size() > 1 ? int(m_nodes.at(size_t(n.kids[1])).number) : 0;
            if (places == 0)
                return rint(x);
            const QString scale = number(std::pow(10.0, places));
            return u"(%1 / %2)"_s.arg(rint(u"%1 * %2"_s.arg(x, scale)), scale);
        }
        return {};
    }

    const std::vector<Node>& m_nodes;
    bool m_pg;
};

ColumnFormula parse(const QString& formula, Dialect dialect, const QList<qsizetype>* positions)
{
    ColumnFormula out;
    if (formula.trimmed().isEmpty()) {
        out.reason = u"公式为空"_s;
        return out;
    }
    const Positions pos(formula, positions);
    QList<Token> tokens;
    if (!tokenize(formula, pos, &tokens, &out.reason))
        return out;
    Parser parser(tokens, pos, &out);
    const int root = parser.parse();
    if (root < 0) {
        out.reason = parser.reason();
        out.columns.clear();
        return out;
    }
    // A formula is accepted for both engines or for neither: the editor checks it without
    // knowing on which engine it will be calculated.
    QString sql;
    QString check;
    for (const Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        QString dialectCheck;
        const QString dialectSql = Emitter(parser.nodes(), d).write(root, &dialectCheck);
        if (engineNesting(dialectSql) > MaxEngineNesting ||
            engineNesting(dialectCheck) > MaxEngineNesting) {
            out.reason = u"公式嵌套过深"_s;
            out.columns.clear();
            return out;
        }
        if (dialectSql.size() + dialectCheck.size() > MaxSqlLength) {
            out.reason = u"公式过长"_s;
            out.columns.clear();
            return out;
        }
        if (d == dialect) {
            sql = dialectSql;
            check = dialectCheck;
        }
    }
    out.ok = true;
    out.sql = sql;
    out.check = check;
    return out;
}

} // namespace

ColumnFormula parseColumnFormula(const QString& formula, Dialect dialect)
{
    return parse(formula, dialect, nullptr);
}

FormulaTranslation translateFormula(const QString& displayFormula, const ItemNumberLookup& lookup)
{
    FormulaTranslation out;
    bool inName = false;
    QString name;
    QString result;
    // Where each character of the result stands in the display formula, for the messages.
    QList<qsizetype> positions;
    qsizetype nameAt = 0;
    for (qsizetype i = 0; i < displayFormula.size(); ++i) {
        const QChar c = displayFormula.at(i);
        if (c == u'}') {
            inName = false;
            QString error;
            const std::optional<int> number = lookup(name, &error);
            if (!number) {
                out.reason = error.isEmpty() ? u"考勤项目【%1】不存在"_s.arg(name) : error;
                return out;
            }
            const QString column = u"Kq%1"_s.arg(*number);
            result += column;
            for (qsizetype k = 0; k < column.size(); ++k)
                positions << nameAt + 1;
            name.clear();
        }
        if (inName) {
            name += c;
        } else if (c != u'{' && c != u'}') {
            result += c;
            positions << i + 1;
        }
        if (c == u'{') {
            inName = true;
            nameAt = i;
        }
    }
    positions << displayFormula.size() + 1;
    // An empty formula stays empty; anything else must be a formula the calculation accepts.
    if (!result.trimmed().isEmpty()) {
        const ColumnFormula parsed = parse(result, Dialect::SQLite, &positions);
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

QString formulaErrorText(const QString& reason)
{
    return u"公式错误：%1"_s.arg(reason);
}

} // namespace hrm
