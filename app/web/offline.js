// Registers the service worker (sw.js) that keeps the pages for use without a network. A new
// build's worker waits until this page's program has loaded its .js and .wasm, then takes over:
// the next visit gets the new build, and no page mixes the files of two builds.
(function () {
  if (!('serviceWorker' in navigator)) return;  // an old browser, or not over HTTPS
  let loaded = false;
  let registration = null;
  const takeOver = function () {
    if (loaded && registration && registration.waiting) {
      registration.waiting.postMessage('take over');
    }
  };
  const before = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (before) before.apply(this, arguments);
    loaded = true;
    takeOver();
  };
  // After the page's own files, which the first visit then has in the HTTP cache.
  addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').then(function (r) {
      registration = r;
      takeOver();
      r.addEventListener('updatefound', function () {
        const worker = r.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed') takeOver();
        });
      });
    }).catch(function (e) {
      console.warn('no offline copy of the page: ' + e.message);
    });
  });
})();
