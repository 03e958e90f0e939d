// The reference receiver: Node's socket.io-client 2 taking the same flood as chatdesk does.
// usage: node reference-client.js URL TOKEN COUNT
// Prints one JSON line: {"messages": N, "ms" and "cpuSeconds": wall-clock and CPU time from the
// first message to the last, "maxRssKiB": peak memory, "latenciesMs": for each message whose text
// ends in the server's clock reading (the flood's {now}), the time since then}.
'use strict';

const fs = require('fs');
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

// The high-water mark of this process's memory, as the kernel keeps it. (resourceUsage().maxRSS
// would count the parent's memory at the fork.)
function peakRssKiB() {
  const line = fs.readFileSync('/proc/self/status', 'utf8').split('\n').find((l) => l.startsWith('VmHWM:'));
  return line ? Number(line.split(/\s+/)[1]) : 0;
}

// What a chat client keeps: the newest 5,000 messages of each room.
const keptPerRoom = 5000;
const rooms = new Map();
function keep(message) {
  let room = rooms.get(message.chanid);
  if (!room) {
    room = [];
    rooms.set(message.chanid, room);
  }
  room.push(message);
  if (room.length > keptPerRoom) room.shift();
}

const latenciesMs = [];
let received = 0;
let first = 0n;
let cpuAtFirst = null;
socket.on('clientsMsgs', (message) => {
  if (typeof message !== 'object' || message === null || typeof message.msg !== 'string') return;
  const now = process.hrtime.bigint();
  const stamp = / at (\d+)$/.exec(message.msg);
  if (stamp) latenciesMs.push(Number(now - BigInt(stamp[1])) / 1e6);
  keep(message);
  if (received === 0) {
    first = process.hrtime.bigint();
    cpuAtFirst = process.cpuUsage();
  }
  received += 1;
  if (received === count) {
    const ms = Number(process.hrtime.bigint() - first) / 1e6;
    const cpu = process.cpuUsage(cpuAtFirst);
    const cpuSeconds = (cpu.user + cpu.system) / 1e6;
    process.stdout.write(JSON.stringify({ messages: received, ms, cpuSeconds, maxRssKiB: peakRssKiB(), latenciesMs }) + '\n');
    socket.close();
    process.exit(0);
  }
});
socket.on('private', () => process.stdout.write('ready\n'));
socket.on('error', (code) => {
  process.stderr.write(`refused: ${code}\n`);
  process.exit(1);
});
