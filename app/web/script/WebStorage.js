// The functions app/web/WebStorage.cpp calls: the page's side of its saved game, kept by
// restaurantStorageSync (StorageSync.js, linked before the game's script).
mergeInto(LibraryManager.library, {
  restaurant_storage_open__deps: ['$FS'],
  restaurant_storage_open: function(folderName) {
    var storage = restaurantStorageSync({
      folder: UTF8ToString(folderName),
      FS: FS,
      window: window,
      show: function(text, action, act, stays) {
        if (Module.showStorage) Module.showStorage(text, action, act, stays);
      },
      ready: function() { _restaurant_storage_ready(); },
      taken: function() { _restaurant_storage_taken(); }
    });
    // The page's tests and status read it from the start.
    Module.restaurantStorage = storage;
    storage.open();
  },

  // The page is going away: what waits for a sync starts now, not after the page is gone.
  restaurant_storage_sync_now: function() {
    if (Module.restaurantStorage) Module.restaurantStorage.now();
  },

  restaurant_storage_count: function(which) {
    var state = Module.restaurantStorage;
    return state ? [state.started, state.finished, state.failed][which] : 0;
  },

  restaurant_storage_mode__deps: ['$stringToNewUTF8'],
  restaurant_storage_mode: function() {
    return stringToNewUTF8(Module.restaurantStorage ? Module.restaurantStorage.mode : 'starting');
  }
});
