#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace hrm {

class Database;

// A column formula as the calculation uses it: numbers, the summary columns Kq1..Kq60, the
// operators + - * /, parentheses and the comparisons = < > <= >= <>. It is parsed by our own
// grammar and only the expression re-emitted from the parse reaches SQL, so a stored formula
// can never carry another column, a function or a second statement into a statement.
//
// The emitted expression keeps the meanings formulas had from the start: a comparison gives
// -1 when true and 0 when false, and / divides as floating-point numbers (7/2 is 3.5).
struct ColumnFormula
{
    bool ok = false;
    QString sql;          // the expression for the engine, when ok
    QString reason;       // why not, when not ok
    QStringList divisors; // the engine expression of every divisor, to find a division by 0
    QList<int> columns;   // the summary columns named, by item number, in order of use
};

// Parses a column formula ("Kq3+Kq4*0.5"). An empty or blank formula is not ok.
ColumnFormula parseColumnFormula(const QString& formula);

// The outcome of turning a display formula (item names in braces) into a column formula.
struct FormulaTranslation
{
    bool ok = false;
    QString columnFormula; // when ok; empty for an empty display formula
    QString reason;        // when not ok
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

} // namespace hrm
