#pragma once

// The demo data generator's inner parts, shared by DemoData.cpp (set-up, departments, the
// employees themselves) and DemoRecords.cpp (the rows that belong to an employee). Not for use
// elsewhere: generateDemoData() in DemoData.h is the way in.

#include "core/archive/DemoData.h"
#include "core/archive/DemoVocabulary.h"
#include "core/db/BulkInsert.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <initializer_list>
#include <memory>
#include <random>

namespace hrm {

class Database;
class RegionCodes;

namespace demo {

// The one source of randomness: a fixed engine with our own range arithmetic, so a seed gives
// the same rows with every standard library.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    quint64 next() { return m_engine(); }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    double real() { return double(next() >> 11) * 0x1.0p-53; } // [0, 1)
    bool chance(double p) { return real() < p; }
    const QString& pick(const QStringList& list) { return list.at(below(int(list.size()))); }
    QString digits(int count);

private:
    std::mt19937_64 m_engine;
};

// Picks texts with fixed weights.
class Chooser
{
public:
    Chooser() = default;
    explicit Chooser(const QList<WeightedText>& items);
    // The values of a dictionary, weighted by `weights` (missing values weigh `otherWeight`);
    // when nothing weighs anything, all values count alike.
    Chooser(const QStringList& values, const QHash<QString, int>& weights, int otherWeight = 0);

    bool isEmpty() const { return m_values.isEmpty(); }
    QString pick(Random& rng) const;

private:
    QStringList m_values;
    QList<quint64> m_cumulative;
};

// The rows of one table, values in column order, appended in bulk (BulkInsert).
class RowInserter
{
public:
    bool prepare(Database& db, const QString& table, const QStringList& columns, QString* error);
    bool insert(const QVariantList& values, QString* error);
    bool finish(QString* error); // the rows still buffered
    const QString& table() const { return m_insert->table(); }
    qint64 count() const { return m_insert->count(); }

private:
    std::unique_ptr<BulkInsert> m_insert;
};

struct Department
{
    int id = 0;
    int level = 1; // 1 directly under the root
    QString name;
    DeptKind kind = DeptKind::Office;
    bool hasChildren = false;
};

struct StudyStep
{
    QString school;
    QString subject;
    QDate start;
    QDate end;
};

struct FormerJob
{
    QString employer;
    QString post;
    QDate start;
    QDate end;
};

// One employee as generated, with what the linked rows need to agree with.
struct Person
{
    int index = 0;
    QString yggh; // the number rows carry: the departure number for those who have left
    QString oldYggh;
    QString surname;
    QString ygxm;
    bool male = true;
    int dept = 0; // index into the department list
    QString zw, xl, sfzh, zgzt, hyzk, zzmm, gwgz, ygxs, zc1, cyzg1, byzy, byxx;
    QString regionCode, provinceName, countyName;
    QDate csrq, byrq, cjgzrq, rzrq, zzrq, txrq;
    int syqx = 3; // probation months
    double wage = 0;
    QDate refDay; // today, or the leaving day of someone who has left
    bool left = false;
    QString lzlx;
    QList<StudyStep> study;
    QList<FormerJob> jobs;
    QVariantList link; // the nine link columns, in the order the tables declare them
};

class Generator
{
public:
    Generator(Database& db, const DemoOptions& options);
    DemoResult run(const Progress& progress);

private:
    // Set-up (DemoData.cpp).
    bool prepare(QString* error);
    bool loadDictionaries(QString* error);
    bool loadRegions();
    bool writeDepartments(QString* error);
    bool ensureAttendanceItems(QString* error);
    bool prepareInserts(QString* error);
    bool advanceNumberRule(QString* error);

    // The employee (DemoData.cpp).
    Person makePerson(int index);
    void chooseEducation(Person& p);
    void planStudy(Person& p);
    void planJobs(Person& p);
    bool writeMaster(const Person& p, QString* error);

    // The rows that belong to the employee (DemoRecords.cpp).
    bool writeFamily(const Person& p, QString* error);
    bool writeWorkHistory(const Person& p, QString* error);
    bool writeStudyHistory(const Person& p, QString* error);
    bool writeCertificates(const Person& p, QString* error);
    bool writeContracts(const Person& p, QString* error);
    bool writeInsurance(const Person& p, QString* error);
    bool writeAttendance(const Person& p, QString* error);
    bool writeResignation(const Person& p, QString* error);
    bool putLinked(RowInserter& ins, const Person& p, QVariantList own, bool hasLeftFlag,
                   QString* error);

    QString personName(bool male, const QString& surname);
    QString mobile();
    QString companyName();
    QDate dayIn(const QDate& first, const QDate& last);
    QDate dayInCurrentMonth(const QDate& notBefore);
    int yearsBetween(const QDate& from, const QDate& to) const;

    Database& m_db;
    DemoOptions m_options;
    QDate m_today;
    Random m_rng;

    QHash<QString, QStringList> m_dict; // table (lower case) -> entries
    Chooser m_surnames, m_mz, m_zzmmYoung, m_zzmmOlder, m_xl, m_dnsp, m_wyyz, m_ygxs, m_lzlx;
    QList<Chooser> m_zwByKind, m_gwgzByKind, m_zymcByKind;

    struct CertType
    {
        int id = -1;
        QString name;
        QString term; // 有期限 / 无期限
    };
    QHash<QString, CertType> m_certTypes;
    struct ContractType
    {
        QString name;
        QString term;
    };
    QHash<QString, ContractType> m_contractTypes;
    double m_rates[9] = {16, 8, 8, 2, 12, 12, 0.4, 0.5, 0.8}; // as dm_Bxxs orders them
    QStringList m_kqItems;
    Chooser m_kqChooser;

    std::shared_ptr<const RegionCodes> m_regions;
    QStringList m_homeCodes, m_allCodes;
    QHash<QString, QString> m_builtInNames; // code -> county name without a region file

    QList<Department> m_departments;
    Chooser m_deptChooser; // department index as text
    QString m_hrDepartment, m_hrHead;

    int m_numberLength = 5;
    qint64 m_firstSequence = 1;
    QString m_numberPrefix;
    bool m_hasNumberRule = false;

    QSet<QString> m_idNumbers;
    qint64 m_contractCounter = 0;

    RowInserter m_ygxx, m_lzyg, m_shgx, m_gzjl, m_xxjl, m_zzxx, m_htxx, m_bxxx, m_kqjl, m_lzxx;
    std::array<RowInserter*, 10> inserters()
    {
        return {&m_ygxx, &m_lzyg, &m_shgx, &m_gzjl, &m_xxjl,
                &m_zzxx, &m_htxx, &m_bxxx, &m_kqjl, &m_lzxx};
    }
    QSet<int> m_leaving;
};

QVariant dateValue(const QDate& d); // 'yyyy-mm-dd', or NULL for no date

// Joins the parts in order. A braced list is evaluated left to right, so the random draws in
// the parts happen in the same order with every compiler, which `a() + b()` does not promise.
QString cat(std::initializer_list<QString> parts);

// Education levels from the highest down, with the age at which each is usually finished.
struct Level
{
    QString name;
    int finishAge;
};
const QList<Level>& levels();
int levelIndex(const QString& xl); // an entry the office added counts as a first degree

// The master columns the generator fills, in the order the tables declare them (the
// photograph and the custom fields stay empty), and the employee-link columns in the order
// every linked table declares them.
const QStringList& masterColumns();
QStringList linkColumns();

} // namespace demo
} // namespace hrm
