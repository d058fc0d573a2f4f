#include "core/data/SortCycle.h"

namespace hrm {

SortCycle::Arrow SortCycle::click(const QString& field)
{
    // Descending unless the arrow was already down.
    m_arrow = arrowOf(field) == Arrow::Down ? Arrow::Up : Arrow::Down;
    m_field = field;
    return m_arrow;
}

SortCycle::Arrow SortCycle::arrowOf(const QString& field) const
{
    if (m_field.isEmpty() || m_field.compare(field, Qt::CaseInsensitive) != 0)
        return Arrow::None;
    return m_arrow;
}

} // namespace hrm
