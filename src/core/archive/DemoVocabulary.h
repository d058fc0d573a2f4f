#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Words the demo data generator builds its rows from: names, departments, schools, employers,
// streets and the like. Plain lists; the generator decides how often each is used.
namespace hrm::demo {

struct WeightedText
{
    QString text;
    int weight = 1;
};

// Common surnames, weighted roughly by how often they occur.
const QList<WeightedText>& surnames();
// Characters that make up given names, for men and for women.
const QStringList& maleNameChars();
const QStringList& femaleNameChars();

// What a department does, so that posts, trades and sizes fit it.
enum class DeptKind { Head, Office, Finance, Sales, Research, Production, Team, Support };

// One department of the organisation chart. `parent` is the index of the parent in the list,
// -1 for a department directly under the root. Parents come before their children, so any
// leading part of the list is a tree by itself.
struct DeptPlan
{
    QString name;
    int parent = -1;
    DeptKind kind = DeptKind::Office;
};
const QList<DeptPlan>& departmentPlan();

// Province codes (first two digits of a division code) with their names, used for the native
// place when the region file does not name the province.
struct Province
{
    QString code;
    QString name;
};
const QList<Province>& provinces();

// A few county-level division codes with their names, for when no region file is installed.
struct County
{
    QString code;
    QString name;
};
const QList<County>& builtInCounties();

const QStringList& universities();
const QStringList& colleges();         // vocational colleges (大专)
const QStringList& technicalSchools(); // secondary technical schools (中专)
const QStringList& companyPlaces();    // city part of an employer's name
const QStringList& companyCores();     // brand part
const QStringList& companyTrades();    // trade part, before "有限公司"
const QStringList& formerPosts();      // posts held with former employers
const QStringList& leavingReasons();   // why a former job ended
const QStringList& classPosts();       // class-cadre posts at school
const QStringList& streets();
const QStringList& relativeUnits(); // public employers of relatives, after a place name
const QStringList& relativePosts();

} // namespace hrm::demo
