#pragma once

#include <QString>

namespace hrm {
class Engine;
}

namespace hrm::postgres {

// The server engine: a PostgreSQL database that several machines use at once.
const Engine& engine();

} // namespace hrm::postgres
