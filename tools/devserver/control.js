'use strict';

// The control API of test mode: POST /__control with a JSON object {"cmd": NAME, ...}; the answer is
// {"ok": true, ...} or {"ok": false, "error": TEXT} with a 4xx status. README.md lists the commands.

const { sendJson, memberIdentity, guestIdentity } = require('./login');
const { findMember } = require('./members');
const { isObject, clockTime } = require('./chat');

const CONTROL_PATH = '/__control';
const MAX_CONTROL_BYTES = 64 * 1024 * 1024;
const DEFAULT_WAIT_MS = 5000;
const FLOOD_BATCH = 1000;

class ControlError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

const bad = (message) => new ControlError(400, message);

function field(body, key, type, fallback) {
  const value = body[key];
  if (value === undefined) {
    if (fallback === undefined) throw bad(`"${key}" is required`);
    return fallback;
  }
  const ok = type === 'integer' ? Number.isInteger(value) && value >= 0 : typeof value === type;
  if (!ok) throw bad(`"${key}" must be ${type === 'integer' ? 'a non-negative integer' : 'a ' + type}`);
  return value;
}

// Waits until `check()` gives a truthy value, re-checking whenever `emitter` emits one of `events`.
function waitUntil(emitter, events, check, timeoutMs) {
  const first = check();
  if (first) return Promise.resolve(first);
  return new Promise((resolve, reject) => {
    const onEvent = () => {
      const value = check();
      if (value) finish(() => resolve(value));
    };
    const timer = setTimeout(() => finish(() => reject(new ControlError(408, 'timed out'))), timeoutMs);
    function finish(settle) {
      clearTimeout(timer);
      for (const e of events) emitter.off(e, onEvent);
      settle();
    }
    for (const e of events) emitter.on(e, onEvent);
  });
}

class Control {
  // `site` holds the shared test switches: cannedLoginReplies (array) and hangUpgrades (count).
  // `youtube` is the YouTube stand-in, whose player reports the commands read.
  constructor({ chat, tokens, site, youtube }) {
    this._chat = chat;
    this._youtube = youtube;
    this._tokens = tokens;
    this._site = site;
    this._commands = {
      'emit': (b) => this._emit(b),
      'raw': (b) => this._raw(b),
      'drop': (b) => this._drop(b),
      'disconnect': (b) => this._disconnect(b),
      'mute-pings': (b) => this._mutePings(b, true),
      'unmute-pings': (b) => this._mutePings(b, false),
      'refuse-next': (b) => this._refuseNext(b),
      'error-event': (b) => this._errorEvent(b),
      'hang-next': (b) => this._hangNext(b),
      'login-reply': (b) => this._loginReply(b),
      'received': (b) => ({ events: this._matchingReceived(b) }),
      'wait-received': (b) => this._waitReceived(b),
      'clear-received': () => {
        this._chat.received.length = 0;
        return {};
      },
      'state': () => this._state(),
      'wait-connected': (b) => this._waitPresence(b, true),
      'wait-disconnected': (b) => this._waitPresence(b, false),
      'flood': (b) => this._flood(b),
      'issue-token': (b) => this._issueToken(b),
      'youtube-reports': () => ({ reports: [...this._youtube.reports] }),
      'wait-youtube-report': (b) => this._waitYouTubeReport(b),
      'clear-youtube-reports': () => {
        this._youtube.clear();
        return {};
      },
    };
  }

  async handle(req, res) {
    if (req.method !== 'POST') {
      sendJson(res, 405, { ok: false, error: 'POST a JSON object' });
      return;
    }
    try {
      const body = await readJson(req);
      const command = this._commands[body.cmd];
      if (!command) throw bad(`unknown cmd ${JSON.stringify(body.cmd)}`);
      const result = await command(body);
      sendJson(res, 200, { ok: true, ...result });
    } catch (err) {
      if (!(err instanceof ControlError)) process.stderr.write(`devserver: control failed: ${err.stack}\n`);
      sendJson(res, err.status || 500, { ok: false, error: err.message });
    }
  }

  _client(body) {
    const nickname = field(body, 'to', 'string');
    const user = this._chat.findByNickname(nickname);
    if (!user || user.kind !== 'socket') throw new ControlError(404, `no client named ${nickname}`);
    return user;
  }

  // Without "to": every connected client.
  _clients(body) {
    return body.to === undefined ? this._chat.socketUsers() : [this._client(body)];
  }

  _webSocket(user) {
    const ws = this._chat.webSocketOf(user);
    if (!ws) throw new ControlError(409, `${user.nickname} is not on a websocket`);
    return ws;
  }

  _emit(body) {
    const event = field(body, 'event', 'string');
    let args = [];
    if (body.args !== undefined) {
      if (!Array.isArray(body.args)) throw bad('"args" must be an array');
      args = body.args;
    } else if (body.payload !== undefined) {
      args = [body.payload];
    }
    const users = this._clients(body);
    for (const user of users) this._chat.sendEvent(user, event, args);
    return { delivered: users.length };
  }

  _errorEvent(body) {
    if (body.code === undefined) throw bad('"code" is required');
    const users = this._clients(body);
    for (const user of users) this._chat.sendEvent(user, 'error', [body.code]);
    return { delivered: users.length };
  }

  _raw(body) {
    const data = field(body, 'data', 'string');
    const repeat = field(body, 'repeat', 'integer', 1);
    const ws = this._webSocket(this._client(body));
    const frame = data.repeat(repeat);
    ws.send(frame);
    return { bytes: Buffer.byteLength(frame) };
  }

  _drop(body) {
    this._webSocket(this._client(body)).terminate();
    return {};
  }

  _disconnect(body) {
    const user = this._client(body);
    user.socket.disconnect(field(body, 'close', 'boolean', true));
    return {};
  }

  _mutePings(body, muted) {
    const user = this._client(body);
    if (!this._chat.setPingsMuted(user, muted)) {
      throw new ControlError(409, `${user.nickname} is not an Engine.IO 3 connection`);
    }
    return {};
  }

  _refuseNext(body) {
    const count = field(body, 'count', 'integer', 1);
    const code = body.code === undefined ? 'Authentication-error' : body.code;
    for (let i = 0; i < count; i++) this._chat.refusals.push(code);
    return { pending: this._chat.refusals.length };
  }

  _hangNext(body) {
    this._site.hangUpgrades += field(body, 'count', 'integer', 1);
    return { pending: this._site.hangUpgrades };
  }

  _loginReply(body) {
    const status = field(body, 'status', 'integer', 200);
    if (status < 100 || status > 599) throw bad('"status" must be an HTTP status');
    let contentType = 'application/json; charset=UTF-8';
    if (body.contentType === null) contentType = null;
    else if (body.contentType !== undefined) contentType = field(body, 'contentType', 'string');
    let bytes;
    if (body.bodyBase64 !== undefined) {
      bytes = Buffer.from(field(body, 'bodyBase64', 'string'), 'base64');
    } else {
      const encoding = field(body, 'encoding', 'string', 'utf8');
      if (encoding !== 'utf8' && encoding !== 'latin1') throw bad('"encoding" must be utf8 or latin1');
      bytes = Buffer.from(field(body, 'body', 'string', ''), encoding);
    }
    this._site.cannedLoginReplies.push({ status, contentType, body: bytes });
    return { pending: this._site.cannedLoginReplies.length };
  }

  _matchingReceived(body) {
    const nickname = field(body, 'nickname', 'string', null);
    const event = field(body, 'event', 'string', null);
    return this._chat.received.filter((e) =>
      (nickname === null || e.nickname === nickname) && (event === null || e.event === event));
  }

  async _waitReceived(body) {
    const count = field(body, 'count', 'integer', 1);
    const timeoutMs = field(body, 'timeoutMs', 'integer', DEFAULT_WAIT_MS);
    const check = () => {
      const events = this._matchingReceived(body);
      return events.length >= count ? events : null;
    };
    return { events: await waitUntil(this._chat, ['received'], check, timeoutMs) };
  }

  async _waitPresence(body, present) {
    const nickname = field(body, 'nickname', 'string');
    const timeoutMs = field(body, 'timeoutMs', 'integer', DEFAULT_WAIT_MS);
    const check = () => {
      const user = this._chat.findByNickname(nickname);
      return (user !== null && user.kind === 'socket') === present;
    };
    await waitUntil(this._chat, ['joined', 'left'], check, timeoutMs);
    return {};
  }

  async _waitYouTubeReport(body) {
    const count = field(body, 'count', 'integer', 1);
    const timeoutMs = field(body, 'timeoutMs', 'integer', DEFAULT_WAIT_MS);
    const check = () => (this._youtube.reports.length >= count ? [...this._youtube.reports] : null);
    return { reports: await waitUntil(this._youtube, ['report'], check, timeoutMs) };
  }

  _state() {
    return {
      ...this._chat.state(),
      pendingRefusals: this._chat.refusals.length,
      pendingHangs: this._site.hangUpgrades,
      pendingLoginReplies: this._site.cannedLoginReplies.length,
    };
  }

  // Writes finished frames straight to the websocket, in batches so the server stays responsive,
  // and answers once the last one has been handed to the network. With intervalMs, one frame
  // every intervalMs instead: a steady stream.
  _flood(body) {
    const user = this._client(body);
    const ws = this._webSocket(user);
    const count = field(body, 'count', 'integer');
    const chanid = field(body, 'chanid', 'string', 'main');
    // `msg` is one template or a list of them that take turns, as plain text and markup do.
    const templates = Array.isArray(body.msg) ? body.msg : [field(body, 'msg', 'string', 'flood message {i}')];
    if (templates.length === 0 || templates.some((t) => typeof t !== 'string')) throw bad('"msg" must be a string or a list of strings');
    const intervalMs = field(body, 'intervalMs', 'integer', 0);
    // `from` is one sender or a list of them, who then take turns: a room has many speakers.
    const senders = (Array.isArray(body.from) ? body.from : [body.from]).map((one) => {
      const from = isObject(one) ? one : {};
      return {
        uid: typeof from.uid === 'string' ? from.uid : 'flood',
        nickname: typeof from.nickname === 'string' ? from.nickname : 'flooder',
        avatar: typeof from.avatar === 'string' ? from.avatar : this._chat.avatarUrl('guest'),
        font_color: typeof from.font_color === 'string' ? from.font_color : '',
      };
    });
    if (senders.length === 0) throw bad('"from" must not be an empty list');
    const time = clockTime();
    // {now}: the monotonic clock in nanoseconds as the frame is made, for timing its way.
    const frame = (i) => '42' + JSON.stringify(['clientsMsgs', {
      chanid,
      msg: templates[i % templates.length].replaceAll('{i}', String(i)).replaceAll('{now}', () => String(process.hrtime.bigint())),
      time,
      user: senders[i % senders.length],
    }]);
    const started = process.hrtime.bigint();
    return new Promise((resolve, reject) => {
      if (count === 0) {
        resolve({ sent: 0, ms: 0 });
        return;
      }
      let next = 0;
      if (intervalMs > 0) {
        const tick = () => {
          if (ws.readyState !== ws.OPEN) {
            reject(new ControlError(409, `connection closed after ${next} messages`));
            return;
          }
          ws.send(frame(next++));
          if (next === count) resolve({ sent: count, ms: Number(process.hrtime.bigint() - started) / 1e6 });
          else setTimeout(tick, intervalMs);
        };
        tick();
        return;
      }
      const batch = () => {
        if (ws.readyState !== ws.OPEN) {
          reject(new ControlError(409, `connection closed after ${next} messages`));
          return;
        }
        const stop = Math.min(count, next + FLOOD_BATCH);
        for (; next < stop - 1; next++) ws.send(frame(next));
        if (stop === count) {
          ws.send(frame(next), (err) => {
            if (err) reject(new ControlError(409, `connection failed: ${err.message}`));
            else resolve({ sent: count, ms: Number(process.hrtime.bigint() - started) / 1e6 });
          });
          return;
        }
        ws.send(frame(next++));
        setImmediate(batch);
      };
      batch();
    });
  }

  // A token without the form post. A member's nickname gets the member's record; every field
  // given in the body overrides it. "ttl" is in seconds; 0 gives a token that is already expired.
  // "token" chooses the token's value (a server started anew knows no earlier token).
  _issueToken(body) {
    const nickname = field(body, 'nickname', 'string');
    const member = findMember(nickname);
    const identity = member ? memberIdentity(member) : guestIdentity(nickname);
    for (const key of ['isreg', 'is_vip', 'isAdmin', 'isstaff', 'isamod', 'isaspy']) {
      identity[key] = field(body, key, 'boolean', identity[key]);
    }
    for (const key of ['uid', 'quote', 'avatar']) identity[key] = field(body, key, 'string', identity[key]);
    const ttl = body.ttl === undefined ? undefined : field(body, 'ttl', 'number') * 1000;
    const token = body.token === undefined ? undefined : field(body, 'token', 'string');
    if (token === '') throw bad('"token" must not be empty');
    return { token: this._tokens.issue(identity, ttl, token), uid: identity.uid };
  }
}

function readJson(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_CONTROL_BYTES) {
        reject(new ControlError(413, 'body too large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      try {
        const body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        if (!isObject(body)) throw new Error('not an object');
        resolve(body);
      } catch {
        reject(bad('the body must be a JSON object'));
      }
    });
    req.on('error', reject);
  });
}

module.exports = { Control, CONTROL_PATH };
