// A stand-in for YouTube's IFrame player API, for tests and offline demos: the dev server serves
// it at /youtube/iframe_api in place of the real script. It draws no video; it plays the part of
// the API the client uses, reports each player it makes to the dev server and fails on purpose
// for a few video ids. The server writes its own address over __DEVSERVER_ORIGIN__.
(function (window, document) {
  'use strict';

  var ORIGIN = '__DEVSERVER_ORIGIN__';
  var DURATION = 60;
  var PlayerState = { UNSTARTED: -1, ENDED: 0, PLAYING: 1, PAUSED: 2, BUFFERING: 3, CUED: 5 };
  // Video ids that fail with the error code YouTube gives for them, instead of becoming ready.
  var ERROR_IDS = {
    invalidId02: 2,
    html5Error5: 5,
    notFound100: 100,
    notEmbed101: 101,
    notEmbed150: 150,
  };

  function later(fn) {
    setTimeout(fn, 0);
  }

  function size(value) {
    return typeof value === 'number' ? value + 'px' : String(value);
  }

  function link(id, href, text) {
    var a = document.createElement('a');
    a.setAttribute('id', id);
    a.setAttribute('href', href);
    a.textContent = text;
    return a;
  }

  function line(text) {
    var p = document.createElement('p');
    p.textContent = text;
    return p;
  }

  function Player(elementOrId, options) {
    options = options || {};
    var element = typeof elementOrId === 'string' ? document.getElementById(elementOrId) : elementOrId;
    if (!element || !element.parentNode) throw new Error('YT.Player: no element ' + elementOrId);
    var videoId = typeof options.videoId === 'string' ? options.videoId : '';
    var events = options.events || {};
    var player = this;
    var state = PlayerState.UNSTARTED;
    var time = 0; // seconds, as of playingSince when playing
    var playingSince = null;
    var destroyed = false;

    var box = document.createElement('div');
    box.setAttribute('id', element.getAttribute('id') || '');
    box.setAttribute('class', 'stand-in-player');
    box.style.width = size(options.width === undefined ? 640 : options.width);
    box.style.height = size(options.height === undefined ? 390 : options.height);
    box.appendChild(line('Stand-in player'));
    box.appendChild(line(videoId));
    box.appendChild(link('watch-on-youtube',
      'https://www.youtube.com/watch?v=' + encodeURIComponent(videoId), 'Watch on YouTube'));
    var elsewhere = link('open-elsewhere', ORIGIN + '/elsewhere', 'elsewhere');
    elsewhere.setAttribute('target', '_blank');
    box.appendChild(elsewhere);
    element.parentNode.replaceChild(box, element);

    function fire(name, data) {
      var handler = events[name];
      if (destroyed || typeof handler !== 'function') return;
      var event = { target: player };
      if (data !== undefined) event.data = data;
      handler(event);
    }

    function currentTime() {
      if (playingSince === null) return time;
      return Math.min(DURATION, time + (Date.now() - playingSince) / 1000);
    }

    function setState(next) {
      time = currentTime();
      playingSince = next === PlayerState.PLAYING ? Date.now() : null;
      if (next === state) return;
      state = next;
      later(function () { fire('onStateChange', next); });
    }

    this.playVideo = function () { setState(PlayerState.PLAYING); };
    this.pauseVideo = function () { setState(PlayerState.PAUSED); };
    this.stopVideo = function () {
      setState(PlayerState.UNSTARTED);
      time = 0;
    };
    this.seekTo = function (seconds) {
      time = Math.max(0, Math.min(DURATION, Number(seconds) || 0));
      if (playingSince !== null) playingSince = Date.now();
    };
    this.getPlayerState = function () { return state; };
    this.getCurrentTime = function () { return currentTime(); };
    this.getDuration = function () { return DURATION; };
    this.getVideoData = function () { return { video_id: videoId }; };
    this.destroy = function () {
      destroyed = true;
      if (box.parentNode) box.parentNode.removeChild(box);
    };

    var report = {
      videoId: videoId,
      playerVars: options.playerVars || {},
      width: options.width === undefined ? null : options.width,
      height: options.height === undefined ? null : options.height,
      hasEvents: Object.keys(events).filter(function (name) { return typeof events[name] === 'function'; }),
    };
    // text/plain keeps the request simple for pages of another origin (no preflight).
    var sent;
    try {
      sent = fetch(ORIGIN + '/youtube/report', {
        method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: JSON.stringify(report),
      });
    } catch (err) {
      sent = Promise.reject(err);
    }
    var code = Object.prototype.hasOwnProperty.call(ERROR_IDS, videoId) ? ERROR_IDS[videoId] : null;
    var settle = function () {
      later(function () {
        if (code === null) fire('onReady');
        else fire('onError', code);
      });
    };
    sent.then(settle, settle);
  }

  window.YT = { Player: Player, PlayerState: PlayerState, loaded: 1 };
  later(function () {
    if (typeof window.onYouTubeIframeAPIReady === 'function') window.onYouTubeIframeAPIReady();
  });
})(window, document);
