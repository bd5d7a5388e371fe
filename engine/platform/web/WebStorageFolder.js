// The data folder in IndexedDB (WebStorage), in IDBFS's database and store but kept in pages: a
// file's entry under its path holds its size and page count, and each page is an entry of its own
// under the path, a NUL and its index. A save writes, in one transaction of strict durability, the
// entries of what changed since the last completed save (the pages its writes touched, found by
// TalvexPageMarks), so its cost does not grow with the store's file, which grows with the run's log.
// A failed save forgets what IndexedDB holds, and the next one writes every file whole again.
//
// The load reads every entry in one transaction and builds the folder from them; files saved whole
// by earlier builds (IDBFS's own entries, with their contents) are read as they are, and the first
// save puts them in pages.
/* global FS, MEMFS, IDBFS, TalvexPageMarks */
'use strict';

function TalvexIndexedFolder(dir) {
  this.dir = dir;
  // What IndexedDB holds: path -> { dir: true } or { node: node id, size, count }. Files saved whole by
  // an earlier build are not in it, so they are written anew.
  this.known = {};
  // Whether `known` is all it holds; if not (after a failed save, or entries of an earlier build), the
  // next save reads the keys and deletes what the folder no longer has.
  this.complete = false;
  this.marks = new TalvexPageMarks(dir);
}

TalvexIndexedFolder.pageKey = function(path, index) {
  return path + '\u0000' + index;
};

// The folder's directories and files, each with its node.
TalvexIndexedFolder.prototype.local = function() {
  var out = {};
  var walk = function(path) {
    FS.readdir(path).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var full = path + '/' + name, node = FS.lookupPath(full).node;
      if (FS.isDir(node.mode)) {
        out[full] = { node: node };
        walk(full);
      } else if (FS.isFile(node.mode)) {
        out[full] = { node: node };
      }
    });
  };
  walk(this.dir);
  return out;
};

TalvexIndexedFolder.prototype.load = function(db, done) {
  var self = this, keys, values, tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    store.getAllKeys().onsuccess = function(e) { keys = e.target.result; };
    store.getAll().onsuccess = function(e) { values = e.target.result; };
  } catch (e) {
    return done(e);
  }
  tx.oncomplete = function() {
    try {
      self.build(keys, values);
    } catch (e) {
      return done(e);
    }
    done(null);
  };
  tx.onabort = function() { done(tx.error || new Error('the load was aborted')); };
};

// Keys sort a folder before what it holds, and a file's entry before its pages.
TalvexIndexedFolder.prototype.build = function(keys, values) {
  var entries = {};
  keys.forEach(function(key, i) { entries[key] = values[i]; });
  this.known = {};
  this.complete = true;
  for (var k = 0; k < keys.length; k++) {
    var path = keys[k], entry = entries[path];
    if (path.indexOf('\u0000') >= 0 || path.lastIndexOf(this.dir + '/', 0) !== 0) continue;
    if (FS.isDir(entry.mode)) {
      FS.mkdirTree(path);
      this.known[path] = { dir: true };
    } else if (entry.contents) {
      FS.writeFile(path, entry.contents);
      this.complete = false;
    } else {
      this.buildFile(path, entry, entries);
    }
  }
  this.marks.clear();
};

TalvexIndexedFolder.prototype.buildFile = function(path, entry, entries) {
  if (!Number.isSafeInteger(entry.size) || entry.count !== TalvexPageMarks.pageCount(entry.size)) throw new Error('the entry of ' + path);
  var bytes = new Uint8Array(entry.size);
  for (var i = 0; i < entry.count; i++) {
    var page = entries[TalvexIndexedFolder.pageKey(path, i)];
    if (!page || page.length !== TalvexPageMarks.pageLength(entry.size, i)) throw new Error('page ' + i + ' of ' + path);
    bytes.set(page, i * TalvexPageMarks.PAGE);
  }
  FS.writeFile(path, bytes);
  this.known[path] = { node: FS.lookupPath(path).node.id, size: entry.size, count: entry.count };
};

// One save; `done(err)` once its transaction has completed (null) or failed.
TalvexIndexedFolder.prototype.write = function(db, done) {
  var self = this, local = this.local(), marks = this.marks.take(), next = {}, tx, settled = false;
  var finish = function(err) {
    if (settled) return;
    settled = true;
    self.known = err ? {} : next;
    self.complete = !err;
    done(err);
  };
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
    tx.oncomplete = function() { finish(null); };
    tx.onabort = function() { finish(tx.error || new Error('the save was aborted')); };
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(local).sort().forEach(function(path) {
      next[path] = self.writeEntry(store, path, local[path].node, marks);
    });
    Object.keys(this.known).forEach(function(path) {
      if (!(path in local)) self.drop(store, path, self.known[path]);
    });
    if (!this.complete) this.sweep(store, next);
  } catch (e) {
    try {
      if (tx) tx.abort();
    } catch (ignored) {
    }
    finish(e);
  }
};

TalvexIndexedFolder.prototype.writeEntry = function(store, path, node, marks) {
  var old = this.known[path];
  if (FS.isDir(node.mode)) {
    if (!old || !old.dir) store.put({ timestamp: new Date(node.timestamp), mode: node.mode }, path);
    return { dir: true };
  }
  var bytes = MEMFS.getFileDataAsTypedArray(node), size = bytes.length, count = TalvexPageMarks.pageCount(size);
  var same = old && old.node === node.id ? old : null, touched = (same && marks[node.id]) || {};
  if (!same || same.size !== size) store.put({ timestamp: new Date(node.timestamp), mode: node.mode, size: size, count: count }, path);
  for (var i = 0; i < count; i++) {
    var length = TalvexPageMarks.pageLength(size, i);
    if (same && i < same.count && !touched[i] && TalvexPageMarks.pageLength(same.size, i) === length) continue;
    var from = i * TalvexPageMarks.PAGE;
    // A copy of its own: the page's bytes, not the whole file's buffer, go to the database.
    store.put(bytes.slice(from, from + length), TalvexIndexedFolder.pageKey(path, i));
  }
  if (old && !old.dir) {
    for (var p = count; p < old.count; p++) store.delete(TalvexIndexedFolder.pageKey(path, p));
  }
  return { node: node.id, size: size, count: count };
};

TalvexIndexedFolder.prototype.drop = function(store, path, old) {
  for (var i = 0; i < (old.count || 0); i++) store.delete(TalvexIndexedFolder.pageKey(path, i));
  store.delete(path);
};

// Read in the save's own transaction, so that what it deletes is what IndexedDB holds: whatever is
// not of the folder as `next` has it.
TalvexIndexedFolder.prototype.sweep = function(store, next) {
  store.getAllKeys().onsuccess = function(e) {
    e.target.result.forEach(function(key) {
      var cut = key.indexOf('\u0000'), path = cut < 0 ? key : key.slice(0, cut);
      var entry = next[path];
      if (!entry || (cut >= 0 && !(Number(key.slice(cut + 1)) < entry.count))) store.delete(key);
    });
  };
};
