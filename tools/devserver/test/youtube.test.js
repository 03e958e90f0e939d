'use strict';

// The YouTube stand-in: the script served at /youtube/iframe_api, run in a small fake page (node:vm
// with just the DOM calls a player makes), and the report endpoint with its control commands.

const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { EventEmitter } = require('node:events');
const vm = require('node:vm');
const { startServer, control, next } = require('./helpers');

// The part of a DOM element the stand-in may use. innerHTML is off limits: the video id is text.
class FakeElement {
  constructor(tagName) {
    this.tagName = tagName.toUpperCase();
    this.childNodes = [];
    this.parentNode = null;
    this.attributes = new Map();
    this.style = {};
    this.ownText = '';
  }

  setAttribute(name, value) {
    this.attributes.set(name, String(value));
  }

  getAttribute(name) {
    return this.attributes.has(name) ? this.attributes.get(name) : null;
  }

  appendChild(child) {
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }

  replaceChild(newChild, oldChild) {
    const i = this.childNodes.indexOf(oldChild);
    if (i < 0) throw new Error('replaceChild: not a child');
    this.childNodes[i] = newChild;
    newChild.parentNode = this;
    oldChild.parentNode = null;
    return oldChild;
  }

  removeChild(child) {
    const i = this.childNodes.indexOf(child);
    if (i < 0) throw new Error('removeChild: not a child');
    this.childNodes.splice(i, 1);
    child.parentNode = null;
    return child;
  }

  get textContent() {
    return [this.ownText, ...this.childNodes.map((c) => c.textContent)].join('\n');
  }

  set textContent(text) {
    this.childNodes = [];
    this.ownText = String(text);
  }

  set innerHTML(_) {
    throw new Error('innerHTML used');
  }

  find(match) {
    if (match(this)) return this;
    for (const child of this.childNodes) {
      const found = child.find(match);
      if (found) return found;
    }
    return null;
  }
}

// A page with <div id="player"> in its body, the API script run in it. Every fetch the script
// makes is recorded and then sent for real, so its reports reach the server.
function loadApi(script, { onYouTubeIframeAPIReady } = {}) {
  const body = new FakeElement('body');
  body.appendChild(new FakeElement('div')).setAttribute('id', 'player');
  const document = {
    body,
    createElement: (tagName) => new FakeElement(tagName),
    getElementById: (id) => body.find((e) => e.getAttribute('id') === id),
  };
  const posts = [];
  const page = {
    document, setTimeout, clearTimeout, onYouTubeIframeAPIReady,
    fetch: (url, init) => {
      posts.push({ url, init });
      return fetch(url, init);
    },
  };
  page.window = page;
  vm.createContext(page);
  vm.runInContext(script, page);
  return { window: page, body, posts };
}

// Handlers for a player's events that record each call (name, event) in `calls` and re-emit it on
// `emitter`, so a test can await one.
function playerEvents(names = ['onReady', 'onStateChange', 'onError']) {
  const emitter = new EventEmitter();
  const calls = [];
  const handlers = {};
  for (const name of names) {
    handlers[name] = (event) => {
      calls.push({ name, event });
      emitter.emit(name, event);
    };
  }
  return { emitter, calls, handlers };
}

describe('YouTube stand-in', () => {
  let server;
  let script;

  before(async () => {
    server = await startServer(['--port', '0']);
    const res = await fetch(`${server.base}/youtube/iframe_api`);
    assert.equal(res.status, 200);
    assert.match(res.headers.get('content-type'), /^application\/javascript\b/);
    script = await res.text();
  });
  after(async () => {
    if (server) await server.stop();
  });

  test('is served without --test too, and /elsewhere is a page', async () => {
    const plain = await startServer(['--port', '0'], { testMode: false });
    try {
      const res = await fetch(`${plain.base}/youtube/iframe_api`);
      assert.equal(res.status, 200);
      assert.match(res.headers.get('content-type'), /^application\/javascript\b/);
      assert.equal((await res.text()).includes(JSON.stringify(plain.base)), true, 'the script knows its server');
      assert.equal((await fetch(`${plain.base}/__control`, { method: 'POST', body: '{"cmd":"state"}' })).status, 404);
      const page = await fetch(`${plain.base}/elsewhere`);
      assert.equal(page.status, 200);
      assert.match(page.headers.get('content-type'), /^text\/html\b/);
    } finally {
      await plain.stop();
    }
  });

  test('defines YT at once and calls onYouTubeIframeAPIReady afterwards', async () => {
    const ready = new EventEmitter();
    let calls = 0;
    const { window } = loadApi(script, {
      onYouTubeIframeAPIReady: () => {
        calls++;
        ready.emit('called');
      },
    });
    assert.equal(calls, 0, 'not called while the script runs');
    const called = next(ready, 'called');
    assert.equal(typeof window.YT.Player, 'function');
    assert.equal(window.YT.loaded, 1);
    assert.deepEqual({ ...window.YT.PlayerState },
      { UNSTARTED: -1, ENDED: 0, PLAYING: 1, PAUSED: 2, BUFFERING: 3, CUED: 5 });
    await called;
    assert.equal(calls, 1);
    // A page without the callback is fine too.
    loadApi(script);
  });

  const ids = [
    ['a real id', 'M7lc1UVf-VE', 'M7lc1UVf-VE'],
    ['an id with markup and URL characters', 'x&y=<b>z</b>', 'x%26y%3D%3Cb%3Ez%3C%2Fb%3E'],
  ];
  for (const [name, videoId, inUrl] of ids) {
    test(`a player for ${name} takes the element's place, reports itself, then is ready`, async () => {
      await control(server.base, { cmd: 'clear-youtube-reports' });
      const { window, body, posts } = loadApi(script);
      const { emitter, calls, handlers } = playerEvents(['onReady', 'onStateChange']);
      const ready = next(emitter, 'onReady');
      const options = {
        height: 390, width: '100%', videoId, playerVars: { autoplay: 0, playsinline: 1 }, events: handlers,
      };
      const player = new window.YT.Player('player', options);

      const box = window.document.getElementById('player');
      assert.equal(box.tagName, 'DIV');
      assert.equal(body.childNodes[0], box, 'in the place of the old element');
      assert.ok(box.textContent.includes('Stand-in player') && box.textContent.includes(videoId), box.textContent);
      const watch = body.find((e) => e.getAttribute('id') === 'watch-on-youtube');
      assert.equal(watch.getAttribute('href'), `https://www.youtube.com/watch?v=${inUrl}`);
      const elsewhere = body.find((e) => e.getAttribute('id') === 'open-elsewhere');
      assert.equal(elsewhere.getAttribute('href'), `${server.base}/elsewhere`);
      assert.equal(elsewhere.getAttribute('target'), '_blank');

      assert.equal((await ready).target, player);
      assert.deepEqual(calls.map((c) => c.name), ['onReady']);
      assert.equal(posts.length, 1);
      assert.equal(posts[0].url, `${server.base}/youtube/report`);
      assert.equal(posts[0].init.method, 'POST');
      const expected = {
        videoId, playerVars: { autoplay: 0, playsinline: 1 }, width: '100%', height: 390,
        hasEvents: ['onReady', 'onStateChange'],
      };
      assert.deepEqual(JSON.parse(posts[0].init.body), expected);
      // The report is on the server before the player is ready.
      assert.deepEqual((await control(server.base, { cmd: 'youtube-reports' })).reports, [expected]);
    });
  }

  test('plays, pauses, seeks, stops and goes away as asked', async () => {
    const { window, body } = loadApi(script);
    const { emitter, handlers } = playerEvents();
    const ready = next(emitter, 'onReady');
    const player = new window.YT.Player(window.document.getElementById('player'), { videoId: 'M7lc1UVf-VE', events: handlers });
    await ready;
    const { PLAYING, PAUSED, UNSTARTED } = window.YT.PlayerState;
    assert.equal(player.getPlayerState(), UNSTARTED);
    assert.equal(player.getDuration(), 60);
    assert.equal(player.getVideoData().video_id, 'M7lc1UVf-VE');

    for (const [method, state] of [['playVideo', PLAYING], ['pauseVideo', PAUSED]]) {
      const change = next(emitter, 'onStateChange');
      player[method]();
      assert.equal(player.getPlayerState(), state);
      const event = await change;
      assert.equal(event.data, state);
      assert.equal(event.target, player);
    }
    player.seekTo(12.5);
    assert.equal(player.getCurrentTime(), 12.5);
    player.seekTo(600);
    assert.equal(player.getCurrentTime(), 60);
    const stopped = next(emitter, 'onStateChange');
    player.stopVideo();
    assert.equal((await stopped).data, UNSTARTED);
    assert.equal(player.getCurrentTime(), 0);

    player.destroy();
    assert.equal(window.document.getElementById('player'), null);
    assert.equal(body.childNodes.length, 0);
  });

  const errorIds = [['invalidId02', 2], ['html5Error5', 5], ['notFound100', 100], ['notEmbed101', 101], ['notEmbed150', 150]];
  for (const [videoId, code] of errorIds) {
    test(`${videoId} reports itself and fails with error ${code} instead of becoming ready`, async () => {
      await control(server.base, { cmd: 'clear-youtube-reports' });
      const { window } = loadApi(script);
      const { emitter, calls, handlers } = playerEvents();
      const failed = next(emitter, 'onError');
      const player = new window.YT.Player('player', { videoId, events: handlers });
      const event = await failed;
      assert.equal(event.data, code);
      assert.equal(event.target, player);
      assert.deepEqual(calls.map((c) => c.name), ['onError']);
      const { reports } = await control(server.base, { cmd: 'wait-youtube-report' });
      assert.deepEqual(reports.map((r) => r.videoId), [videoId]);
    });
  }

  describe('report endpoint and control commands', () => {
    const post = (body, init = {}) => fetch(`${server.base}/youtube/report`, { method: 'POST', body, ...init });

    test('wait-youtube-report answers once enough reports came in; clear empties the list', async () => {
      await control(server.base, { cmd: 'clear-youtube-reports' });
      const waiting = control(server.base, { cmd: 'wait-youtube-report', count: 2 });
      const first = await post(JSON.stringify({ videoId: 'aaaaaaaaaaa' }), { headers: { 'Content-Type': 'application/json' } });
      assert.equal(first.status, 200);
      assert.equal(first.headers.get('access-control-allow-origin'), '*');
      assert.equal((await post(JSON.stringify({ videoId: 'bbbbbbbbbbb' }))).status, 200);
      const { reports } = await waiting;
      assert.deepEqual(reports, [{ videoId: 'aaaaaaaaaaa' }, { videoId: 'bbbbbbbbbbb' }]);
      assert.deepEqual((await control(server.base, { cmd: 'youtube-reports' })).reports, reports);

      await control(server.base, { cmd: 'clear-youtube-reports' });
      assert.deepEqual((await control(server.base, { cmd: 'youtube-reports' })).reports, []);
      const res = await fetch(`${server.base}/__control`, {
        method: 'POST', body: JSON.stringify({ cmd: 'wait-youtube-report', timeoutMs: 50 }),
      });
      assert.equal(res.status, 408);
    });

    test('refuses what is not a JSON object and answers a preflight', async () => {
      await control(server.base, { cmd: 'clear-youtube-reports' });
      for (const body of ['not json', '[1]', 'null', '"text"']) {
        assert.equal((await post(body)).status, 400, body);
      }
      assert.equal((await fetch(`${server.base}/youtube/report`)).status, 405);
      assert.deepEqual((await control(server.base, { cmd: 'youtube-reports' })).reports, []);
      const preflight = await fetch(`${server.base}/youtube/report`, {
        method: 'OPTIONS', headers: { Origin: 'null', 'Access-Control-Request-Method': 'POST' },
      });
      assert.equal(preflight.status, 204);
      assert.equal(preflight.headers.get('access-control-allow-origin'), '*');
      assert.match(preflight.headers.get('access-control-allow-methods'), /POST/);
    });
  });
});
