#!/usr/bin/env node
'use strict';

// chatdesk's local chat site: the login endpoint, the Socket.IO chat server at /chatapp (socket.io
// 2, or 4 with Engine.IO 3 clients allowed), the media files, a stand-in for YouTube's IFrame
// player API and, in test mode, the control API, all on one loopback port.

const fs = require('fs');
const http = require('http');
const { Chat } = require('./chat');
const { ENGINES, createEngine } = require('./engines');
const { Demo } = require('./demo');
const { Control, CONTROL_PATH } = require('./control');
const { LOGIN_PATH, TokenStore, handleLogin, memberIdentity, guestIdentity } = require('./login');
const { HOSTILE_PREFIX, serveHostile } = require('./hostile');
const { MEDIA_DIR, MEDIA_PREFIX, serveMedia } = require('./media');
const { RESIDENTS, findMember } = require('./members');
const { YouTubeStandIn } = require('./youtube');

const USAGE = `usage: node server.js [--port N] [--host 127.0.0.1] [--mode demo|quiet] [--test]
                      [--engine v2|v4] [--ping-interval MS] [--ping-timeout MS] [--token-ttl SECONDS]
                      [--token NICKNAME=TOKEN]... (with --test)`;

const CHAT_PATH = '/chatapp';

function parseArgs(argv) {
  const options = {
    port: 8790, host: '127.0.0.1', mode: 'demo', test: false, engine: 'v2',
    pingInterval: 25000, pingTimeout: 20000, tokenTtl: 3600, tokens: [],
  };
  const numeric = { '--port': 'port', '--ping-interval': 'pingInterval', '--ping-timeout': 'pingTimeout', '--token-ttl': 'tokenTtl' };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = argv[i + 1];
    if (arg === '--test') {
      options.test = true;
    } else if (arg === '--help' || arg === '-h') {
      process.stdout.write(USAGE + '\n');
      process.exit(0);
    } else if (numeric[arg] && value !== undefined && /^\d+$/.test(value)) {
      options[numeric[arg]] = Number(value);
      i++;
    } else if (arg === '--mode' && (value === 'demo' || value === 'quiet')) {
      options.mode = value;
      i++;
    } else if (arg === '--engine' && ENGINES.includes(value)) {
      options.engine = value;
      i++;
    } else if (arg === '--token' && /^[^=]+=.+$/.test(value || '')) {
      const at = value.indexOf('=');
      options.tokens.push({ nickname: value.slice(0, at), token: value.slice(at + 1) });
      i++;
    } else if (arg === '--host' && value !== undefined) {
      options.host = value;
      i++;
    } else {
      throw new Error(`bad argument ${arg}${value !== undefined ? ' ' + value : ''}`);
    }
  }
  if (options.port > 65535) throw new Error('--port must be below 65536');
  if (options.tokens.length && !options.test) throw new Error('--token needs --test');
  if (options.pingInterval === 0 || options.pingTimeout === 0) throw new Error('ping times must be positive');
  // The site is for this machine only: anything but the IPv4 loopback address is refused.
  if (options.host !== '127.0.0.1') throw new Error('--host must be 127.0.0.1');
  return options;
}

function isLoopback(address) {
  return address === '127.0.0.1' || address === '::1' || address === '::ffff:127.0.0.1' ||
    (address || '').startsWith('127.') || (address || '').startsWith('::ffff:127.');
}

function startServer(options) {
  const site = { cannedLoginReplies: [], hangUpgrades: 0, rejectUpgrades: 0 };
  const heldSockets = new Set(); // upgrade requests left hanging on purpose
  const tokens = new TokenStore(options.tokenTtl * 1000);
  // Tokens valid from the first connection on: a client that kept its token across a restart of
  // the server is let in however soon it knocks.
  for (const { nickname, token } of options.tokens) {
    const member = findMember(nickname);
    tokens.issue(member ? memberIdentity(member) : guestIdentity(nickname), undefined, token);
  }

  // Socket.IO takes over the request listeners and hands on whatever is not below /chatapp/.
  const server = http.createServer((req, res) => route(req, res));
  const engine = createEngine(options.engine, server, {
    path: CHAT_PATH, pingInterval: options.pingInterval, pingTimeout: options.pingTimeout,
  });
  const chat = new Chat(engine, { tokens, testMode: options.test });
  const youtube = new YouTubeStandIn();
  const control = options.test ? new Control({ chat, tokens, site, youtube }) : null;

  function route(req, res) {
    const pathname = new URL(req.url, 'http://127.0.0.1').pathname;
    if (pathname === LOGIN_PATH) {
      handleLogin(req, res, { tokens, chat, cannedReplies: site.cannedLoginReplies });
    } else if (pathname.startsWith(MEDIA_PREFIX)) {
      serveMedia(req, res, pathname);
    } else if (pathname.startsWith(HOSTILE_PREFIX)) {
      serveHostile(req, res, pathname);
    } else if (youtube.handles(pathname)) {
      youtube.handle(req, res, pathname);
    } else if (control && pathname === CONTROL_PATH && isLoopback(req.socket.remoteAddress)) {
      control.handle(req, res);
    } else if (pathname === '/') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=UTF-8' });
      res.end('<!doctype html><title>chatdesk devserver</title><p>chatdesk local chat site.</p>\n');
    } else {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=UTF-8' });
      res.end('not found\n');
    }
  }

  // Upgrade requests go through us first, so that test mode can leave some of them unanswered.
  const upgradeListeners = server.listeners('upgrade');
  server.removeAllListeners('upgrade');
  server.on('upgrade', (req, socket, head) => {
    if (site.hangUpgrades > 0 && req.url.startsWith(CHAT_PATH + '/')) {
      site.hangUpgrades--;
      heldSockets.add(socket);
      socket.on('error', () => {});
      socket.on('close', () => heldSockets.delete(socket));
      return;
    }
    // The site away for a moment, as while it restarts, yet keeping its state and tokens.
    if (site.rejectUpgrades > 0 && req.url.startsWith(CHAT_PATH + '/')) {
      site.rejectUpgrades--;
      socket.on('error', () => {});
      socket.end('HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    for (const listener of upgradeListeners) listener.call(server, req, socket, head);
  });

  let demo = null;
  server.on('listening', () => {
    const { port } = server.address();
    chat.baseUrl = `http://${options.host}:${port}`;
    youtube.baseUrl = chat.baseUrl;
    if (options.mode === 'demo') {
      demo = new Demo(chat, RESIDENTS);
      demo.start();
    }
    if (!fs.existsSync(MEDIA_DIR)) {
      process.stderr.write('devserver: no media files yet; run tools/devserver/make-media\n');
    }
    process.stdout.write(`devserver listening on ${chat.baseUrl}\n`);
  });

  const stop = () => {
    if (demo) demo.stop();
    chat.close();
    for (const socket of heldSockets) socket.destroy();
    engine.close();
    server.close();
  };

  server.listen(options.port, options.host);
  return { server, stop };
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`devserver: ${err.message}\n${USAGE}\n`);
    process.exit(2);
  }
  const { server, stop } = startServer(options);
  server.on('error', (err) => {
    process.stderr.write(`devserver: ${err.message}\n`);
    process.exit(1);
  });
  const shutdown = () => {
    stop();
    process.exit(0);
  };
  process.on('SIGTERM', shutdown);
  process.on('SIGINT', shutdown);
}

if (require.main === module) main();

module.exports = { parseArgs, startServer };
