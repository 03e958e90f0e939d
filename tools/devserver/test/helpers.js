'use strict';

// What the dev server tests share: starting server.js through its real command line, the control
// API, the login form and socket.io-client 2 (Engine.IO 3, websocket only, as chatdesk connects).

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const path = require('node:path');
const ioClient = require('socket.io-client');

const SERVER = path.join(__dirname, '..', 'server.js');
const JSON_TYPE = 'application/json; charset=UTF-8';

// The servers started here go when this process goes, also when the test runner ends it for
// running out of time.
process.once('SIGTERM', () => process.exit(143));

// Starts server.js on its command line and waits for the line it prints once listening. Its
// stderr comes through this process rather than straight to the test runner, so that a server
// left behind by a test file that died cannot hold the runner's pipe open.
async function startServer(extraArgs = [], { testMode = true } = {}) {
  const args = [SERVER, '--mode', 'quiet', ...(testMode ? ['--test'] : []), ...extraArgs];
  const child = spawn(process.execPath, args,
    { stdio: ['ignore', 'pipe', 'pipe'] });
  child.stderr.pipe(process.stderr);
  process.on('exit', () => child.kill('SIGKILL'));
  const base = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /^devserver listening on (http:\/\/127\.0\.0\.1:\d+)\n/.exec(out);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
  return {
    base,
    port: Number(new URL(base).port),
    async stop() {
      child.kill('SIGTERM');
      const [code] = await once(child, 'exit');
      return code;
    },
  };
}

async function control(base, body) {
  const res = await fetch(`${base}/__control`, { method: 'POST', body: JSON.stringify(body) });
  const reply = await res.json();
  assert.equal(reply.ok, true, `control ${body.cmd}: ${reply.error}`);
  return reply;
}

function postLogin(base, username, password = '') {
  return fetch(`${base}/wp-json/app/v1/authorization`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded; charset=utf-8' },
    body: new URLSearchParams({ lang: 'en', formisset: 'true', 'pass-required': 'true', username, password }).toString(),
  });
}

function connect(base, token, { channel = 'ZEB', ...options } = {}) {
  const headers = { Authorization: token, winappv: '000' };
  if (channel !== null) headers.channel = channel;
  const socket = ioClient(base, {
    path: '/chatapp', transports: ['websocket'], extraHeaders: headers,
    reconnection: false, forceNew: true, ...options,
  });
  // Every Engine.IO message as it came off the wire, to check packet forms.
  socket.frames = [];
  socket.io.engine.on('message', (data) => socket.frames.push(data));
  socket.io.engine.on('handshake', (data) => { socket.engineHandshake = data; });
  socket.requestedUrl = socket.io.engine.transport.ws.url;
  return socket;
}

// The first `event` on `socket` (or on an Engine.IO client socket); fails after a deadline so that
// a fault cannot hang the run.
function next(socket, event, deadlineMs = 5000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      socket.off(event, onEvent);
      reject(new Error(`no "${event}" within ${deadlineMs} ms`));
    }, deadlineMs);
    function onEvent(value) {
      clearTimeout(timer);
      resolve(value);
    }
    socket.once(event, onEvent);
  });
}

// Connects and waits for the greeting and the user list; a refusal fails at once.
async function join(base, nickname, rights = {}) {
  const { token } = await control(base, { cmd: 'issue-token', nickname, ...rights });
  const socket = connect(base, token);
  const refused = next(socket, 'error').then((code) => {
    throw new Error(`${nickname} refused: ${code}`);
  });
  refused.catch(() => {});
  const [greeting, users] = await Promise.race([
    Promise.all([next(socket, 'private'), next(socket, 'connected_users')]),
    refused,
  ]);
  return { socket, greeting, users, uid: greeting.public.uid };
}

// The server handles one client's events in order, so once a message comes back, every event the
// client sent before it has been handled.
async function roundTrip(socket, chanid = 'main') {
  const msg = `sentinel ${Math.random()}`;
  const echoed = new Promise((resolve) => {
    const onMsg = (m) => {
      if (m.msg === msg) {
        socket.off('clientsMsgs', onMsg);
        resolve();
      }
    };
    socket.on('clientsMsgs', onMsg);
  });
  socket.emit('message', { msg, chanid });
  await echoed;
}

module.exports = { JSON_TYPE, startServer, control, postLogin, connect, next, join, roundTrip };
