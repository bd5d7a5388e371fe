// Read-only looks at the running game for the page and for tests, added after the program's glue.
Module['talvexState'] = function() {
  return UTF8ToString(_talvex_state());
};
