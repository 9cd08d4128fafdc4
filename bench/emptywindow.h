#pragma once

namespace hb::bench {

// The baseline program of the start-up benchmark, run as "hollenby-bench --empty-window
// [--web]": an empty Qt widgets window that writes "painted" to its standard output once it has
// painted, with --web also one browser page loading the sponsor window's address. Runs until
// it is killed.
int runEmptyWindow(bool web);

} // namespace hb::bench
