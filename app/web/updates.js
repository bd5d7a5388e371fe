// The installed app's side of the page: it registers the service worker (sw.js) once the game runs,
// so the first visit's own download comes first, and looks for a new build at every launch and
// whenever the player comes back to the app. A new build that is ready waits for the next launch;
// meanwhile a small prompt offers it, between waves only: it hides while a wave is on
// ("talvex:playing") and shows again when the wave and its save are over ("talvex:idle").
// Restarting waits until the saves have reached the browser's storage.
(function () {
  'use strict';

  if (!('serviceWorker' in navigator)) return;

  var prompt = document.getElementById('update');
  var playing = false;
  var declined = false;
  var restarting = false;
  var registration = null;

  function renewPrompt() {
    var ready = registration && registration.waiting && navigator.serviceWorker.controller;
    prompt.classList.toggle('hidden', !ready || playing || declined || restarting);
  }

  function watch(worker) {
    if (!worker) return;
    worker.addEventListener('statechange', renewPrompt);
  }

  // Every write of the game so far is in IndexedDB (see WebStorage).
  function savesSettled() {
    var s = window.Module && Module.talvexStorage;
    return !s || !s.ready || (!s.saving && !s.pending);
  }

  function restart() {
    if (playing || !registration || !registration.waiting) return;
    restarting = true;
    renewPrompt();
    var waiting = registration.waiting;
    (function whenSaved() {
      if (playing) {
        restarting = false;
        renewPrompt();
        return;
      }
      if (!savesSettled()) {
        setTimeout(whenSaved, 50);
        return;
      }
      navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
      waiting.postMessage('activate');
    })();
  }

  function checkForUpdate() {
    if (registration) registration.update().catch(function () {});
  }

  document.addEventListener('talvex:playing', function () {
    playing = true;
    renewPrompt();
  });
  document.addEventListener('talvex:idle', function () {
    playing = false;
    renewPrompt();
  });
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) checkForUpdate();
  });
  document.getElementById('update-now').addEventListener('click', restart);
  document.getElementById('update-later').addEventListener('click', function () {
    declined = true;
    renewPrompt();
  });

  // A worker registered before is not looked at again by register(): the launch asks for an update.
  document.addEventListener('talvex:ready', function () {
    navigator.serviceWorker.register('sw.js').then(function (r) {
      registration = r;
      watch(r.installing);
      watch(r.waiting);
      r.addEventListener('updatefound', function () { watch(r.installing); });
      renewPrompt();
      checkForUpdate();
    }, function (e) {
      console.info('the game will not start offline: ' + e);
    });
  });
})();
