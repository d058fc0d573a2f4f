#pragma once

namespace hrm {

// The engines the statements are translated for. SQLite is the embedded default, PostgreSQL
// serves several machines at once.
enum class Dialect { SQLite, PostgreSQL };

} // namespace hrm
