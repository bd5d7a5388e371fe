// The driver tests' helpers for running the built binary and reading its dump, compiled into this test
// binary too so the scene flows can be checked end to end through the headless driver.
#include "driver/JsonReader.cpp"
#include "driver/Subprocess.cpp"
