#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

class Database;

// What a file must be before it may take the place of the program's database: a whole SQLite
// file of this program that carries nothing the program does not create itself. A backup is
// data, and whatever it carries runs inside every program that opens the database afterwards:
// a trigger would fire on the next import, a missing super user would lock everybody out.

// Objects of the open database that the program never creates and that act on their own or
// stand in for tables: triggers and views ("触发器 t1"). Empty when there are none.
QStringList foreignObjects(Database& db, QString* error);

// How the open database's tables, columns (type, collation, default, key) and indexes differ
// from those a new database of this program gets, one line each ("缺少数据表 rs_Ygxx",
// "数据表 xt_Czry 多出字段 X"). Empty when they are the same. Column order does not count.
QStringList schemaDifferences(Database& db, QString* error);

// Checks the open copy of a backup and brings it up to the program's version: the engine finds
// no damage, no foreign object, this program's tables at a version no newer than the program's
// (an older one is upgraded in place), exactly the program's schema, and the super user "sa".
// On refusal `error` names what is wrong.
bool prepareBackup(Database& db, QString* error);

} // namespace hrm
