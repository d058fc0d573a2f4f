#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace hrm {

class Database;

// Transfers (rs_Ygdd): an employee moves to another department, another post, or both. The row
// keeps the department and post before (YBmmc, Yzw) and the new ones (Xbmmc, Xzw); its
// employee-link columns BmID, Bmmc and Ygzw hold the department and post after the transfer.
namespace transfer {

inline const QString NoEmployeeMessage = QStringLiteral("请正确选择要调动的员工！");
inline const QString NothingChangesMessage = QStringLiteral("“新部门”和“新职务”不能同时为空！");
inline const QString NoTypeMessage = QStringLiteral("调动类型为必填项，请正确选择/填写调动类型！");
// Asked before a transfer is written; Yes also changes the employee's master record.
inline const QString UpdateArchiveQuestion =
    QStringLiteral("调动信息保存成功，\r\n\r\n同时修改“员工档案”相应信息吗？");

// Why a transfer cannot be written, and the column whose control should take the focus.
struct Problem
{
    QString message;
    QString column;
};

// The checks in the order they are reported: an employee, a new department or a new post, a
// transfer type.
std::optional<Problem> check(const QVariantMap& values);

// The message of a write that failed after the clerk was asked about the archive (which the
// question calls saved already): nothing was written, with the database's text.
QString notSavedMessage(const QString& error);

// The message of a transfer written while the master record it should change was not found.
QString archiveNotChangedMessage(const QString& yggh);

// Writes a transfer: appended when `key` is invalid, else the row with the key is changed. A
// new post (Xzw) becomes the post after the transfer (Ygzw). With `updateArchive` the serving
// employee with the number (the first, should two share it) gets the department (BmID, Bmmc)
// and post (Zw) after the transfer, and the change is carried into every employee-linked row.
// The row, the master record and the propagation are written in one transaction. When no
// serving employee has the number (the employee has left), the transfer is written all the
// same and the result is "saved, but not completed", so that the editor goes on with that row
// instead of appending it again.
//
// `loaded` is the row as the editor read it: a changed transfer is refused (Changed, Deleted)
// when another user changed it since. The master record is changed only while it still holds
// the department and post the transfer starts from (YBmmc, Yzw) and the name it copied, or,
// for a changed transfer, those this transfer gave it; otherwise nothing is written and the
// message names what another user changed.
SaveResult save(Database& db, const QVariant& key, const QVariantMap& values, bool updateArchive,
                const QVariantMap& loaded = {});

} // namespace transfer
} // namespace hrm
