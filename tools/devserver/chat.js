'use strict';

const { EventEmitter } = require('events');
const { sameNickname } = require('./members');

const CHANNEL = 'ZEB';
const LOBBY = { chanid: 'main', name: 'Lobby' };
const FONT_COLORS = new Set(['', 'black', 'pink', 'blue', 'green', 'red']);
const RECEIVED_LOG_LIMIT = 100000;
const KICKED_RESIDENT_RETURNS_MS = 30000;

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const hasStrings = (p, ...keys) => isObject(p) && keys.every((k) => typeof p[k] === 'string');

function clockTime(date = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getHours())}:${two(date.getMinutes())}`;
}

// The chat half of the site: who is present, which rooms exist, and the relaying of events.
//
// A user is either a connected socket (kind 'socket') or a resident of demo mode (kind
// 'resident'), which takes part in rooms and lists but has no connection.
//
// Events: 'joined' (user), 'left' (user), 'received' (log entry, test mode only).
class Chat extends EventEmitter {
  // `engine` is one of engines.js: the Socket.IO server whose namespace "/" carries the chat.
  constructor(engine, { tokens, testMode = false }) {
    super();
    this.engine = engine;
    this.io = engine.namespace;
    this.tokens = tokens;
    this.testMode = testMode;
    this.baseUrl = '';
    this.users = new Map(); // uid -> user, in order of arrival
    this.rooms = new Map(); // chanid -> { chanid, names: Map(uid -> display name), members: Set(uid) }
    this.banned = new Set(); // lower-case nicknames
    this.refusals = []; // codes for the next connection attempts, test mode
    this.received = []; // [{nickname, event, payload}], test mode
    this._roomSeq = 0;
    this._timers = new Set();
    this.lobby = LOBBY; // the room a new connection is greeted into, test mode may move it
    this._ensureLobby();

    this.io.use((socket, next) => this._admit(socket, next));
    this.io.on('connection', (socket) => this._onConnection(socket));
  }

  close() {
    for (const t of this._timers) clearTimeout(t);
    this._timers.clear();
  }

  // --- queries ---------------------------------------------------------------------------

  isPresent(nickname) {
    return this.findByNickname(nickname) !== null;
  }

  isBanned(nickname) {
    return this.banned.has(nickname.toLowerCase());
  }

  findByNickname(nickname) {
    for (const user of this.users.values()) if (sameNickname(user.nickname, nickname)) return user;
    return null;
  }

  socketUsers() {
    return [...this.users.values()].filter((u) => u.kind === 'socket');
  }

  avatarUrl(key, full = false) {
    return `${this.baseUrl}/media/avatars/${key}${full ? '-full' : ''}.png`;
  }

  userRecord(user) {
    return {
      nickname: user.nickname, uid: user.uid, avatar: this.avatarUrl(user.avatar),
      quote: user.quote, is_vip: user.is_vip,
    };
  }

  // --- residents ---------------------------------------------------------------------------

  addResident(resident) {
    if (this.users.has(resident.uid) || this.isBanned(resident.nickname)) return;
    const user = { kind: 'resident', fontColor: '', ...resident, rooms: new Set() };
    this.users.set(user.uid, user);
    this._join(user, LOBBY.chanid, LOBBY.name);
    this.io.emit('user_joined', { ...this.userRecord(user), flag: 'join' });
  }

  residentSay(uid, chanid, msg) {
    const user = this.users.get(uid);
    if (user && user.kind === 'resident' && user.rooms.has(chanid)) this._relay(user, chanid, msg);
  }

  residentTyping(uid, chanid, typing) {
    const user = this.users.get(uid);
    if (!user || user.kind !== 'resident' || !user.rooms.has(chanid)) return;
    if (typing) this.io.to(chanid).emit('istyping', { chanid, username: user.nickname });
    else this.io.to(chanid).emit('isnottyping', { chanid });
  }

  // --- connection --------------------------------------------------------------------------

  _admit(socket, next) {
    const refuse = (code) => {
      const err = new Error(typeof code === 'string' ? code : 'refused');
      if (typeof code !== 'string') err.data = code;
      next(err);
    };
    if (this.refusals.length > 0) return refuse(this.refusals.shift());

    const headers = socket.handshake.headers;
    if (headers.channel !== CHANNEL) return refuse('Authentication-error-no-channel');
    const found = headers.authorization ? this.tokens.lookup(headers.authorization) : null;
    if (!found || this.isBanned(found.identity.nickname)) return refuse('Authentication-error');
    if (found.expired) return refuse('Sessionexpired-error');
    if (this.isPresent(found.identity.nickname)) return refuse('nickname in use');
    socket.identity = found.identity;
    next();
  }

  _onConnection(socket) {
    const user = {
      kind: 'socket', socket, ...socket.identity,
      ip: socket.handshake.address, fontColor: '', locked: false, pingsMuted: false, rooms: new Set(),
    };
    this.users.set(user.uid, user);
    this._join(user, this.lobby.chanid, this.lobby.name);

    if (this.testMode) this._recordIncoming(user);
    this._bindEvents(user);
    socket.on('disconnect', () => this._onDisconnect(user));

    socket.emit('private', {
      public: {
        nickname: user.nickname, connected: true, uid: user.uid, isreg: user.isreg,
        avatar: this.avatarUrl(user.avatar), chanid: this.lobby.chanid, channel: this.lobby.name,
      },
      private: { isAdmin: user.isAdmin, isamod: user.isamod, isaspy: user.isaspy, isstaff: user.isstaff },
    });
    socket.emit('connected_users', [...this.users.values()].map((u) => this.userRecord(u)));
    socket.broadcast.emit('user_joined', { ...this.userRecord(user), flag: 'join' });
    this.emit('joined', user);
  }

  _onDisconnect(user) {
    if (this.users.get(user.uid) !== user) return;
    this._removeUser(user);
    this.emit('left', user);
  }

  _removeUser(user) {
    this.users.delete(user.uid);
    for (const chanid of user.rooms) this._leave(user, chanid);
    this.io.emit('user_left', {
      uid: user.uid, nickname: user.nickname, flag: 'left', avatar: this.avatarUrl(user.avatar),
    });
  }

  _recordIncoming(user) {
    user.socket.use((packet, next) => {
      const [event, ...args] = packet;
      const entry = { nickname: user.nickname, event, payload: args.length > 0 ? args[0] : null };
      if (args.length > 1) entry.args = args;
      this.received.push(entry);
      if (this.received.length > RECEIVED_LOG_LIMIT) this.received.shift();
      this.emit('received', entry);
      next();
    });
  }

  // --- rooms -------------------------------------------------------------------------------

  _ensureLobby() {
    const { chanid } = this.lobby;
    if (!this.rooms.has(chanid)) this.rooms.set(chanid, { chanid, names: new Map(), members: new Set() });
  }

  // Test mode: later connections are greeted into this room (made when missing) instead.
  setLobby(chanid, name) {
    this.lobby = { chanid, name };
    this._ensureLobby();
  }

  _join(user, chanid, displayName) {
    const room = this.rooms.get(chanid);
    room.members.add(user.uid);
    room.names.set(user.uid, displayName);
    user.rooms.add(chanid);
    if (user.kind === 'socket') user.socket.join(chanid);
  }

  _leave(user, chanid) {
    const room = this.rooms.get(chanid);
    if (!room) return;
    room.members.delete(user.uid);
    room.names.delete(user.uid);
    if (chanid === LOBBY.chanid || chanid === this.lobby.chanid) return;
    const socketsLeft = [...room.members].some((uid) => this.users.get(uid)?.kind === 'socket');
    if (!socketsLeft) {
      for (const uid of room.members) this.users.get(uid)?.rooms.delete(chanid);
      this.rooms.delete(chanid);
    }
  }

  _openPrivateRoom(a, b) {
    const chanid = `pv-${++this._roomSeq}`;
    this.rooms.set(chanid, { chanid, names: new Map(), members: new Set() });
    this._join(a, chanid, b.nickname);
    this._join(b, chanid, a.nickname);
    for (const [user, other] of [[a, b], [b, a]]) {
      if (user.kind === 'socket') user.socket.emit('onPrivateRoom', { channel: other.nickname, chanid });
    }
    return chanid;
  }

  _relay(sender, chanid, msg) {
    this.io.to(chanid).emit('clientsMsgs', {
      chanid, msg, time: clockTime(),
      user: {
        uid: sender.uid, nickname: sender.nickname,
        avatar: this.avatarUrl(sender.avatar), font_color: sender.fontColor,
      },
    });
  }

  // --- events from clients -----------------------------------------------------------------

  _bindEvents(user) {
    const socket = user.socket;
    // A handler never takes the server down: a payload it did not foresee is only logged.
    const on = (event, handler) => socket.on(event, (payload) => {
      try {
        handler(payload);
      } catch (err) {
        process.stderr.write(`devserver: "${event}" from ${user.nickname} failed: ${err.stack}\n`);
      }
    });

    on('message', (p) => {
      if (!hasStrings(p, 'msg', 'chanid') || p.msg.trim() === '' || !user.rooms.has(p.chanid)) return;
      this._relay(user, p.chanid, p.msg);
    });

    on('typing', (p) => {
      if (!hasStrings(p, 'chanid', 'username') || !user.rooms.has(p.chanid)) return;
      socket.to(p.chanid).emit('istyping', { chanid: p.chanid, username: user.nickname });
    });

    on('stoptyping', (p) => {
      if (!hasStrings(p, 'chanid') || !user.rooms.has(p.chanid)) return;
      socket.to(p.chanid).emit('isnottyping', { chanid: p.chanid });
    });

    on('userprofile', (p) => {
      if (!hasStrings(p, 'uid', 'chanid')) return;
      const target = this.users.get(p.uid);
      if (!target) return;
      const data = {
        uid: target.uid, nickname: target.nickname, fullavatar: this.avatarUrl(target.avatar, true),
        isreg: target.isreg, is_vip: target.is_vip, quote: target.quote,
      };
      if (user.isAdmin) data.ip = target.ip;
      socket.emit('incomingprivatedata', { public: data });
    });

    on('pvroomrequest', (p) => {
      if (!hasStrings(p, 'uid', 'chanid')) return;
      const target = this.users.get(p.uid);
      if (!target || target === user || target.locked) return;
      const chanid = this._openPrivateRoom(user, target);
      if (target.kind === 'resident') this.emit('private-room', target, user, chanid);
    });

    // The client sends the padlock as it showed before the user pressed it: {"locked": true}
    // means it was locked and is now open.
    on('lockprivateroom', (p) => {
      if (isObject(p) && typeof p.locked === 'boolean') user.locked = !p.locked;
    });

    on('font_color', (p) => {
      if (isObject(p) && typeof p.color === 'string' && FONT_COLORS.has(p.color)) user.fontColor = p.color;
    });

    on('kick', (p) => this._moderate(user, p, false));
    on('ban', (p) => this._moderate(user, p, true));
  }

  // Staff and administrators may kick or ban anyone but an administrator or themselves.
  _moderate(actor, p, ban) {
    if (!(actor.isstaff || actor.isAdmin) || !hasStrings(p, 'uid', 'chanid')) return;
    const target = this.users.get(p.uid);
    if (!target || target === actor || target.isAdmin) return;
    if (ban) {
      this.banned.add(target.nickname.toLowerCase());
      this.tokens.revokeNickname(target.nickname);
    }
    if (target.kind === 'socket') {
      target.socket.disconnect(true);
      return;
    }
    this._removeUser(target);
    this.emit('left', target);
    if (!ban) {
      const { socket, rooms, ...resident } = target;
      const timer = setTimeout(() => {
        this._timers.delete(timer);
        this.addResident(resident);
      }, KICKED_RESIDENT_RETURNS_MS);
      this._timers.add(timer);
    }
  }

  // --- test hooks ------------------------------------------------------------------------

  // Sends one event packet as the encoder would, reserved names like "error" included.
  sendEvent(user, event, args) {
    this.engine.sendEvent(user.socket, event, args);
  }

  // Stops or restarts answering the client's pings; false where the engine cannot.
  setPingsMuted(user, muted) {
    if (!this.engine.setPingsMuted(user.socket, muted)) return false;
    user.pingsMuted = muted;
    return true;
  }

  webSocketOf(user) {
    return this.engine.webSocketOf(user.socket);
  }

  state() {
    const users = [...this.users.values()].map((u) => ({
      nickname: u.nickname, uid: u.uid, kind: u.kind, rooms: [...u.rooms], fontColor: u.fontColor,
      locked: Boolean(u.locked), pingsMuted: Boolean(u.pingsMuted),
      isreg: u.isreg, isAdmin: Boolean(u.isAdmin), isstaff: Boolean(u.isstaff),
    }));
    const rooms = [...this.rooms.values()].map((r) => ({
      chanid: r.chanid,
      members: [...r.members].map((uid) => ({ uid, nickname: this.users.get(uid)?.nickname, name: r.names.get(uid) })),
    }));
    return { users, rooms, banned: [...this.banned] };
  }
}

module.exports = { Chat, LOBBY, CHANNEL, FONT_COLORS, clockTime, isObject };
