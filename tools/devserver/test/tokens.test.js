'use strict';

// Tokens given on the command line: valid from the server's first connection on, as a client
// that kept its token across a restart of the server expects.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, connect, next } = require('./helpers');

test('a token from the command line lets its nickname in at once', async () => {
  const server = await startServer(['--port', '0', '--token', 'ann=kept-token-1']);
  const socket = connect(server.base, 'kept-token-1');
  try {
    const greeting = await next(socket, 'private');
    assert.equal(greeting.public.nickname, 'ann');
  } finally {
    socket.close();
    await server.stop();
  }
});

test('--token is refused without --test', async () => {
  await assert.rejects(startServer(['--port', '0', '--token', 'ann=t'], { testMode: false }),
    /server exited with 2/);
});
