'use strict';

// The hostile media under /hostile/: each file says what it claims, the bodies that never end
// or never begin behave so.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { startServer } = require('./helpers');

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

async function body(name) {
  const res = await fetch(`${server.base}/hostile/${name}`);
  return { res, bytes: Buffer.from(await res.arrayBuffer()) };
}

test('the huge PNG declares 60000 x 60000 pixels in a few kilobytes', async () => {
  const { res, bytes } = await body('huge.png');
  assert.equal(res.headers.get('content-type'), 'image/png');
  assert.deepEqual([...bytes.subarray(0, 4)], [0x89, 0x50, 0x4e, 0x47]);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR');
  assert.equal(bytes.readUInt32BE(16), 60000);
  assert.equal(bytes.readUInt32BE(20), 60000);
  assert.ok(bytes.length < 64 * 1024);
  assert.equal(bytes.toString('latin1', bytes.length - 8, bytes.length - 4), 'IEND');
});

test('the GIF has a 65535 x 65535 screen', async () => {
  const { res, bytes } = await body('screen.gif');
  assert.equal(res.headers.get('content-type'), 'image/gif');
  assert.equal(bytes.toString('latin1', 0, 6), 'GIF89a');
  assert.equal(bytes.readUInt16LE(6), 65535);
  assert.equal(bytes.readUInt16LE(8), 65535);
  assert.equal(bytes[bytes.length - 1], 0x3b);
});

test('the SVG nests ten levels of entities', async () => {
  const { res, bytes } = await body('bomb.svg');
  assert.equal(res.headers.get('content-type'), 'image/svg+xml');
  const text = bytes.toString('utf8');
  assert.match(text, /<!ENTITY lol9 "(&lol8;){10}">/);
  assert.match(text, /<text>&lol9;<\/text>/);
});

test('the endless body keeps coming', async () => {
  const controller = new AbortController();
  const res = await fetch(`${server.base}/hostile/endless`, { signal: controller.signal });
  assert.equal(res.headers.get('content-type'), 'video/mp4');
  let received = 0;
  for await (const chunk of res.body) {
    received += chunk.length;
    if (received > 256 * 1024) break;
  }
  controller.abort();
  assert.ok(received > 256 * 1024);
});

test('the silent address never answers', async () => {
  const answered = await new Promise((resolve) => {
    const req = http.get(`${server.base}/hostile/silent`, () => resolve(true));
    req.on('error', () => resolve(false));
    setTimeout(() => {
      req.destroy();
      resolve(false);
    }, 500);
  });
  assert.equal(answered, false);
});

test('the stalled clip sends its first 8 KiB of the promised whole, then nothing', async () => {
  const clip = fs.readFileSync(path.join(__dirname, '..', 'media', 'clip.mp4'));
  const { headers, received } = await new Promise((resolve, reject) => {
    const chunks = [];
    const req = http.get(`${server.base}/hostile/stalled.mp4`, (res) => {
      res.on('data', (chunk) => chunks.push(chunk));
      // Whatever was to come has come by then on the loopback.
      setTimeout(() => {
        req.destroy();
        resolve({ headers: res.headers, received: Buffer.concat(chunks) });
      }, 500);
    });
    req.on('error', reject);
  });
  assert.equal(headers['content-type'], 'video/mp4');
  assert.equal(Number(headers['content-length']), clip.length);
  assert.equal(received.length, 8 * 1024);
  assert.ok(received.equals(clip.subarray(0, 8 * 1024)));
});

test('other names are not found', async () => {
  const { res } = await body('nothing.png');
  assert.equal(res.status, 404);
});
