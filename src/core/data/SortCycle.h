#pragma once

#include <QString>

namespace hrm {

// The sort arrow of a list's column titles. Successive clicks on one title cycle none, down
// (descending), up (ascending), down, ...; a click on another title starts that one at down
// and clears the others. The arrow belongs to the grid and outlives a reload of the list,
// although the sort it stands for does not.
class SortCycle
{
public:
    enum class Arrow { None, Down, Up };

    // Moves the arrow for a click on `field`'s title and gives the arrow it now shows.
    Arrow click(const QString& field);
    void clear()
    {
        m_field.clear();
        m_arrow = Arrow::None;
    }

    Arrow arrowOf(const QString& field) const;       // without regard to case
    const QString& field() const { return m_field; } // empty when no column shows an arrow
    Arrow arrow() const { return m_arrow; }

private:
    QString m_field;
    Arrow m_arrow = Arrow::None;
};

} // namespace hrm
