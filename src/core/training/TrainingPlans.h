#pragma once

#include "core/data/EmployeeHandOver.h"
#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace hrm {

class Database;

QString planNameMessage();

// A date box's text as a plan or record stores it: "0000-00-00" and blanks are no date.
QVariant storedDateText(const QString& text);

// Saves a plan of px_Pxjh: appended when `key` is invalid, else changed. The plan name must not
// be empty after trimming (planNameMessage()); dates follow storedDateText(). A changed plan is
// checked against `loaded`, the plan as the window read it (saveRow).
SaveResult savePlan(Database& db, const QVariant& key, QVariantMap values,
                    const QVariantMap& loaded = {});

// Deletes the plan row only; its participants stay in px_PxjhRy.
bool deletePlan(Database& db, const QVariant& planId, QString* error = nullptr);

// Appends a participant to the plan, with the plan's id and name as they are stored now.
bool addPlanParticipant(Database& db, const QVariant& planId, const EmployeeHandOver& employee,
                        QVariant* participantKey = nullptr, QString* error = nullptr);
// Removes one participant row, or every participant of the plan in one statement.
bool removePlanParticipant(Database& db, const QVariant& participantKey, QString* error = nullptr);
bool removeAllPlanParticipants(Database& db, const QVariant& planId, QString* error = nullptr);

// The details a training record copies from the plan with exactly this name, as the record's
// columns (Zbbm, Pxkc, Pxjg, Pxlx, Pxxs, Pxdz, Skls, Skss, Ksrq, Jsrq, Pxfy); nothing when no
// plan has the name or on error (then `error` is set).
std::optional<QVariantMap> planDetailsForRecord(Database& db, const QString& planName,
                                                QString* error = nullptr);

} // namespace hrm
