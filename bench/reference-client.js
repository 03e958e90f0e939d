// The reference receiver: Node's socket.io-client 2 taking the same flood as chatdesk does.
// usage: node reference-client.js URL TOKEN COUNT
// Prints one JSON line: {"messages": N, "ms": time from first to last message, "maxRssKiB": peak}.
'use strict';

const path = require('path');
const io = require(path.join(__dirname, '..', 'tools', 'devserver', 'node_modules', 'socket.io-client'));

const [url, token, countText] = process.argv.slice(2);
const count = Number(countText);
const socket = io(url, {
  path: '/chatapp',
  transports: ['websocket'],
  reconnection: false,
  extraHeaders: { channel: 'ZEB', Authorization: token, winappv: '000' },
});

let received = 0;
let first = 0n;
socket.on('clientsMsgs', (message) => {
  if (typeof message !== 'object' || message === null || typeof message.msg !== 'string') return;
  if (received === 0) first = process.hrtime.bigint();
  received += 1;
  if (received === count) {
    const ms = Number(process.hrtime.bigint() - first) / 1e6;
    process.stdout.write(JSON.stringify({ messages: received, ms, maxRssKiB: process.resourceUsage().maxRSS }) + '\n');
    socket.close();
    process.exit(0);
  }
});
socket.on('private', () => process.stdout.write('ready\n'));
socket.on('error', (code) => {
  process.stderr.write(`refused: ${code}\n`);
  process.exit(1);
});
