#pragma once

#include <string_view>
#include <vector>

namespace longhaul::sync {

// The statements that take a database from one schema version to the next, the same text on
// SQLite and PostgreSQL. Index 0 builds version 1 from nothing; a version added later appends
// its list and never edits an earlier one, since databases out there were built by them.
const std::vector<std::vector<std::string_view>>& SchemaSteps();

}  // namespace longhaul::sync
