// Functions the game's web backends call (linked with --js-library).
mergeInto(LibraryManager.library, {
  // Copies the in-memory file system (the data directory on IDBFS) to the browser's storage.
  // IDBFS must not run two copies at once: a change while one runs asks for one more after it.
  // Module.mtbStorageIdle() resolves once every change so far is stored.
  mtb_storage_flush__deps: ['$FS'],
  mtb_storage_flush: function () {
    var sync = Module.mtbStorageSync || (Module.mtbStorageSync = { running: false, again: false, waiting: [] });
    if (sync.running) {
      sync.again = true;
      return;
    }
    sync.running = true;
    FS.syncfs(false, function done(error) {
      if (error) {
        var reason = String(error && (error.message || error.errno || error));
        console.warn('warning: could not keep the data directory in the browser\'s storage: ' + reason);
        if (Module['_MtbStorageFlushFailed']) Module['ccall']('MtbStorageFlushFailed', null, ['string'], [reason]);
      }
      if (sync.again) {
        sync.again = false;
        FS.syncfs(false, done);
        return;
      }
      sync.running = false;
      var waiting = sync.waiting;
      sync.waiting = [];
      waiting.forEach(function (resolve) { resolve(); });
    });
  },
});
