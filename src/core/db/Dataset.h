#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// One statement and, when open, its result: close, set the text, bind parameters by name, then
// open (queries) or exec (other statements). The text is in the Jet dialect and is translated
// for the engine on the way out. Column values are read by name without regard to case.
class Dataset
{
public:
    explicit Dataset(Database& db, QString name = {}, QString presetSql = {});

    const QString& name() const { return m_name; }
    Database& database() const { return *m_db; }

    void close();
    void setSql(const QString& jetSql);
    const QString& sql() const { return m_sql; }
    // `name` with or without the leading colon; names compare without regard to case.
    void bind(const QString& name, const QVariant& value);
    void bindAll(const QVariantMap& params);
    void clearBindings() { m_params.clear(); }

    bool open();           // a query, positioned before the first row
    bool exec();           // any other statement
    bool isActive() const; // open with a result
    bool next();
    bool first();
    bool seek(int row);

    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    QSqlRecord record() const;
    int rowsAffected() const;
    const QString& lastError() const { return m_error; }
    QVariant lastInsertId() const;

    QSqlQuery& query() { return m_query; }
    // Hands the open result over (to a list model that fetches rows as they are shown) and
    // leaves the dataset closed.
    QSqlQuery takeQuery();

private:
    bool run(bool isQuery);

    Database* m_db;
    QString m_name;
    QString m_sql;
    QVariantMap m_params; // keys lower-case, without colon
    QSqlQuery m_query;
    QString m_error;
};

} // namespace hrm
