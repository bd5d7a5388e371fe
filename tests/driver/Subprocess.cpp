// The helper moved to tests/support and is linked into every test binary as talvex_test_support; this
// file only serves tests that still compile it in themselves, and is not built into the driver's tests.
#include "support/Subprocess.cpp"  // NOLINT(bugprone-suspicious-include)
