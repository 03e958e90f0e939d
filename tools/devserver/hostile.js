'use strict';

// Hostile media for the client's tests, under /hostile/: files that claim to be pictures or
// clips and are made to cost a careless reader time or memory, and bodies that never end or
// never begin. Made here on each request, a few kilobytes each, so nothing large is kept.

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const CLIP_FILE = path.join(__dirname, 'media', 'clip.mp4');

const HOSTILE_PREFIX = '/hostile/';

// PNG chunks carry a CRC-32 of their type and data.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A 60000 x 60000 RGB PNG whose pixel data holds its first rows only: the header is all a
// decoder needs to reserve 10 GB.
function hugePng() {
  const side = 60000;
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(side, 0);
  ihdr.writeUInt32BE(side, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // RGB
  const rows = zlib.deflateSync(Buffer.alloc(8 * (1 + side * 3)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', ihdr), pngChunk('IDAT', rows), pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

// A GIF whose logical screen is 65535 x 65535, holding one 1 x 1 image.
function gifScreen() {
  return Buffer.from([
    ...Buffer.from('GIF89a', 'latin1'), 0xff, 0xff, 0xff, 0xff, 0x80, 0, 0, // screen, 2 colours
    0, 0, 0, 0xff, 0xff, 0xff,
    0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, // image at 0,0, 1 x 1
    0x02, 0x02, 0x44, 0x01, 0, 0x3b,
  ]);
}

// Entities that expand to 10^9 copies of a word.
function svgBomb() {
  let doctype = '<!ENTITY lol0 "lol">\n';
  for (let i = 1; i <= 9; i++) {
    doctype += `<!ENTITY lol${i} "${`&lol${i - 1};`.repeat(10)}">\n`;
  }
  return Buffer.from(`<?xml version="1.0"?>\n<!DOCTYPE svg [\n${doctype}]>\n` +
    '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><text>&lol9;</text></svg>\n');
}

const FILES = {
  'huge.png': { type: 'image/png', make: hugePng },
  'screen.gif': { type: 'image/gif', make: gifScreen },
  'bomb.svg': { type: 'image/svg+xml', make: svgBomb },
};

function serveHostile(req, res, pathname) {
  const name = pathname.slice(HOSTILE_PREFIX.length);
  const file = FILES[name];
  if (file) {
    const body = file.make();
    res.writeHead(200, { 'Content-Type': file.type, 'Content-Length': body.length });
    res.end(req.method === 'HEAD' ? undefined : body);
  } else if (name === 'endless') {
    // A body that claims to be a clip and never ends, a little at a time.
    res.writeHead(200, { 'Content-Type': 'video/mp4' });
    const chunk = Buffer.alloc(16 * 1024, 0x61);
    const timer = setInterval(() => res.write(chunk), 20);
    res.on('close', () => clearInterval(timer));
  } else if (name === 'stalled.mp4') {
    // A real clip's beginning, its full length promised, then nothing more: the player gets
    // far enough to be busy with it, and then waits.
    const clip = fs.readFileSync(CLIP_FILE);
    res.writeHead(200, { 'Content-Type': 'video/mp4', 'Content-Length': clip.length });
    req.socket.setTimeout(0);
    if (req.method !== 'HEAD') res.write(clip.subarray(0, 8 * 1024));
  } else if (name === 'silent') {
    // The connection is taken and nothing is ever said on it.
    req.socket.setTimeout(0);
  } else {
    res.writeHead(404, { 'Content-Type': 'text/plain; charset=UTF-8' });
    res.end('not found\n');
  }
}

module.exports = { HOSTILE_PREFIX, serveHostile };
