// The page around the game's canvas: the loading indicator while the program and its assets
// download, the messages when the game ends or cannot start, and the program's settings (Module).
(function () {
  'use strict';

  var loading = document.getElementById('loading');
  var bar = document.getElementById('loading-bar');
  var text = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var messageText = document.getElementById('message-text');
  var canvas = document.getElementById('canvas');

  // `button`: the label of the button that reloads the page, or nothing for no button.
  function showMessage(what, button) {
    loading.classList.add('hidden');
    messageText.textContent = what;
    var reload = document.getElementById('message-button');
    reload.classList.toggle('hidden', !button);
    if (button) reload.textContent = button;
    message.classList.remove('hidden');
  }

  // The program reports its downloads as "Downloading data... (done/total)".
  function setStatus(status) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
    if (m && Number(m[2]) > 0) {
      bar.style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
      text.textContent = 'Loading… ' + Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
    } else if (status) {
      text.textContent = 'Loading…';
    }
  }

  document.addEventListener('talvex:ready', function () {
    // For whoever times the launch: the game runs, and its first frame is on the screen.
    performance.mark('talvex:ready');
    requestAnimationFrame(function () {
      requestAnimationFrame(function () { performance.mark('talvex:first-frame'); });
    });
    bar.style.width = '100%';
    loading.classList.add('hidden');
    canvas.focus();
  });
  document.addEventListener('talvex:ended', function () {
    showMessage('The game has closed.', 'Play again');
  });
  document.addEventListener('talvex:superseded', function () {
    showMessage('The game is open in another tab, which keeps its progress.', 'Play here');
  });
  document.addEventListener('talvex:failed', function (e) {
    showMessage('The game cannot start: ' + e.detail + '.', false);
  });
  document.getElementById('message-button').addEventListener('click', function () {
    location.reload();
  });

  // The saves are asked to be kept from eviction (navigator.storage.persist) once there is a run to
  // keep, from a player's own touch or click between waves: Firefox asks the player then, with a
  // prompt that never comes up in the middle of a wave; the other browsers decide without asking.
  var playing = false;
  document.addEventListener('talvex:playing', function () { playing = true; });
  document.addEventListener('talvex:idle', function () { playing = false; });
  function runSaved() {
    if (typeof Module.talvexState !== 'function') return false;
    var game = JSON.parse(Module.talvexState()).game;
    return Boolean(game && game.stageNum > 1);
  }
  function askToKeep() {
    if (playing || !runSaved()) return;
    ['touchend', 'click'].forEach(function (k) { document.removeEventListener(k, askToKeep, true); });
    navigator.storage.persist().catch(function () {});
  }
  if (navigator.storage && navigator.storage.persist) {
    ['touchend', 'click'].forEach(function (k) { document.addEventListener(k, askToKeep, true); });
  }

  // Long presses and the desktop's right button belong to the game, not to a menu; Safari's own
  // pinch gesture is kept from zooming the page.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  window.Module = {
    canvas: canvas,
    // The game's log is information: it goes to the console as such, not as errors.
    print: function (line) { console.log(line); },
    printErr: function (line) { console.info(line); },
    setStatus: setStatus,
    onAbort: function (what) { showMessage('The game stopped: ' + what, 'Play again'); }
  };
})();
