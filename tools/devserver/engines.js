'use strict';

// The two Socket.IO servers the chat can run on, behind the few calls the rest of the site needs:
// v2 is socket.io 2.5.1 (Engine.IO 3), the default; v4 is socket.io 4.8 with allowEIO3, serving
// the same Engine.IO 3 clients. Both speak the same packets to such a client:
// `40` on connection, `42[...]` events, `44"code"` refusals; the client pings (`2`) and the server
// answers (`3`).

const ENGINES = ['v2', 'v4'];
const EVENT_PACKET = 2; // the same packet type in both parsers

function createEngine(name, httpServer, { path, pingInterval, pingTimeout }) {
  const options = { path, serveClient: false, pingInterval, pingTimeout, cookie: false };
  if (name === 'v2') return new V2Engine(require('socket.io')(httpServer, options));
  if (name === 'v4') {
    const { Server } = require('socket.io-v4');
    return new V4Engine(new Server(httpServer, { ...options, allowEIO3: true }));
  }
  throw new Error(`unknown engine ${name}`);
}

class Engine {
  constructor(io) {
    this.io = io;
    this.namespace = io.of('/');
  }

  close() {
    this.io.close();
  }

  // Sends one event packet as the encoder would, also for names that Socket.IO keeps for itself
  // on the server side ("error", "disconnect", ...), which emit() refuses or treats as local.
  sendEvent(socket, event, args) {
    socket.packet({ type: EVENT_PACKET, data: [event, ...args] });
  }

  // The ws WebSocket under the connection, or null while it is not on a websocket.
  webSocketOf(socket) {
    const transport = socket.conn.transport;
    return transport && transport.name === 'websocket' ? transport.socket : null;
  }

  // Drops the pong packets the connection would send, and holds the server's own liveness timer,
  // so that the client is the one to notice the silence. Returns false where muting does not apply.
  setPingsMuted(socket, muted) {
    const conn = socket.conn;
    const proto = Object.getPrototypeOf(conn);
    if (muted) {
      conn.sendPacket = function sendPacketButPong(type, ...rest) {
        if (type !== 'pong') proto.sendPacket.call(this, type, ...rest);
      };
      this._holdTimeout(conn);
    } else {
      delete conn.sendPacket;
      this._releaseTimeout(conn);
    }
    return true;
  }
}

// engine.io 3 restarts its timeout (pingInterval + pingTimeout) with setPingTimeout() on every
// packet from the client.
class V2Engine extends Engine {
  _holdTimeout(conn) {
    conn.setPingTimeout = function holdPingTimeout() {
      clearTimeout(this.pingTimeoutTimer);
    };
    conn.setPingTimeout();
  }

  _releaseTimeout(conn) {
    delete conn.setPingTimeout;
    conn.setPingTimeout();
  }
}

// engine.io 6 arms resetPingTimeout() (pingInterval + pingTimeout for Engine.IO 3) when the
// connection opens and refreshes that timer on each ping from the client.
class V4Engine extends Engine {
  setPingsMuted(socket, muted) {
    // With Engine.IO 4 the server pings instead; the control API does not cover those clients.
    if (socket.conn.protocol !== 3) return false;
    return super.setPingsMuted(socket, muted);
  }

  _holdTimeout(conn) {
    conn.resetPingTimeout = function holdPingTimeout() {
      clearTimeout(this.pingTimeoutTimer);
      this.pingTimeoutTimer = null; // the ping handler refreshes it only when set
    };
    conn.resetPingTimeout();
  }

  _releaseTimeout(conn) {
    delete conn.resetPingTimeout;
    conn.resetPingTimeout();
  }
}

module.exports = { ENGINES, createEngine };
