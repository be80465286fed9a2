// Functions the game's web backends call (linked with --js-library).
mergeInto(LibraryManager.library, {
  // Copies the in-memory file system (the data directory on IDBFS) to the browser's storage.
  // IDBFS must not run two copies at once: a change while one runs asks for one more after it.
  // Module.mtbStorageIdle() resolves once every change so far is stored.
  // $dynCall rides along: SDL's browser audio calls it, and emscripten only includes it on demand.
  mtb_storage_flush__deps: ['$FS', '$dynCall', 'malloc', 'free'],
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
        if (Module['_MtbStorageFlushFailed']) {
          // Called directly, not through ccall: a ccall now, while a page command waits for the
          // browser, would take over the promise that command's end resolves.
          var bytes = lengthBytesUTF8(reason) + 1;
          var text = _malloc(bytes);
          stringToUTF8(reason, text, bytes);
          Module['_MtbStorageFlushFailed'](text);
          _free(text);
        }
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

  // Whether a headless command of the page runs (web/mtb-page.js sets mtbCommandRunning) and one
  // of its fetches is still out: the game then hands the main thread back to the browser between
  // frames (src/platform/core/web/HostYield.cpp) so the answer can arrive.
  mtb_page_command_waits_for_fetch__deps: ['$mtbFetches'],
  mtb_page_command_waits_for_fetch: function () {
    if (!Module.mtbCommandRunning) return 0;
    for (var id in mtbFetches.transfers) if (!mtbFetches.transfers[id].done) return 1;
    return 0;
  },

  // Web requests through the browser's fetch. Each transfer is kept here by id until the game's
  // transport (src/platform/net/web/FetchTransport.cpp) picks it up on a frame and releases it.
  // Answers are read as a stream and cut off at the request's cap; the whole transfer has the
  // request's total time-out. Redirects are refused: fetch follows up to 20 and cannot be told
  // fewer, nor count them, while the native client stops after the request's own cap.
  $mtbFetches: { next: 1, transfers: {} },
  mtb_fetch_start__deps: ['$mtbFetches'],
  mtb_fetch_start: function (method, url, body, bodyBytes, headers, timeoutMs, maxBodyBytes) {
    var id = mtbFetches.next++;
    var transfer = { done: false, status: 0, error: '', chunks: [], size: 0, controller: new AbortController() };
    mtbFetches.transfers[id] = transfer;
    var finish = function (error) {
      if (transfer.done) return;
      transfer.done = true;
      transfer.error = error || '';
      if (transfer.timer) clearTimeout(transfer.timer);
      if (error) transfer.controller.abort();
    };
    var init = { method: UTF8ToString(method), signal: transfer.controller.signal, redirect: 'manual',
                 credentials: 'omit', cache: 'no-store', headers: new Headers() };
    var lines = UTF8ToString(headers).split('\n');
    try {
      for (var i = 0; i + 1 < lines.length; i += 2) init.headers.append(lines[i], lines[i + 1]);
    } catch (e) {
      finish('Bad request header: ' + e.message);
      return id;
    }
    if (init.method !== 'GET') init.body = HEAPU8.slice(body, body + bodyBytes);
    if (timeoutMs > 0) transfer.timer = setTimeout(function () { finish('Timeout was reached'); }, timeoutMs);
    fetch(UTF8ToString(url), init).then(function (response) {
      if (response.type === 'opaqueredirect') {
        return finish('Redirect refused: the browser build follows no redirects (answer from ' + response.url + ')');
      }
      transfer.status = response.status;
      if (!response.body) return finish('');
      var reader = response.body.getReader();
      var pump = function () {
        return reader.read().then(function (part) {
          if (transfer.done) return;
          if (part.done) return finish('');
          transfer.size += part.value.length;
          if (transfer.size > maxBodyBytes) return finish('Answer larger than ' + maxBodyBytes + ' bytes');
          transfer.chunks.push(part.value);
          return pump();
        });
      };
      return pump();
    }).catch(function (e) {
      finish(transfer.done ? '' : (e && e.message ? e.message : String(e)) || 'Failed to fetch');
    });
    return id;
  },
  mtb_fetch_done__deps: ['$mtbFetches'],
  mtb_fetch_done: function (id) { var t = mtbFetches.transfers[id]; return t && t.done ? 1 : 0; },
  mtb_fetch_status__deps: ['$mtbFetches'],
  mtb_fetch_status: function (id) { var t = mtbFetches.transfers[id]; return t ? t.status : 0; },
  mtb_fetch_body_size__deps: ['$mtbFetches'],
  mtb_fetch_body_size: function (id) { var t = mtbFetches.transfers[id]; return t && !t.error ? t.size : 0; },
  mtb_fetch_body_copy__deps: ['$mtbFetches'],
  mtb_fetch_body_copy: function (id, into) {
    var t = mtbFetches.transfers[id];
    if (!t) return;
    t.chunks.forEach(function (chunk) { HEAPU8.set(chunk, into); into += chunk.length; });
  },
  mtb_fetch_error__deps: ['$mtbFetches', 'malloc'],
  mtb_fetch_error: function (id) {
    var t = mtbFetches.transfers[id];
    var text = t ? t.error : 'Request aborted';
    var bytes = lengthBytesUTF8(text) + 1;
    var out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
  },
  mtb_fetch_release__deps: ['$mtbFetches'],
  mtb_fetch_release: function (id) {
    var t = mtbFetches.transfers[id];
    if (!t) return;
    if (!t.done) {
      t.done = true;
      if (t.timer) clearTimeout(t.timer);
      t.controller.abort();
    }
    delete mtbFetches.transfers[id];
  },
});
