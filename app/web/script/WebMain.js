// The page's side of app/web/WebMain.cpp: the functions it calls.
mergeInto(LibraryManager.library, {
  restaurant_query__deps: ['$stringToNewUTF8'],
  restaurant_query: function() { return stringToNewUTF8(location.search); },

  restaurant_console: function(level, text) {
    var line = UTF8ToString(text);
    if (level >= 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.log(line);
  },

  restaurant_fail: function(text) {
    var line = UTF8ToString(text);
    console.error('The game cannot start: ' + line);
    if (Module.showProblem) Module.showProblem(line);
  }
});
