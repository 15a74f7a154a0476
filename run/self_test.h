// The self-test of the headless command line: one line per check on the standard output, a
// summary line, exit code 0 when every check passed and 1 otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace launcher {

struct App;

// Prints "[ok] LABEL" or "[FAIL] LABEL", always one line (a label's line breaks become " / ");
// a failure adds 1 to failures.
void selfTestCheck(int32_t& failures, bool ok, const std::string& label);

// The App has been through init, --game and --iso; hasIso: --iso had a value.
int runSelfTest(App& app, bool hasIso);

} // namespace launcher
