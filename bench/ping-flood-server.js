// A websocket server that floods each client with pings and never reads what it sends back.
// usage: node ping-flood-server.js
// Prints the port it listens on (127.0.0.1) on a line of its own. A client that asks for
// ws://127.0.0.1:PORT/?pings=N is sent N pings, their payloads counting up from 0 (in 125 digits), then one text
// frame "end". Nothing the client sends is read: its pongs stay in the network's buffers.
'use strict';

const crypto = require('crypto');
const net = require('net');

// The most a ping may carry: the largest flood for the count.
const maxPingPayload = 125;
// Pings written in one go, so that the flood comes as fast as the network takes it.
const pingsPerWrite = 8192;

function pings(from, to) {
  const frames = [];
  for (let i = from; i < to; i++) {
    const payload = Buffer.from(String(i).padStart(maxPingPayload, '0'));
    frames.push(Buffer.from([0x89, payload.length]), payload);
  }
  return Buffer.concat(frames);
}

async function flood(socket, count) {
  for (let from = 0; from < count; from += pingsPerWrite) {
    if (!socket.write(pings(from, Math.min(count, from + pingsPerWrite))))
      await new Promise((resolve) => socket.once('drain', resolve));
  }
  socket.write(Buffer.from([0x81, 3, ...Buffer.from('end')]));
}

const server = net.createServer((socket) => {
  socket.on('error', () => socket.destroy());
  let request = Buffer.alloc(0);
  const onData = (chunk) => {
    request = Buffer.concat([request, chunk]);
    const end = request.indexOf('\r\n\r\n');
    if (end < 0) return;
    socket.off('data', onData);
    socket.pause();
    const head = request.subarray(0, end).toString('latin1');
    const key = /^sec-websocket-key:\s*(\S+)/im.exec(head)[1];
    const count = Number(/[?&]pings=(\d+)/.exec(head.split('\r\n')[0])[1]);
    const accept = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    flood(socket, count);
  };
  socket.on('data', onData);
});
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
