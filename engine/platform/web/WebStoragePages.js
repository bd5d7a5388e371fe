// Which pages of the data folder's files were written since a save took them (WebStorage): the
// localStorage copy and IndexedDB each keep their marks, so that a save writes the pages it changed
// and not the whole file, whose size grows with the run's log. Every write and resize of a file in
// MEMFS goes through the two operations watched here (msync and allocate too), and a file is known
// by its node: one written anew under the same name (removed, renamed over) is a node the marks have
// never seen, which a save writes whole.
/* global MEMFS */
'use strict';

function TalvexPageMarks(dir) {
  this.dir = dir;
  // node id -> { page index: true }
  this.pages = {};
  TalvexPageMarks.all.push(this);
}

TalvexPageMarks.PAGE = 4096;
TalvexPageMarks.all = [];

TalvexPageMarks.pageLength = function(size, index) {
  return Math.max(0, Math.min(TalvexPageMarks.PAGE, size - index * TalvexPageMarks.PAGE));
};

TalvexPageMarks.pageCount = function(size) {
  return Math.ceil(size / TalvexPageMarks.PAGE);
};

// Once, before anything writes to the folder.
TalvexPageMarks.watch = function() {
  var ops = MEMFS.ops_table.file, write = ops.stream.write, setattr = ops.node.setattr;
  var touch = function(node, from, to) {
    TalvexPageMarks.all.forEach(function(marks) { marks.touch(node, from, to); });
  };
  ops.stream.write = function(stream, buffer, offset, length, position) {
    touch(stream.node, position, position + length);
    return write.apply(this, arguments);
  };
  ops.node.setattr = function(node, attr) {
    if (attr.size !== undefined && attr.size !== null) touch(node, Math.min(attr.size, node.usedBytes), Math.max(attr.size, node.usedBytes));
    return setattr.apply(this, arguments);
  };
};

TalvexPageMarks.prototype.touch = function(node, from, to) {
  if (to <= from || !node.mount || node.mount.mountpoint !== this.dir) return;
  var pages = this.pages[node.id] || (this.pages[node.id] = {});
  for (var i = Math.floor(from / TalvexPageMarks.PAGE); i * TalvexPageMarks.PAGE < to; i++) pages[i] = true;
};

TalvexPageMarks.prototype.clear = function() {
  this.pages = {};
};

// The marks so far, cleared.
TalvexPageMarks.prototype.take = function() {
  var pages = this.pages;
  this.pages = {};
  return pages;
};
