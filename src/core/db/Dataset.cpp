#include "core/db/Dataset.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/JetSql.h"
#include "core/db/JetTokenizer.h"
#include "core/db/Schema.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>

namespace hrm {

namespace {
QString paramKey(QString name)
{
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.toLower();
}
} // namespace

Dataset::Dataset(Database& db, QString name, QString presetSql)
    : m_db(&db), m_name(std::move(name)), m_sql(std::move(presetSql)), m_query(db.connection())
{}

void Dataset::close()
{
    // Dropped rather than cleared: after the connection was closed and replaced (a switch of
    // database, a restore) the old query has no driver left, and clear() would need one.
    m_query.finish();
    m_query = QSqlQuery();
}

void Dataset::setSql(const QString& jetSql)
{
    close();
    m_sql = jetSql;
    m_params.clear();
}

void Dataset::bind(const QString& name, const QVariant& value)
{
    m_params.insert(paramKey(name), value);
}

void Dataset::bindAll(const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key(), it.value());
}

bool Dataset::open()
{
    return run(true);
}

bool Dataset::exec()
{
    // A write on its own waits for the writers' transactions as it does on the file engine, so a
    // check and a write in one of them see no other write in between.
    if (m_db->isOpen() && !m_db->inTransaction() && m_db->engine().lockSingleWrites()) {
        Transaction t(*m_db);
        if (!t.started()) {
            m_error = t.error();
            return false;
        }
        if (!run(false))
            return false;
        QString error;
        if (!t.commit(&error)) {
            m_error = error;
            return false;
        }
        return true;
    }
    return run(false);
}

bool Dataset::run(bool isQuery)
{
    // A read outside a transaction changes nothing: when it finds the connection broken, it
    // runs once more on the connection opened again.
    const bool mayRetry = isQuery && !m_db->inTransaction();
    bool retry = false;
    const auto attempt = [&](bool first) {
        const auto failed = [&] {
            m_error =
                m_db->failureText(m_query.lastError(), m_sql, first && mayRetry ? &retry : nullptr);
            return false;
        };
        m_error.clear();
        if (!m_db->ensureConnected(&m_error))
            return false;
        if (!m_db->isOpen()) {
            m_error = QStringLiteral("数据库未连接");
            return false;
        }
        const EngineStatement st = JetSql::translate(m_sql, m_db->dialect());
        // The query must belong to the connection as it is now: a switch of database replaces
        // it.
        m_query = QSqlQuery(m_db->connection());
        m_db->prepareStatement();
        // A statement without parameters goes to the engine as it is: one round trip, and also
        // for statements a server will not prepare (create table ...).
        if (st.parameters.isEmpty()) {
            if (!m_query.exec(st.sql))
                return failed();
        } else {
            if (!m_query.prepare(st.sql))
                return failed();
            for (int i = 0; i < st.parameters.size(); ++i) {
                const auto it = m_params.constFind(paramKey(st.parameters.at(i)));
                if (it == m_params.cend()) {
                    m_error = QStringLiteral("参数 :%1 没有赋值").arg(st.parameters.at(i));
                    return false;
                }
                m_query.bindValue(i, toEngineValue(it.value()));
            }
            if (!m_query.exec())
                return failed();
        }
        if (isQuery && !m_query.isSelect()) {
            m_error = QStringLiteral("语句没有返回结果集");
            return false;
        }
        return true;
    };
    return attempt(true) || (retry && attempt(false));
}

bool Dataset::isActive() const
{
    return m_query.isActive() && m_query.isSelect();
}

bool Dataset::next()
{
    return m_query.next();
}

bool Dataset::first()
{
    return m_query.first();
}

bool Dataset::seek(int row)
{
    return m_query.seek(row);
}

QVariant Dataset::value(const QString& column) const
{
    const int i = m_query.record().indexOf(column);
    return i < 0 ? QVariant() : readValue(m_query.value(i));
}

QVariant Dataset::value(int index) const
{
    return readValue(m_query.value(index));
}

namespace {
// Names as the statement or else the schema spells them, by their lower-case form: a server
// folds unquoted names to lower case, where the file engine keeps them as written
// ("select Yggh" gives the column "Yggh", "select *" the schema's spelling).
class Spellings
{
public:
    explicit Spellings(const QString& statement)
    {
        for (const jet::Token& t : jet::tokenize(statement)) {
            if (t.kind == jet::TokenKind::Identifier)
                m_statement.insert(t.value.toLower(), t.value);
        }
    }
    QString of(const QString& name) const
    {
        static const QHash<QString, QString> columns = [] {
            QHash<QString, QString> out;
            for (const TableDef& table : schema::tables()) {
                out.insert(table.key.toLower(), table.key);
                for (const ColumnDef& c : table.columns)
                    out.insert(c.name.toLower(), c.name);
            }
            return out;
        }();
        const QString key = name.toLower();
        return m_statement.value(key, columns.value(key, name));
    }

private:
    QHash<QString, QString> m_statement;
};
} // namespace

QSqlRecord Dataset::record() const
{
    QSqlRecord r = m_query.record();
    const bool folded = m_db->dialect() == Dialect::PostgreSQL;
    const Spellings names(folded ? m_sql : QString());
    for (int i = 0; i < r.count(); ++i) {
        if (r.isNull(i))
            r.setValue(i, readValue(r.value(i)));
        if (folded) {
            QSqlField f = r.field(i);
            f.setName(names.of(f.name()));
            r.replace(i, f);
        }
    }
    return r;
}

int Dataset::rowsAffected() const
{
    return m_query.numRowsAffected();
}

QSqlQuery Dataset::takeQuery()
{
    QSqlQuery taken(std::move(m_query));
    m_query = QSqlQuery(m_db->connection());
    return taken;
}

QVariant Dataset::lastInsertId() const
{
    return m_query.lastInsertId();
}

} // namespace hrm
