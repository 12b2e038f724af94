// The page's saved game: the data folder of the game's file system kept in IndexedDB, and
// one tab of the game playing at a time. See app/web/WebStorage.h for the rules it keeps.
//
// One function and nothing else: it touches the page only through what it is given, so the
// page links it (before the game's script) and node's tests load it with a fake file
// system and a fake IndexedDB.
//   env.folder  the folder kept ("/data")
//   env.FS      the game's file system (emscripten's FS, or a fake of its calls used here)
//   env.window  the page's globals: indexedDB, sessionStorage, navigator, BroadcastChannel,
//               setTimeout, console, location
//   env.show    shows the storage's message (text or null, then an action's name, the
//               action, and whether the message stays)
//   env.ready   called once the folder holds what was stored (or plays in memory)
//   env.taken   called when another tab took the game over
// It returns the storage's state (its mode and counts of syncs, read by the page's status);
// state.open() starts it, state.now() runs a sync that waits for its turn at once.
//
// The stored files keep the layout the page has always used: one entry per file or folder
// in the object store "FILE_DATA" of the database named after the folder (version 21, an
// index "timestamp"), keyed by the full path, with the file's mode, time and contents.
function restaurantStorageSync(env) {
  var folder = env.folder;
  var FS = env.FS;
  var window = env.window;
  var storeName = 'FILE_DATA';
  var lockName = 'burger-rush-game';
  var takeOverKey = 'burger-rush-take-over';
  // changed: the count of the last change of each path; stored: the count each stored path
  // had when its sync finished (0 for what the read brought in).
  var state = {mode: 'starting', db: null, transaction: null, busy: false, scheduled: false, again: false,
               started: 0, finished: 0, failed: 0, changes: 0, changed: {}, stored: {}, hooked: false,
               failing: false};
  var show = function(text, action, act, stays) {
    env.show(text, action, act, stays);
  };
  var inFolder = function(path) {
    return typeof path === 'string' && path.indexOf(folder + '/') === 0;
  };
  var owns = function() {
    return state.mode === 'reading' || state.mode === 'saving' || state.mode === 'unreadable';
  };

  var openDb = function(done) {
    var request;
    try {
      request = window.indexedDB.open(folder, 21);
    } catch (e) {
      done(e);
      return;
    }
    request.onupgradeneeded = function() {
      var db = request.result;
      var files = db.objectStoreNames.contains(storeName) ? request.transaction.objectStore(storeName)
                                                          : db.createObjectStore(storeName);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function() {
      var db = request.result;
      db.onclose = function() {
        if (state.db === db) state.db = null;
      };
      // Another tab deletes the database (or opens a newer one): this tab lets it go at once,
      // or the other would wait for as long as this one is open. A later sync opens it anew
      // and writes every file again.
      db.onversionchange = function(e) {
        db.close();
        if (state.db === db) state.db = null;
        if (!owns()) return;
        show(e.newVersion === null
                 ? 'The saved game was deleted from the storage of this browser by another page of this site. ' +
                       'This game plays on, and its next save stores it again.'
                 : 'Another page of this site opened the storage of this browser for a newer version of the game. ' +
                       'This game plays on and tries to save; reload the page to play the newer version.');
      };
      done(null, db);
    };
    request.onerror = function(e) {
      e.preventDefault();
      done(request.error || new Error('the database did not open'));
    };
  };

  // Every file and folder under the folder, with its stat.
  var walk = function() {
    var found = {};
    var check = [folder];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        found[path] = stat;
        if (FS.isDir(stat.mode)) check.push(path);
      });
    }
    return found;
  };

  var ended = function(error) {
    state.busy = false;
    state.transaction = null;
    if (error) {
      state.failed++;
      // A connection the browser lost is opened again by the next sync.
      if (state.db) {
        try {
          state.db.close();
        } catch (e) {
        }
        state.db = null;
      }
      if (state.mode === 'saving') {
        window.console.warn('Saving the game to IndexedDB failed (the next save tries again): ' + error);
        // The player hears of it once until a save gets through again: closing the page now
        // loses what was played since the last save that did.
        if (!state.failing) {
          show('Your game could not be saved in the storage of this browser (' + error + '). The next save tries ' +
               'again; until one gets through (this message then goes away), closing the page loses the latest play.');
        }
        state.failing = true;
      }
    } else {
      state.finished++;
      if (state.failing && state.mode === 'saving') show(null);
      state.failing = false;
    }
    if (state.again) run();
  };
  // Writes what changed since the last finished sync, in one transaction. A store found
  // empty although it held the game (the site's storage was cleared while the game played)
  // gets every file again, not only those that changed.
  var write = function(db) {
    var versions = {};
    var failure = null;
    var tx = db.transaction([storeName], 'readwrite');
    var files = tx.objectStore(storeName);
    var put = function() {
      try {
        var local = walk();
        Object.keys(local).forEach(function(path) {
          var version = state.changed[path] || 0;
          if (state.stored[path] === version) return;
          var stat = local[path];
          var entry = {timestamp: stat.mtime, mode: stat.mode};
          if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
          files.put(entry, path);
          versions[path] = version;
        });
        Object.keys(state.stored).forEach(function(path) {
          if (local[path]) return;
          files.delete(path);
          versions[path] = null;
        });
      } catch (e) {
        // All of the sync or none of it.
        failure = e;
        try {
          tx.abort();
        } catch (x) {  // already ending: its own event says how
        }
      }
    };
    state.transaction = tx;
    tx.oncomplete = function() {
      Object.keys(versions).forEach(function(path) {
        if (versions[path] === null) delete state.stored[path];
        else state.stored[path] = versions[path];
      });
      ended(null);
    };
    tx.onabort = function() {
      ended(failure || tx.error || new Error('the write was cut short'));
    };
    if (!Object.keys(state.stored).length) return put();
    var count = files.count();
    count.onsuccess = function() {
      if (count.result === 0) {
        window.console.warn('The saved game was gone from IndexedDB: every file of it is stored again.');
        state.stored = {};
      }
      put();
    };
  };
  var run = function() {
    state.scheduled = false;
    if (state.mode !== 'saving') return;
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    state.again = false;
    state.started++;
    var withDb = function(error, db) {
      if (error) return ended(error);
      if (state.mode !== 'saving') return ended(new Error('another tab plays the game'));
      state.db = db;
      try {
        write(db);
      } catch (e) {
        ended(e);
      }
    };
    if (state.db) withDb(null, state.db);
    else openDb(withDb);
  };
  // A save writes a temporary file and renames it over the old one in one go: the sync
  // starts once the code that changed the files has returned, so it never sees a file that
  // is about to be renamed away.
  var sync = function() {
    if (state.mode !== 'saving' || state.scheduled) return;
    state.scheduled = true;
    window.setTimeout(function() {
      if (state.scheduled) run();
    }, 0);
  };
  state.now = function() {
    if (state.scheduled) run();
  };
  var change = function(path) {
    if (!inFolder(path)) return;
    state.changed[path] = ++state.changes;
    sync();
  };

  // The game starts on what the folder holds. Every way a file in the folder changes goes
  // through one of these.
  var start = function() {
    if (!state.hooked) {
      state.hooked = true;
      var close = FS.close;
      FS.close = function(stream) {
        var written = stream && (stream.flags & 3) !== 0 && stream.path;
        var result = close.apply(FS, arguments);
        if (written) change(written);
        return result;
      };
      ['mkdir', 'rmdir', 'unlink'].forEach(function(name) {
        var original = FS[name];
        FS[name] = function(path) {
          var result = original.apply(FS, arguments);
          change(path);
          return result;
        };
      });
      var rename = FS.rename;
      FS.rename = function(from, to) {
        var result = rename.apply(FS, arguments);
        change(from);
        change(to);
        return result;
      };
    }
    env.ready();
  };

  var unreadable = function(error) {
    if (state.mode !== 'reading') return;
    state.mode = 'unreadable';
    var text = 'Your saved game could not be read from the storage of this browser (' + error + '). ' +
               'This visit is played without saving, and the stored game is kept as it was: reload the page to try again.';
    window.console.error(text);
    show(text, 'Reload', function() { window.location.reload(); });
    start();
  };
  // The stored entries go into the folder only once all of them were read and are sound.
  var fill = function(db, entries) {
    if (state.mode !== 'reading') return;
    try {
      entries.forEach(function(item) {
        var path = item[0], entry = item[1];
        var sound = inFolder(path) && entry && typeof entry.mode === 'number' &&
                    (FS.isDir(entry.mode) || (FS.isFile(entry.mode) && entry.contents instanceof Uint8Array));
        if (!sound) throw new Error('the stored entry ' + path + ' is not a file or folder of the game');
      });
      entries.forEach(function(item) {
        var path = item[0], entry = item[1];
        if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
        else FS.writeFile(path, entry.contents, {canOwn: true});
        FS.chmod(path, entry.mode);
        if (entry.timestamp instanceof Date) FS.utime(path, entry.timestamp, entry.timestamp);
        state.stored[path] = 0;
      });
    } catch (e) {
      return unreadable(e);
    }
    state.db = db;
    state.mode = 'saving';
    start();
  };
  var read = function() {
    state.mode = 'reading';
    show(null);
    openDb(function(error, db) {
      if (error) return unreadable(error);
      var entries = [];
      try {
        // Read-write: the read waits for a write that a tab which played before this one
        // has started.
        var tx = db.transaction([storeName], 'readwrite');
        var cursor = tx.objectStore(storeName).openCursor();
        cursor.onsuccess = function() {
          var at = cursor.result;
          if (!at) return;
          entries.push([at.primaryKey, at.value]);
          at.continue();
        };
        tx.oncomplete = function() { fill(db, entries); };
        tx.onabort = function() { unreadable(tx.error || new Error('the read was cut short')); };
      } catch (e) {
        unreadable(e);
      }
    });
  };

  var taken = function() {
    if (!owns()) return;
    state.mode = 'taken';
    if (state.transaction) {
      try {
        state.transaction.abort();
      } catch (e) {
      }
    }
    window.console.warn('The game is now played in another tab: this tab stopped and saves nothing more.');
    show('The game is now played in another tab.', 'Play here', function() {
      try {
        window.sessionStorage.setItem(takeOverKey, '1');
      } catch (e) {
      }
      window.location.reload();
    }, true);
    env.taken();
  };
  var elsewhere = function() {
    state.mode = 'elsewhere';
    window.console.warn('The game is open in another tab: this one waits until you choose to play here.');
    show('The game is open in another tab or window.', 'Play here', function() {
      if (state.mode === 'elsewhere') claim(true);
    }, true);
  };
  // Without Web Locks the tabs ask each other: a tab that plays answers "mine" (within
  // milliseconds; half a second leaves room for a busy phone); two that start at once leave
  // the game to the one with the smaller number.
  var me = Math.random();
  var ask = function(steal) {
    if (!window.BroadcastChannel) return read();
    var channel = state.channel || (state.channel = new window.BroadcastChannel(lockName));
    channel.onmessage = function(e) {
      var m = e.data || {};
      if (owns()) {
        if (m.ask) channel.postMessage({mine: me});
        if (m.take) taken();
      } else if (state.mode === 'asking' && (m.mine || (m.ask && m.ask < me))) {
        elsewhere();
      }
    };
    if (steal) {
      channel.postMessage({take: me});
      return read();
    }
    state.mode = 'asking';
    channel.postMessage({ask: me});
    window.setTimeout(function() {
      if (state.mode === 'asking') read();
    }, 500);
  };
  var claim = function(steal) {
    if (!window.navigator.locks) return ask(steal);
    var held = false;
    window.navigator.locks.request(lockName, steal ? {steal: true} : {ifAvailable: true}, function(lock) {
      if (!lock) return elsewhere();
      held = true;
      read();
      return new Promise(function() {});  // held for as long as the page lives
    }).catch(function(e) {
      if (held) taken();
      else ask(steal);  // no locks here after all (a sandboxed frame)
    });
  };

  // Makes the folder and starts: this tab's turn to play, then the read.
  state.open = function() {
    FS.mkdir(folder);
    var hasDb = false;
    try {
      hasDb = !!window.indexedDB;
    } catch (e) {  // a privacy setting that refuses the storage altogether
    }
    if (!hasDb) {
      state.mode = 'memory';
      var text = 'This browser keeps no saved game (it has no IndexedDB, or a privacy setting turns it off): this ' +
                 'visit is played without saving, and closing the page ends the game.';
      window.console.warn(text);
      show(text);
      start();
      return;
    }
    var steal = false;
    try {
      steal = window.sessionStorage.getItem(takeOverKey) === '1';
      window.sessionStorage.removeItem(takeOverKey);
    } catch (e) {
    }
    claim(steal);
  };
  return state;
}
