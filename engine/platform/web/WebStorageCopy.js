// The localStorage copy of the data folder (WebStorage), kept in pages so that a save costs what it
// changed, not what the folder holds: the store's file grows with the run's log, and copying it
// whole at every save would make each save dearer until the copy no longer fits.
//
// Each page of PAGE bytes is an entry of its own, named after its file, its index and the generation
// that wrote it; an entry is never rewritten, only dropped once no copy names it. The copy itself is
// one entry under `key`: the generation and, for each file, its size and the generation of each of
// its pages. It is written last, in one setItem, so a save cut short leaves the previous copy whole,
// and a page is written again only when a write of the file touched it (TalvexPageMarks) or its
// length changed. The copies of earlier builds (the files whole, in base64, in that one entry) are
// still read; the first save replaces them.
/* global FS, MEMFS, TalvexPageMarks */
'use strict';

function TalvexStorageCopy(key, dir, skip) {
  this.key = key;
  this.dir = dir;
  // A file of the folder that the copy leaves out (the generation, kept by the caller).
  this.skip = skip;
  // What the copy in localStorage holds: name -> { node: the file's node id, size, pages: generations }.
  this.files = {};
  // Pages written since that copy (TalvexPageMarks).
  this.marks = new TalvexPageMarks(dir);
  // localStorage's length after the copy was written: another length means entries went (site data
  // cleared, another tab) or came, and the next save looks for the pages it keeps.
  this.length = -1;
}

TalvexStorageCopy.FORMAT = 2;

TalvexStorageCopy.toBase64 = function(bytes) {
  var text = '';
  for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
};

TalvexStorageCopy.fromBase64 = function(text, size) {
  var raw = atob(text);
  if (raw.length !== size) throw new Error('size ' + raw.length + ' instead of ' + size);
  var bytes = new Uint8Array(size);
  for (var i = 0; i < size; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
};

TalvexStorageCopy.checkName = function(name) {
  if (name === '' || name[0] === '/' || name.split('/').indexOf('..') >= 0) throw new Error('file name ' + name);
};

// The folder's files as names relative to it.
TalvexStorageCopy.prototype.list = function() {
  var self = this, out = [];
  var walk = function(path) {
    FS.readdir(path).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var full = path + '/' + name;
      var mode = FS.stat(full).mode;
      if (FS.isDir(mode)) walk(full);
      else if (FS.isFile(mode) && full !== self.skip) out.push(full.slice(self.dir.length + 1));
    });
  };
  walk(this.dir);
  return out;
};

TalvexStorageCopy.prototype.pageKey = function(name, index, generation) {
  return this.key + '/' + name + '#' + index + '@' + generation;
};

TalvexStorageCopy.prototype.fileKeys = function(name, file) {
  var self = this;
  return file.pages.map(function(generation, index) { return self.pageKey(name, index, generation); });
};

// The copy in localStorage from the text of its entry: { generation, files: name -> bytes, pages:
// what it names } or null when there is none. Throws when it is damaged (unreadable, a page missing or
// of the wrong size), unless it is no newer than generation `held` (the folder's): such a copy is
// never put back, and one whose pages cannot be read has none to keep.
TalvexStorageCopy.prototype.parse = function(text, held) {
  if (text === null) return null;
  var copy = JSON.parse(text);
  if (!copy || !Number.isSafeInteger(copy.generation) || copy.generation < 1 ||
      !copy.files || typeof copy.files !== 'object') throw new Error('no generation or no files');
  try {
    return copy.format === TalvexStorageCopy.FORMAT ? this.readPages(copy) : this.readWhole(copy);
  } catch (e) {
    if (copy.generation > held) throw e;
    return { generation: copy.generation, files: {}, pages: {} };
  }
};

TalvexStorageCopy.prototype.readWhole = function(copy) {
  var out = {};
  Object.keys(copy.files).forEach(function(name) {
    TalvexStorageCopy.checkName(name);
    out[name] = TalvexStorageCopy.fromBase64(copy.files[name].data, copy.files[name].size);
  });
  return { generation: copy.generation, files: out, pages: {} };
};

TalvexStorageCopy.prototype.readPages = function(copy) {
  var self = this, out = {};
  Object.keys(copy.files).forEach(function(name) {
    TalvexStorageCopy.checkName(name);
    var file = copy.files[name];
    if (!Number.isSafeInteger(file.size) || file.size < 0 || !Array.isArray(file.pages) ||
        file.pages.length !== TalvexPageMarks.pageCount(file.size)) throw new Error('pages of ' + name);
    var bytes = new Uint8Array(file.size);
    file.pages.forEach(function(generation, index) {
      var text = localStorage.getItem(self.pageKey(name, index, generation));
      if (text === null) throw new Error('page ' + index + ' of ' + name + ' is missing');
      bytes.set(TalvexStorageCopy.fromBase64(text, TalvexPageMarks.pageLength(file.size, index)), index * TalvexPageMarks.PAGE);
    });
    out[name] = bytes;
  });
  return { generation: copy.generation, files: out, pages: copy.files };
};

// Takes `copy` (read() of the copy in localStorage, or null) as what localStorage holds, against the
// folder as it is now: its pages that still match are kept, the others are marked for the next save.
// Then drops the pages no copy names, left by a save cut short, up to `generation` (the folder's):
// newer ones may be a save of another tab in flight.
TalvexStorageCopy.prototype.adopt = function(copy, generation) {
  var self = this;
  this.files = {};
  this.marks.clear();
  var names = copy ? Object.keys(copy.pages) : [];
  names.forEach(function(name) {
    var file = copy.pages[name], node = null;
    try {
      node = FS.lookupPath(self.dir + '/' + name).node;
    } catch (e) {
    }
    self.files[name] = { node: node ? node.id : -1, size: file.size, pages: file.pages.slice() };
    if (node) self.compare(node, copy.files[name]);
  });
  this.sweep(generation);
  this.length = localStorage.length;
};

// Marks for writing again the pages of the copy that localStorage no longer holds.
TalvexStorageCopy.prototype.recheck = function() {
  for (var name in this.files) {
    var file = this.files[name], marks = this.marks.pages[file.node] || (this.marks.pages[file.node] = {});
    this.fileKeys(name, file).forEach(function(k, index) {
      if (!Object.prototype.hasOwnProperty.call(localStorage, k)) marks[index] = true;
    });
  }
};

TalvexStorageCopy.prototype.compare = function(node, copied) {
  var now = MEMFS.getFileDataAsTypedArray(node), pages = {};
  var count = Math.ceil(Math.max(now.length, copied.length) / TalvexPageMarks.PAGE);
  for (var i = 0; i < count; i++) {
    var a = now.subarray(i * TalvexPageMarks.PAGE, (i + 1) * TalvexPageMarks.PAGE);
    var b = copied.subarray(i * TalvexPageMarks.PAGE, (i + 1) * TalvexPageMarks.PAGE);
    var same = a.length === b.length;
    for (var j = 0; same && j < a.length; j++) same = a[j] === b[j];
    if (!same) pages[i] = true;
  }
  this.marks.pages[node.id] = pages;
};

TalvexStorageCopy.prototype.sweep = function(generation) {
  var named = {}, prefix = this.key + '/', stale = [];
  for (var name in this.files) this.fileKeys(name, this.files[name]).forEach(function(k) { named[k] = true; });
  for (var i = 0; i < localStorage.length; i++) {
    var k = localStorage.key(i);
    if (k === null || k.lastIndexOf(prefix, 0) !== 0 || named[k]) continue;
    if (Number(k.slice(k.lastIndexOf('@') + 1)) <= generation) stale.push(k);
  }
  stale.forEach(function(k) { localStorage.removeItem(k); });
};

// Writes the folder as generation `generation`: the pages changed since the last copy, then the copy.
// On a failure (a full quota) the pages it wrote go again and the previous copy stays; throws then.
TalvexStorageCopy.prototype.write = function(generation) {
  var self = this, next = {}, added = [], dropped = [];
  if (localStorage.length !== this.length) this.recheck();
  try {
    this.list().forEach(function(name) {
      next[name] = self.writeFile(name, generation, added, dropped);
    });
    for (var name in this.files) {
      if (!(name in next)) dropped.push.apply(dropped, this.fileKeys(name, this.files[name]));
    }
    var manifest = { format: TalvexStorageCopy.FORMAT, generation: generation, files: {} };
    for (name in next) manifest.files[name] = { size: next[name].size, pages: next[name].pages };
    localStorage.setItem(this.key, JSON.stringify(manifest));
  } catch (e) {
    added.forEach(function(k) {
      try {
        localStorage.removeItem(k);
      } catch (ignored) {
      }
    });
    throw e;
  }
  this.files = next;
  this.marks.clear();
  dropped.forEach(function(k) { localStorage.removeItem(k); });
  this.length = localStorage.length;
};

TalvexStorageCopy.prototype.writeFile = function(name, generation, added, dropped) {
  var node = FS.lookupPath(this.dir + '/' + name).node;
  var bytes = MEMFS.getFileDataAsTypedArray(node);
  var old = this.files[name], size = bytes.length;
  var kept = old && old.node === node.id ? old : null;
  var dirty = (kept && this.marks.pages[node.id]) || {};
  var pages = [];
  for (var i = 0; i * TalvexPageMarks.PAGE < size; i++) {
    var length = TalvexPageMarks.pageLength(size, i);
    if (kept && i < kept.pages.length && !dirty[i] && TalvexPageMarks.pageLength(kept.size, i) === length) {
      pages.push(kept.pages[i]);
      continue;
    }
    var k = this.pageKey(name, i, generation);
    localStorage.setItem(k, TalvexStorageCopy.toBase64(bytes.subarray(i * TalvexPageMarks.PAGE, i * TalvexPageMarks.PAGE + length)));
    added.push(k);
    pages.push(generation);
  }
  if (old) {
    var oldKeys = this.fileKeys(name, old);
    oldKeys.forEach(function(k, index) {
      if (pages[index] !== old.pages[index]) dropped.push(k);
    });
  }
  return { node: node.id, size: size, pages: pages };
};
