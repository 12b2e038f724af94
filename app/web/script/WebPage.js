// The page's side of app/web/WebPage.cpp: the functions it calls.
mergeInto(LibraryManager.library, {
  // Offers `size` bytes to the player as a file called `name`, as a link to them clicked.
  restaurant_download: function(name, bytes, size) {
    try {
      var url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'}));
      var link = document.createElement('a');
      link.href = url;
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The browser reads the bytes after this event; they are let go a while later.
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      console.error('The download failed: ' + e);
      return 0;
    }
  },

  // Takes the named options (comma-separated) out of the page's address, leaving the page
  // where it is: a later visit or reload does without them.
  restaurant_forget_options: function(names) {
    var params = new URLSearchParams(location.search);
    var before = params.toString();
    UTF8ToString(names).split(',').forEach(function(name) { params.delete(name); });
    if (params.toString() === before) return;
    var query = params.toString().replace(/=(&|$)/g, '$1');
    history.replaceState(history.state, "", location.pathname + (query ? '?' + query : "") + location.hash);
  },

  restaurant_vibrate: function(milliseconds) {
    if (typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
  },

  // The game plays (the page keeps the screen awake) or does not.
  restaurant_playing: function(playing) {
    if (Module.setPlaying) Module.setPlaying(!!playing);
  },

  // Where the page puts its own controls, in CSS pixels: the full-screen button in the
  // interface's slot for it, the install offer in the settings panel's free slot (each a
  // rectangle; zero width while it is not up).
  restaurant_place_controls: function(buttonX, buttonY, buttonWidth, buttonHeight, slotX, slotY, slotWidth, slotHeight) {
    if (Module.placeControls)
      Module.placeControls({x: buttonX, y: buttonY, width: buttonWidth, height: buttonHeight},
                           {x: slotX, y: slotY, width: slotWidth, height: slotHeight});
  },

  // The storage's message box on the page (with its OK).
  restaurant_show_storage: function(text) {
    if (Module.showStorage) Module.showStorage(UTF8ToString(text));
  }
});
