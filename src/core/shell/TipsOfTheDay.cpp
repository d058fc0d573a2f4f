#include "core/shell/TipsOfTheDay.h"

#include "core/db/Dataset.h"

namespace hrm {

bool TipsOfTheDay::load(Dataset& ds, QString* error)
{
    QList<Tip> tips;
    ds.close();
    ds.setSql(QStringLiteral("select * from xt_Tips"));
    const bool ok = ds.open();
    if (ok) {
        while (ds.next())
            tips.append({ds.value(QStringLiteral("ID")).toString(),
                         ds.value(QStringLiteral("TipsTxt")).toString()});
    } else if (error) {
        *error = ds.lastError();
    }
    ds.close();
    setTips(std::move(tips));
    return ok;
}

void TipsOfTheDay::setTips(QList<Tip> tips)
{
    m_tips = std::move(tips);
    m_pos = m_tips.isEmpty() ? -1 : 0;
}

void TipsOfTheDay::moveTo(const QString& id)
{
    if (m_tips.isEmpty())
        return;
    m_pos = 0;
    for (int i = 0; i < m_tips.size(); ++i) {
        if (m_tips.at(i).id.compare(id, Qt::CaseInsensitive) == 0) {
            m_pos = i;
            return;
        }
    }
}

void TipsOfTheDay::next()
{
    if (!m_tips.isEmpty())
        m_pos = (m_pos + 1) % m_tips.size();
}

void TipsOfTheDay::prior()
{
    if (!m_tips.isEmpty())
        m_pos = (m_pos + m_tips.size() - 1) % m_tips.size();
}

QString TipsOfTheDay::currentId() const
{
    return m_pos < 0 ? QString() : m_tips.at(m_pos).id;
}

QString TipsOfTheDay::currentText() const
{
    if (m_pos < 0)
        return QStringLiteral(". ");
    const Tip& tip = m_tips.at(m_pos);
    return tip.id + QStringLiteral(". ") + tip.text;
}

QString TipsOfTheDay::nextId() const
{
    if (m_tips.isEmpty())
        return QString();
    return m_tips.at((m_pos + 1) % m_tips.size()).id;
}

} // namespace hrm
