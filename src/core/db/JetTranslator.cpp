#include "core/db/JetTranslator.h"

#include "core/db/JetTokenizer.h"
#include "core/db/Schema.h"

#include <QSet>

#include <optional>

namespace hrm::jet {

namespace {

// A token, or a parenthesised group with what it holds: function arguments and subqueries are
// translated as units.
struct Node
{
    Token tok; // the token, or the '(' of a group
    bool group = false;
    QList<Node> items;   // inside the parentheses
    Token close;         // the ')' of a group
    bool closed = false; // false for a group the statement never closes
};

QList<Node> parseNodes(const QList<Token>& tokens, qsizetype& i, bool inGroup)
{
    QList<Node> out;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (t.isSymbol(u')') && inGroup)
            return out; // the caller takes the ')'
        Node node;
        node.tok = t;
        ++i;
        if (t.isSymbol(u'(')) {
            node.group = true;
            node.items = parseNodes(tokens, i, true);
            if (i < tokens.size()) {
                node.close = tokens[i++];
                node.closed = true;
            }
        }
        out.append(std::move(node));
    }
    return out;
}

// Translated text with the names of the parameters it holds, in the order of their '?'.
struct Frag
{
    QString sql;
    QStringList params;
};

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

QString quoteText(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

class Translator
{
public:
    explicit Translator(Dialect dialect) : m_pg(dialect == Dialect::PostgreSQL) {}

    Frag sequence(const QList<Node>& nodes, qsizetype from, qsizetype to) const;

private:
    Frag plain(const Node& node) const;
    std::optional<Frag> function(const Node& name, const Node& args) const;
    std::optional<Frag> insertSelectAll(const QList<Node>& nodes, qsizetype i, qsizetype to) const;
    std::optional<Frag> insertValues(const QList<Node>& nodes, qsizetype i, qsizetype to) const;
    QString booleanLiteral(bool on) const
    {
        return m_pg ? (on ? QStringLiteral("true") : QStringLiteral("false"))
                    : (on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QList<Frag> arguments(const Node& group) const;
    Frag datePart(const Frag& arg, bool argIsLiteral, const char* sqlitePart,
                  const char* pgField) const;
    // Both engines have jet_now(): the local time, or the program's clock where a test fixed it.
    QString now() const { return QStringLiteral("jet_now()"); }

    static bool needsAlias(const QList<Node>& nodes, qsizetype i, qsizetype from, qsizetype to);

    bool m_pg;
    mutable int m_aliases = 0;
};

// Keeps the engines from reading "--" or "/*" as the start of a comment where Jet had two
// operators side by side (Kq1--1).
void append(Frag& out, const Frag& piece)
{
    if (!out.sql.isEmpty() && !piece.sql.isEmpty()) {
        const QChar last = out.sql.back();
        const QChar first = piece.sql.front();
        if ((last == u'-' && first == u'-') || (last == u'/' && first == u'*'))
            out.sql += u' ';
    }
    out.sql += piece.sql;
    out.params += piece.params;
}

Frag word(const Token& t, const QString& text)
{
    return {t.space + text, {}};
}

const Node* at(const QList<Node>& nodes, qsizetype i, qsizetype to)
{
    return i < to ? &nodes[i] : nullptr;
}

bool isWord(const Node* n, QStringView w)
{
    return n && !n->group && n->tok.isWord(w);
}

bool isSymbol(const Node* n, QChar c)
{
    return n && !n->group && n->tok.isSymbol(c);
}

Frag Translator::plain(const Node& node) const
{
    const Token& t = node.tok;
    if (node.group) {
        Frag f{t.space + u'(', {}};
        append(f, sequence(node.items, 0, node.items.size()));
        if (node.closed)
            f.sql += node.close.space + u')';
        return f;
    }
    switch (t.kind) {
    case TokenKind::Identifier:
        if (!t.bracketed || isPlainName(t.value))
            return word(t, t.value);
        // A bracketed name that is no plain identifier (blanks, signs) needs the standard quotes.
        return word(t, u'"' + QString(t.value).replace(u'"', QStringLiteral("\"\"")) + u'"');
    case TokenKind::String:
        return word(t, quoteText(t.value));
    case TokenKind::DateLiteral:
        return word(t, quoteText(t.value));
    case TokenKind::Parameter:
        return {t.space + u'?', {t.value}};
    case TokenKind::Symbol:
        if (t.text == u"&")
            return word(t, QStringLiteral("||"));
        return word(t, t.text);
    case TokenKind::Number:
    case TokenKind::Raw:
        break;
    }
    return word(t, t.text);
}

QList<Frag> Translator::arguments(const Node& group) const
{
    QList<Frag> args;
    if (group.items.isEmpty())
        return args;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= group.items.size(); ++i) {
        if (i == group.items.size() || isSymbol(&group.items[i], u',')) {
            Frag a = sequence(group.items, start, i);
            a.sql = a.sql.trimmed();
            args.append(std::move(a));
            start = i + 1;
        }
    }
    return args;
}

Frag Translator::datePart(const Frag& arg, bool argIsLiteral, const char* sqlitePart,
                          const char* pgField) const
{
    if (m_pg) {
        // A parameter or a literal has no type of its own, which EXTRACT needs to pick its form.
        const QString source =
            argIsLiteral ? QStringLiteral("CAST(%1 AS timestamp)").arg(arg.sql) : arg.sql;
        return {QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS integer)")
                    .arg(QLatin1String(pgField), source),
                arg.params};
    }
    // Dates are stored as text; strftime gives NULL for NULL, '' and anything that is no date.
    return {QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)")
                .arg(QLatin1String(sqlitePart), arg.sql),
            arg.params};
}

// One argument that is a parameter or a literal on its own.
bool isLiteralArgument(const Node& group, qsizetype argIndex)
{
    qsizetype index = 0;
    const Node* only = nullptr;
    int count = 0;
    for (const Node& n : group.items) {
        if (isSymbol(&n, u',')) {
            ++index;
            continue;
        }
        if (index == argIndex) {
            only = &n;
            ++count;
        }
    }
    if (count != 1 || only->group)
        return false;
    const TokenKind k = only->tok.kind;
    return k == TokenKind::Parameter || k == TokenKind::String || k == TokenKind::DateLiteral;
}

std::optional<Frag> Translator::function(const Node& name, const Node& group) const
{
    const QString fn = name.tok.value.toLower();
    const QString& space = name.tok.space;
    if (fn == u"now" || fn == u"date") {
        if (!group.items.isEmpty())
            return std::nullopt; // date(x) is no Jet function: left to the engine
        if (fn == u"now")
            return Frag{space + now(), {}};
        return Frag{space + (m_pg ? QStringLiteral("CAST(jet_now() AS date)")
                                  : QStringLiteral("date(jet_now())")),
                    {}};
    }
    if (fn != u"iif" && fn != u"datediff" && fn != u"year" && fn != u"month" && fn != u"day")
        return std::nullopt;

    const QList<Frag> args = arguments(group);
    if (fn == u"iif") {
        if (args.size() != 3)
            return std::nullopt;
        Frag f{space + QStringLiteral("CASE WHEN "), {}};
        append(f, args[0]);
        append(f, {QStringLiteral(" THEN "), {}});
        append(f, args[1]);
        append(f, {QStringLiteral(" ELSE "), {}});
        append(f, args[2]);
        append(f, {QStringLiteral(" END"), {}});
        return f;
    }
    if (fn == u"datediff") {
        // Only the year interval is in use: the difference of the calendar years, whatever the
        // day within the year. NULL on either side gives NULL.
        if (args.size() != 3 || !isLiteralArgument(group, 0))
            return std::nullopt;
        const Node* interval = nullptr;
        for (const Node& n : group.items) {
            if (!isSymbol(&n, u',')) {
                interval = &n;
                break;
            }
        }
        if (interval->tok.kind != TokenKind::String ||
            interval->tok.value.compare(u"yyyy", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        Frag f{space + u'(', {}};
        append(f, datePart(args[2], isLiteralArgument(group, 2), "%Y", "YEAR"));
        append(f, {QStringLiteral(" - "), {}});
        append(f, datePart(args[1], isLiteralArgument(group, 1), "%Y", "YEAR"));
        f.sql += u')';
        return f;
    }
    if (args.size() != 1)
        return std::nullopt;
    const bool literal = isLiteralArgument(group, 0);
    Frag f{space, {}};
    if (fn == u"year")
        append(f, datePart(args[0], literal, "%Y", "YEAR"));
    else if (fn == u"month")
        append(f, datePart(args[0], literal, "%m", "MONTH"));
    else
        append(f, datePart(args[0], literal, "%d", "DAY"));
    return f;
}

// The schema table T of "insert into T" at nodes[i]; null for anything else.
const TableDef* insertTarget(const QList<Node>& nodes, qsizetype i, qsizetype to)
{
    const Node* target = at(nodes, i + 2, to);
    if (!isWord(at(nodes, i + 1, to), u"into") || !target || target->group ||
        target->tok.kind != TokenKind::Identifier)
        return nullptr;
    return schema::findTable(target->tok.value);
}

// insert into A select * from B ...: the star becomes A's columns on both sides, so that the
// row key of B is not copied into A (each table numbers its own rows).
std::optional<Frag> Translator::insertSelectAll(const QList<Node>& nodes, qsizetype i,
                                                qsizetype to) const
{
    const Node* select = at(nodes, i + 3, to);
    const Node* star = at(nodes, i + 4, to);
    const TableDef* table = insertTarget(nodes, i, to);
    if (!table || !isWord(select, u"select") || !isSymbol(star, u'*'))
        return std::nullopt;
    const QString columns = table->columnNames().join(QStringLiteral(", "));
    Frag f = word(nodes[i].tok, nodes[i].tok.value);
    append(f, word(nodes[i + 1].tok, nodes[i + 1].tok.value));
    append(f, plain(nodes[i + 2]));
    f.sql += QStringLiteral(" (") + columns + u')';
    append(f, word(select->tok, select->tok.value));
    append(f, word(star->tok, columns));
    return f;
}

// Whether `name` is a yes/no column of some table (no name is yes/no in one table and something
// else in another).
bool isBooleanColumn(const QString& name)
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const TableDef& t : schema::tables()) {
            for (const ColumnDef& c : t.columns) {
                if (c.type == ColumnType::Boolean)
                    out.insert(c.name.toLower());
            }
        }
        return out;
    }();
    return names.contains(name.toLower());
}

// A number literal, or a minus sign and one, starting at nodes[i]: how many nodes it takes
// (0 for none), with its value in `nonZero`.
int numberAt(const QList<Node>& nodes, qsizetype i, qsizetype to, bool* nonZero)
{
    const Node* n = at(nodes, i, to);
    int taken = 1;
    if (isSymbol(n, u'-')) {
        n = at(nodes, i + 1, to);
        taken = 2;
    }
    if (!n || n->group || n->tok.kind != TokenKind::Number)
        return 0;
    bool ok = false;
    const double value = n->tok.text.toDouble(&ok);
    if (!ok)
        return 0;
    *nonZero = value != 0;
    return taken;
}

// insert into T (a, b) values (x, y): a number given to a yes/no column becomes true or false.
std::optional<Frag> Translator::insertValues(const QList<Node>& nodes, qsizetype i,
                                             qsizetype to) const
{
    const Node* columns = at(nodes, i + 3, to);
    const Node* values = at(nodes, i + 4, to);
    const Node* row = at(nodes, i + 5, to);
    const TableDef* table = insertTarget(nodes, i, to);
    if (!table || !columns || !columns->group || !isWord(values, u"values") || !row ||
        !row->group || !row->closed)
        return std::nullopt;
    QList<bool> yesNo;
    for (const Node& c : columns->items) {
        if (isSymbol(&c, u','))
            continue;
        const ColumnDef* def =
            c.group || c.tok.kind != TokenKind::Identifier ? nullptr : table->column(c.tok.value);
        yesNo << (def && def->type == ColumnType::Boolean);
    }
    if (!yesNo.contains(true))
        return std::nullopt;

    Frag f;
    for (qsizetype k = i; k < i + 5; ++k)
        append(f, plain(nodes[k]));
    Frag inner{row->tok.space + u'(', {}};
    qsizetype position = 0;
    qsizetype start = 0;
    const QList<Node>& items = row->items;
    for (qsizetype k = 0; k <= items.size(); ++k) {
        if (k < items.size() && !isSymbol(&items[k], u','))
            continue;
        bool on = false;
        if (yesNo.value(position) && k > start && numberAt(items, start, k, &on) == k - start)
            append(inner, word(items[start].tok, booleanLiteral(on)));
        else
            append(inner, sequence(items, start, k));
        if (k < items.size())
            append(inner, plain(items[k]));
        start = k + 1;
        ++position;
    }
    inner.sql += row->close.space + u')';
    append(f, inner);
    return f;
}

// Words that may stand before LIKE without being its operand.
bool isKeyword(const Token& t)
{
    static const char16_t* const words[] = {u"not",  u"and",  u"or",   u"where", u"on",
                                            u"when", u"then", u"else", u"having"};
    for (const char16_t* w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

// A subquery right after FROM or JOIN that no name follows.
bool Translator::needsAlias(const QList<Node>& nodes, qsizetype i, qsizetype from, qsizetype to)
{
    const Node& n = nodes[i];
    if (!n.group || n.items.isEmpty() || !isWord(&n.items.first(), u"select") || i == from)
        return false;
    const Node* before = &nodes[i - 1];
    if (!isWord(before, u"from") && !isWord(before, u"join"))
        return false;
    const Node* after = at(nodes, i + 1, to);
    if (!after || after->group || after->tok.kind != TokenKind::Identifier)
        return true;
    static const char16_t* const clauses[] = {u"where",  u"group", u"order", u"union",
                                              u"having", u"inner", u"left",  u"right",
                                              u"join",   u"on",    u"cross", u"full"};
    for (const char16_t* c : clauses) {
        if (after->tok.isWord(c))
            return true;
    }
    return false; // "as x" or a name
}

Frag Translator::sequence(const QList<Node>& nodes, qsizetype from, qsizetype to) const
{
    bool hasUnion = false;
    for (qsizetype i = from; i < to; ++i)
        hasUnion = hasUnion || isWord(&nodes[i], u"union");

    Frag out;
    QString limit;
    for (qsizetype i = from; i < to;) {
        const Node& n = nodes[i];
        const Node* next = at(nodes, i + 1, to);
        const bool qualified = i > from && isSymbol(&nodes[i - 1], u'.');
        if (n.group && m_pg && needsAlias(nodes, i, from, to)) {
            // Jet lets a subquery in FROM go without a name; the server wants one.
            append(out, plain(n));
            out.sql += QStringLiteral(" AS jet_q%1").arg(++m_aliases);
            ++i;
            continue;
        }
        if (!n.group && n.tok.kind == TokenKind::Identifier && isBooleanColumn(n.tok.value) &&
            next && !next->group && next->tok.kind == TokenKind::Symbol &&
            (next->tok.text == u"=" || next->tok.text == u"<>")) {
            // Jet stores yes as -1 and a statement may compare or set a yes/no column with any
            // number; the engines hold true and false.
            bool on = false;
            if (const int taken = numberAt(nodes, i + 2, to, &on)) {
                append(out, plain(n));
                append(out, plain(*next));
                append(out, word(nodes[i + 2].tok, booleanLiteral(on)));
                i += 2 + taken;
                continue;
            }
        }
        if (n.group || n.tok.kind != TokenKind::Identifier || n.tok.bracketed || qualified) {
            append(out, plain(n));
            ++i;
            continue;
        }
        const Token& t = n.tok;
        if (t.isWord(u"delete") && isSymbol(next, u'*') && isWord(at(nodes, i + 2, to), u"from")) {
            append(out, plain(n));
            i += 2; // "delete * from" has no star elsewhere
            continue;
        }
        if (t.isWord(u"insert")) {
            if (std::optional<Frag> f = insertSelectAll(nodes, i, to)) {
                append(out, *f);
                i += 5;
                continue;
            }
            if (std::optional<Frag> f = insertValues(nodes, i, to)) {
                append(out, *f);
                i += 6;
                continue;
            }
        }
        if (t.isWord(u"select") && !hasUnion && limit.isEmpty()) {
            // select [distinct] top N ...: the limit goes to the end of this (sub)query.
            qsizetype j = i + 1;
            if (isWord(at(nodes, j, to), u"distinct"))
                ++j;
            const Node* count = at(nodes, j + 1, to);
            if (isWord(at(nodes, j, to), u"top") && count && !count->group &&
                count->tok.kind == TokenKind::Number && !isWord(at(nodes, j + 2, to), u"percent")) {
                for (qsizetype k = i; k < j; ++k)
                    append(out, plain(nodes[k]));
                limit = count->tok.text;
                i = j + 2;
                continue;
            }
        }
        if (next && next->group) {
            if (std::optional<Frag> f = function(n, *next)) {
                append(out, *f);
                i += 2;
                continue;
            }
        }
        const Node* after = at(nodes, i + 2, to);
        if (m_pg && !isSymbol(next, u'.') && !isKeyword(t) &&
            (isWord(next, u"like") || (isWord(next, u"not") && isWord(after, u"like")))) {
            // Jet matches a pattern against any column, dates and numbers as their text; the
            // server matches text only.
            append(out, word(t, QStringLiteral("CAST(%1 AS text)").arg(t.value)));
            ++i;
            continue;
        }
        if (t.isWord(u"now"))
            append(out, word(t, now()));
        else if (t.isWord(u"true"))
            append(out, word(t, m_pg ? QStringLiteral("true") : QStringLiteral("1")));
        else if (t.isWord(u"false"))
            append(out, word(t, m_pg ? QStringLiteral("false") : QStringLiteral("0")));
        else if (t.isWord(u"like") && m_pg)
            append(out, word(t, QStringLiteral("ILIKE")));
        else
            append(out, plain(n));
        ++i;
    }
    if (!limit.isEmpty())
        out.sql += QStringLiteral(" LIMIT ") + limit;
    return out;
}

} // namespace

EngineStatement translateUncached(QStringView jetStatement, Dialect dialect)
{
    QString trailing;
    const QList<Token> tokens = tokenize(jetStatement, &trailing);
    qsizetype i = 0;
    // At the outer level a ')' that closes nothing is passed on for the engine to report.
    const QList<Node> nodes = parseNodes(tokens, i, false);
    Frag f = Translator(dialect).sequence(nodes, 0, nodes.size());
    return {f.sql + trailing, f.params};
}

} // namespace hrm::jet
