// The helper moved to tests/support, built once as talvex_test_support; this name stays for the tests
// that still include it from here.
#pragma once

#include "support/Subprocess.h"
