// The driver tests' helpers for running the binary and reading its JSON dump, built into this test
// binary too rather than copied.
#include "driver/JsonReader.cpp"  // NOLINT(bugprone-suspicious-include)
#include "driver/Subprocess.cpp"  // NOLINT(bugprone-suspicious-include)
