// The table that --stats prints: per variant, games, wins, best turns, best time, average turns of the won games.
#pragma once

#include <string>
#include <vector>

#include "host/common/results_file.h"

namespace host {

// The header, then one row per variant played in menu order; "no games yet"
// under the header when there are none.
std::string ResultsTable(const std::vector<results::Game>& games);

}  // namespace host
