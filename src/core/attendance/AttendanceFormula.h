#pragma once

#include "core/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace hrm {

class Database;

// A column formula as the calculation uses it, in the numeric expression language of the old
// database engine that offices have always written their formulas in:
//   numbers (1, 0.5, 1E2, 2.5e-3), True (-1), False (0), the summary columns Kq1..Kq60 (also
//   written [Kq1]), parentheses;
//   operators ^ (power), unary - and +, * /, \ (integer division), Mod, + -,
//   = <> < > <= >= (-1 when true, 0 when false), Not, And, Or, Xor (bitwise on whole numbers);
//   functions, without regard to case: IIf(c, a, b), Abs, Int, Fix, Sgn, Round(x[, n]), Sqr,
//   CInt, CLng, CDbl, Nz(x[, v]).
// It is parsed by our own grammar and only the expression re-emitted from the parse reaches SQL,
// so a stored formula can never carry another column, another function, text or a second
// statement into a statement. Every value is a double on both engines; the meanings follow the
// old engine (see AttendanceFormula.cpp for the precedence table and each operator's rule).
struct ColumnFormula
{
    bool ok = false;
    QString sql;    // the expression for the engine, when ok
    QString reason; // why not, when not ok ("第 3 个字符处的“Left”不是可用的函数")
    // A condition on a summary row that holds when the formula cannot be evaluated on it: a
    // division by zero, the square root of a negative number, a whole number out of range, a
    // power without a real result. Empty when the formula has no such operation. It follows
    // IIf: a branch not taken cannot fail.
    QString check;
    QList<int> columns; // the summary columns named, by item number, in order of use
};

// Parses a column formula ("Kq3+Kq4*0.5") into an expression for `dialect`'s engine. An empty
// or blank formula is not ok.
ColumnFormula parseColumnFormula(const QString& formula, Dialect dialect = Dialect::SQLite);

// The outcome of turning a display formula (item names in braces) into a column formula.
struct FormulaTranslation
{
    bool ok = false;
    QString columnFormula; // when ok; empty for an empty display formula
    QString reason;        // when not ok; positions count in the display formula
};

// Finds an item's number by its name as the item table compares names; nothing when there is
// no such item. A database failure is reported through `error` (and gives nothing).
using ItemNumberLookup = std::function<std::optional<int>(const QString& name, QString* error)>;

// The brace translation of the formula editor: text outside braces is copied as it stands and
// "{name}" becomes "Kq" and the item's number. A "}" without "{" looks up the empty name, a "{"
// inside a name is part of the name, and an unclosed "{" drops the rest of the text. The result
// must then pass parseColumnFormula; an empty display formula gives an empty column formula.
FormulaTranslation translateFormula(const QString& displayFormula, const ItemNumberLookup& lookup);
// The same with the items of kq_Kqxm.
FormulaTranslation translateFormula(Database& db, const QString& displayFormula);

// "公式错误！", the message of a formula that does not translate.
QString formulaErrorText();
// "公式错误：" and the reason.
QString formulaErrorText(const QString& reason);

} // namespace hrm
