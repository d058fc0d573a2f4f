#pragma once

#include <QList>
#include <QString>

namespace hrm {

class Dataset;

// The tips of the day (xt_Tips) in the order the table gives them, with the one on show. The
// list runs round: the tip after the last is the first, the one before the first the last.
class TipsOfTheDay
{
public:
    struct Tip
    {
        QString id; // compared as text
        QString text;
    };

    // Reads "select * from xt_Tips" on `ds` and closes it again. On failure the list is empty and
    // `error` holds the engine's text.
    bool load(Dataset& ds, QString* error = nullptr);
    void setTips(QList<Tip> tips);

    const QList<Tip>& tips() const { return m_tips; }
    bool isEmpty() const { return m_tips.isEmpty(); }
    int position() const { return m_pos; } // -1 when there is no tip

    // Shows the tip with this ID (without regard to case), or the first when none has it.
    void moveTo(const QString& id);
    void next();
    void prior();

    // What the tip label shows: ID, ". " and the text; only ". " when there is no tip.
    QString currentText() const;
    QString currentId() const;
    // The ID of the tip after the one on show, which the next start shows; empty without tips.
    QString nextId() const;

private:
    QList<Tip> m_tips;
    int m_pos = -1;
};

} // namespace hrm
