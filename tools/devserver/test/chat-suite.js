'use strict';

// Smoke tests of the dev server through its real command line: the login endpoint, the handshake
// refusals, the chat relay and the control API, with socket.io-client 2 (Engine.IO 3) as the other
// side. chat-ENGINE.test.js runs the suite on each chat engine, one test file each.

const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const {
  JSON_TYPE, startServer, control, postLogin, connect, next, join, roundTrip,
} = require('./helpers');

function chatSuite(engine) {
  describe(`devserver, ${engine} engine`, () => {
    let server;
    const sockets = [];
    const track = (s) => {
      sockets.push(s.socket || s);
      return s;
    };

    before(async () => {
      server = await startServer(['--engine', engine, '--port', '0', '--ping-interval', '1000', '--ping-timeout', '1000']);
    });
    after(async () => {
      for (const s of sockets) s.close();
      if (server) await server.stop();
    });

    describe('login endpoint', () => {
      const cases = [
        ['member with password', 'member', 'memberpass', true],
        ['member with UTF-8 nickname and password', 'Zoëlle', 'zoëpass', true],
        ['guest, leftover password ignored', 'Visitor', 'whatever', true],
        ['member, wrong password', 'staff', 'adminpass', 'Wrong nickname or password'],
        ['guest taking a member nickname', 'ADMIN', '', 'This nickname belongs to a member, enter its password'],
        ['empty nickname', '', '', 'Username is required'],
        ['3 characters', 'abc', '', 'You need to have at least 4 character as your nickname'],
        ['13 characters', 'abcdefghijklm', '', 'Long nickname, chose shorter one'],
      ];
      for (const [name, username, password, expected] of cases) {
        test(name, async () => {
          const res = await postLogin(server.base, username, password);
          assert.equal(res.headers.get('content-type'), JSON_TYPE);
          const body = await res.json();
          if (expected === true) {
            assert.equal(body.success, true);
            assert.match(body.token, /^[0-9a-f]{48}$/);
          } else {
            assert.deepEqual(body, { success: false, error: expected });
          }
        });
      }

      test('a nickname that is connected is refused, and free again after it leaves', async () => {
        const { socket } = track(await join(server.base, 'Present'));
        assert.deepEqual(await (await postLogin(server.base, 'present')).json(),
          { success: false, error: 'nickname in use' });
        socket.close();
        await control(server.base, { cmd: 'wait-disconnected', nickname: 'Present' });
        assert.equal((await (await postLogin(server.base, 'Present')).json()).success, true);
      });

      test('a canned reply is sent byte for byte, once', async () => {
        const latin1 = '{"success":false,"error":"Kein Zugriff für Gäste"}';
        await control(server.base, { cmd: 'login-reply', status: 500, contentType: null, body: latin1, encoding: 'latin1' });
        const canned = await postLogin(server.base, 'Someone');
        assert.equal(canned.status, 500);
        assert.equal(canned.headers.get('content-type'), null);
        assert.deepEqual(Buffer.from(await canned.arrayBuffer()), Buffer.from(latin1, 'latin1'));
        assert.equal((await postLogin(server.base, 'Someone')).status, 200);
      });
    });

    describe('handshake', () => {
      const cases = [
        ['no channel header', async () => ({ token: 'x', channel: null }), 'Authentication-error-no-channel'],
        ['another channel', async () => ({ token: 'x', channel: 'ABC' }), 'Authentication-error-no-channel'],
        ['empty token', async () => ({ token: '' }), 'Authentication-error'],
        ['unknown token', async () => ({ token: 'f00d' }), 'Authentication-error'],
        ['expired token', async () => control(server.base, { cmd: 'issue-token', nickname: 'Late', ttl: 0 }),
          'Sessionexpired-error'],
        ['nickname already connected', async () => {
          track(await join(server.base, 'Twice'));
          return control(server.base, { cmd: 'issue-token', nickname: 'twice' });
        }, 'nickname in use'],
        ['refuse-next with a chosen code', async () => {
          await control(server.base, { cmd: 'refuse-next', code: 'Custom-code' });
          return control(server.base, { cmd: 'issue-token', nickname: 'Fine' });
        }, 'Custom-code'],
        ['refuse-next with a code that is not a string', async () => {
          await control(server.base, { cmd: 'refuse-next', code: { reason: 'busy', retry: 3 } });
          return control(server.base, { cmd: 'issue-token', nickname: 'Fine' });
        }, { reason: 'busy', retry: 3 }],
      ];
      for (const [name, prepare, code] of cases) {
        test(`${name} gives an error packet ${JSON.stringify(code)}`, async () => {
          const { token, channel } = await prepare();
          const socket = track(connect(server.base, token, { channel }));
          assert.deepEqual(await next(socket, 'error'), code);
          assert.ok(socket.frames.includes('4' + JSON.stringify(code)), socket.frames.join(' | '));
          assert.ok(!socket.frames.some((f) => f.startsWith('42')), 'no event after a refusal');
        });
      }
    });

    describe('chat', () => {
      test('speaks Engine.IO 3 on a websocket at /chatapp/ with the heartbeat of the command line', async () => {
        const { socket } = track(await join(server.base, 'Wire'));
        assert.equal(socket.requestedUrl, `ws://127.0.0.1:${server.port}/chatapp/?EIO=3&transport=websocket`);
        assert.equal(socket.engineHandshake.pingInterval, 1000);
        assert.equal(socket.engineHandshake.pingTimeout, 1000);
        assert.deepEqual(socket.engineHandshake.upgrades, []);
        assert.equal(socket.frames[0], '0', 'the connection packet for namespace "/" comes first');
        // The client pings and the server answers.
        await next(socket.io.engine, 'pong');
      });

      test('an "error" event or an undecodable packet from a client does not take the server down', async () => {
        const a = track(await join(server.base, 'Kilo'));
        a.socket.io.engine.write('2["error","from the client"]');
        await roundTrip(a.socket);
        const gone = next(a.socket, 'disconnect');
        a.socket.io.engine.write('2[oops');
        assert.equal(await gone, 'transport close');
        await control(server.base, { cmd: 'wait-disconnected', nickname: 'Kilo' });
        const b = track(await join(server.base, 'Lima'));
        await roundTrip(b.socket);
      });

      test('greets with the own record and the users, and tells the others', async () => {
        const first = track(await join(server.base, 'staff'));
        const joined = next(first.socket, 'user_joined');
        const second = track(await join(server.base, 'Newcomer'));
        assert.deepEqual(first.greeting, {
          public: {
            nickname: 'staff', connected: true, uid: 'm-staff', isreg: true,
            avatar: `${server.base}/media/avatars/staff.png`, chanid: 'main', channel: 'Lobby',
          },
          private: { isAdmin: false, isamod: true, isaspy: false, isstaff: true },
        });
        assert.deepEqual(second.greeting.private, { isAdmin: false, isamod: false, isaspy: false, isstaff: false });
        assert.equal(second.greeting.public.isreg, false);
        const record = second.users.find((u) => u.uid === second.uid);
        assert.deepEqual(record, {
          nickname: 'Newcomer', uid: second.uid, avatar: `${server.base}/media/avatars/guest.png`, quote: '', is_vip: false,
        });
        assert.ok(second.users.some((u) => u.nickname === 'staff'));
        assert.deepEqual(await joined, { ...record, flag: 'join' });

        const left = next(first.socket, 'user_left');
        second.socket.close();
        assert.deepEqual(await left, { uid: second.uid, nickname: 'Newcomer', flag: 'left', avatar: record.avatar });
      });

      test('relays messages with the colour, typing to the others, and ignores what is malformed', async () => {
        const a = track(await join(server.base, 'Alpha'));
        const b = track(await join(server.base, 'Bravo'));
        const seenByB = [];
        b.socket.on('clientsMsgs', (m) => seenByB.push(m));
        const helloAtB = new Promise((resolve) => {
          b.socket.on('clientsMsgs', (m) => { if (m.msg === 'hello <b>all</b>') resolve(m); });
        });
        const typingAtB = next(b.socket, 'istyping');
        let typingEchoed = false;
        a.socket.on('istyping', () => { typingEchoed = true; });

        for (const junk of [null, 'text', [], { msg: 1, chanid: 'main' }, { msg: 'x', chanid: 'nope' }, { msg: '   ', chanid: 'main' }]) {
          a.socket.emit('message', junk);
        }
        for (const junk of [{ color: 'purple' }, { color: 3 }, 'pink']) a.socket.emit('font_color', junk);
        a.socket.emit('font_color', { color: 'green' });
        a.socket.emit('typing', { chanid: 'main', username: 'Alpha', event: 'typing' });
        a.socket.emit('message', { msg: 'hello <b>all</b>', chanid: 'main' });
        await roundTrip(a.socket);

        assert.deepEqual(await typingAtB, { chanid: 'main', username: 'Alpha' });
        assert.equal(typingEchoed, false);
        // Messages reach B in the order A sent them, so anything malformed that got
        // through would stand before the greeting.
        const hello = await helloAtB;
        assert.equal(seenByB[0], hello);
        assert.match(hello.time, /^\d\d:\d\d$/);
        assert.deepEqual(hello, {
          chanid: 'main', msg: 'hello <b>all</b>', time: hello.time,
          user: { uid: a.uid, nickname: 'Alpha', avatar: `${server.base}/media/avatars/guest.png`, font_color: 'green' },
        });
        const state = await control(server.base, { cmd: 'state' });
        assert.equal(state.users.find((u) => u.nickname === 'Alpha').fontColor, 'green');
      });

      test('the profile shows the address to administrators only', async () => {
        const admin = track(await join(server.base, 'admin'));
        const plain = track(await join(server.base, 'member'));
        for (const [asker, expectIp] of [[admin, true], [plain, false]]) {
          asker.socket.emit('userprofile', { uid: plain.uid, chanid: 'main' });
          const { public: data } = await next(asker.socket, 'incomingprivatedata');
          assert.equal(data.nickname, 'member');
          assert.equal(data.fullavatar, `${server.base}/media/avatars/member-full.png`);
          assert.equal('ip' in data, expectIp);
        }
      });

      test('private rooms open for both sides unless the target locked them', async () => {
        const a = track(await join(server.base, 'Carol'));
        const b = track(await join(server.base, 'Dave'));
        const roomAtB = next(b.socket, 'onPrivateRoom');
        a.socket.emit('pvroomrequest', { uid: b.uid, chanid: 'main' });
        const atA = await next(a.socket, 'onPrivateRoom');
        assert.equal(atA.channel, 'Dave');
        assert.deepEqual(await roomAtB, { channel: 'Carol', chanid: atA.chanid });
        await roundTrip(b.socket, atA.chanid);

        // Carol asks again; null when no room opened.
        const requestRoom = async () => {
          let opened = null;
          const onRoom = (room) => { opened = room; };
          a.socket.on('onPrivateRoom', onRoom);
          a.socket.emit('pvroomrequest', { uid: b.uid, chanid: 'main' });
          await roundTrip(a.socket);
          a.socket.off('onPrivateRoom', onRoom);
          return opened;
        };
        const daveLocked = async () =>
          (await control(server.base, { cmd: 'state' })).users.find((u) => u.nickname === 'Dave').locked;
        const press = async (payload) => {
          b.socket.emit('lockprivateroom', payload);
          await roundTrip(b.socket);
        };

        // The client sends the padlock as it showed before the press: an open one locks.
        await press({ locked: false });
        assert.equal(await daveLocked(), true);
        assert.equal(await requestRoom(), null);
        for (const junk of [{ locked: 'false' }, { locked: 0 }, {}, null, 'false']) await press(junk);
        assert.equal(await daveLocked(), true, 'a payload without a boolean changes nothing');

        await press({ locked: true });
        assert.equal(await daveLocked(), false);
        assert.equal((await requestRoom())?.channel, 'Dave');
      });

      test('kick and ban work for staff only; a ban outlives the connection', async () => {
        const staff = track(await join(server.base, 'Moderator', { isstaff: true }));
        const target = track(await join(server.base, 'Rowdy'));
        const bystander = track(await join(server.base, 'Bystander'));
        // A member with every right but staff's and an administrator's.
        const member = track(await join(server.base, 'Ordinary', { isreg: true, is_vip: true, isamod: true, isaspy: true }));

        for (const { socket } of [bystander, member]) {
          for (const action of ['kick', 'ban']) {
            socket.emit(action, { uid: target.uid, chanid: 'main' });
            await roundTrip(socket);
            assert.equal(target.socket.connected, true);
          }
        }

        const gone = next(target.socket, 'disconnect');
        staff.socket.emit('ban', { uid: target.uid, chanid: 'main' });
        assert.equal(await gone, 'io server disconnect');
        assert.deepEqual(await (await postLogin(server.base, 'rowdy')).json(),
          { success: false, error: 'This nickname is banned' });

      });
    });

    describe('control API', () => {
      test('emit and error-event send any event, reserved names included, to one client', async () => {
        const a = track(await join(server.base, 'Echo'));
        const error = next(a.socket, 'error');
        await control(server.base, { cmd: 'emit', to: 'Echo', event: 'istyping', args: [{ chanid: 'x' }, 2] });
        await control(server.base, { cmd: 'error-event', to: 'Echo', code: 'nickname in use' });
        assert.equal(await error, 'nickname in use');
        assert.ok(a.socket.frames.includes('2["istyping",{"chanid":"x"},2]'));
        assert.ok(a.socket.frames.includes('2["error","nickname in use"]'));
      });

      test('raw frames bypass the encoder', async () => {
        const a = track(await join(server.base, 'Foxtrot'));
        const message = next(a.socket, 'clientsMsgs');
        const { bytes } = await control(server.base, { cmd: 'raw', to: 'Foxtrot', data: '42["clientsMsgs","x"]' });
        assert.equal(bytes, 21);
        assert.equal(await message, 'x');
      });

      const endings = [
        ['drop', 'transport close'],
        ['disconnect', 'io server disconnect'],
        ['mute-pings', 'ping timeout'],
      ];
      for (const [cmd, reason] of endings) {
        test(`${cmd} ends the connection with "${reason}"`, async () => {
          const a = track(await join(server.base, 'Golf'));
          const gone = next(a.socket, 'disconnect');
          await control(server.base, { cmd, to: 'Golf' });
          assert.equal(await gone, reason);
          a.socket.close();
          await control(server.base, { cmd: 'wait-disconnected', nickname: 'Golf' });
        });
      }

      test('unmute-pings brings the answers back and the server times out a silent client again', async () => {
        const a = track(await join(server.base, 'Mike'));
        const isMuted = async () =>
          (await control(server.base, { cmd: 'state' })).users.find((u) => u.nickname === 'Mike').pingsMuted;
        await control(server.base, { cmd: 'mute-pings', to: 'Mike' });
        assert.equal(await isMuted(), true);
        await control(server.base, { cmd: 'unmute-pings', to: 'Mike' });
        assert.equal(await isMuted(), false);
        let closed = null;
        a.socket.on('disconnect', (reason) => { closed = reason; });
        // Each pong answers the client's ping of the interval before; two in a row mean the
        // connection outlived the time a muted one gets (one interval and one timeout).
        const engineSocket = a.socket.io.engine;
        await next(engineSocket, 'pong');
        await next(engineSocket, 'pong');
        assert.equal(closed, null);

        // Now the client goes quiet without timing out itself: the server has to end it.
        clearTimeout(engineSocket.pingIntervalTimer);
        clearTimeout(engineSocket.pingTimeoutTimer);
        engineSocket.setPing = () => {};
        engineSocket.onHeartbeat = () => {};
        assert.equal(await next(a.socket, 'disconnect'), 'transport close');
      });

      test('hang-next leaves the next attempt unanswered', async () => {
        await control(server.base, { cmd: 'hang-next' });
        const { token } = await control(server.base, { cmd: 'issue-token', nickname: 'Hotel' });
        const socket = track(connect(server.base, token, { timeout: 300 }));
        await next(socket, 'connect_timeout');
        assert.equal((await control(server.base, { cmd: 'state' })).pendingHangs, 0);
        socket.close();
        const { socket: second } = track(await join(server.base, 'Hotel'));
        second.close();
      });

      test('received logs what clients sent, in order, until cleared', async () => {
        await control(server.base, { cmd: 'clear-received' });
        const a = track(await join(server.base, 'India'));
        a.socket.emit('lockprivateroom', { locked: false });
        a.socket.emit('font_color', { color: 'red' }, 'extra');
        const { events } = await control(server.base, { cmd: 'wait-received', nickname: 'India', count: 2 });
        assert.deepEqual(events, [
          { nickname: 'India', event: 'lockprivateroom', payload: { locked: false } },
          { nickname: 'India', event: 'font_color', payload: { color: 'red' }, args: [{ color: 'red' }, 'extra'] },
        ]);
        await control(server.base, { cmd: 'clear-received' });
        assert.deepEqual((await control(server.base, { cmd: 'received' })).events, []);
      });

      test('flood delivers every message in order before it answers', async () => {
        const a = track(await join(server.base, 'Juliet'));
        const got = [];
        a.socket.on('clientsMsgs', (m) => got.push(m.msg));
        const all = new Promise((resolve) => a.socket.on('clientsMsgs', () => got.length === 2500 && resolve()));
        const reply = await control(server.base, { cmd: 'flood', to: 'Juliet', count: 2500, msg: 'n{i}' });
        assert.equal(reply.sent, 2500);
        await all;
        assert.deepEqual(got, Array.from({ length: 2500 }, (_, i) => `n${i}`));
      });

      test('a flood from lists of senders and texts takes each in turn', async () => {
        const a = track(await join(server.base, 'November'));
        const got = [];
        const all = new Promise((resolve) => a.socket.on('clientsMsgs', (m) => {
          got.push(m);
          if (got.length === 5) resolve();
        }));
        const from = [{ uid: 'u1', nickname: 'one' }, { uid: 'u2', nickname: 'two', font_color: 'red' }];
        await control(server.base, { cmd: 'flood', to: 'November', count: 5, from, msg: ['plain {i}', '[hp]x{i}[/hp]', 'third {i}'] });
        await all;
        assert.deepEqual(got.map((m) => m.user.nickname), ['one', 'two', 'one', 'two', 'one']);
        assert.deepEqual(got.map((m) => m.user.font_color), ['', 'red', '', 'red', '']);
        assert.deepEqual(got.map((m) => m.msg), ['plain 0', '[hp]x1[/hp]', 'third 2', 'plain 3', '[hp]x4[/hp]']);
        await assert.rejects(control(server.base, { cmd: 'flood', to: 'November', count: 1, from: [] }));
      });

      test('a paced flood sends one message per interval, stamped with the clock', async () => {
        const a = track(await join(server.base, 'Kilo'));
        const got = [];
        const all = new Promise((resolve) => a.socket.on('clientsMsgs', (m) => {
          got.push({ msg: m.msg, at: process.hrtime.bigint() });
          if (got.length === 20) resolve();
        }));
        const before = process.hrtime.bigint();
        const reply = await control(server.base, { cmd: 'flood', to: 'Kilo', count: 20, intervalMs: 5, msg: '{i} {now}' });
        assert.equal(reply.sent, 20);
        assert.ok(reply.ms >= 19 * 5, `${reply.ms} ms`);
        await all;
        let previous = before;
        got.forEach(({ msg, at }, i) => {
          const [index, now] = msg.split(' ');
          assert.equal(index, String(i));
          assert.ok(BigInt(now) >= previous && BigInt(now) <= at, msg);
          previous = BigInt(now);
        });
      });

      test('bad commands are answered with an error', async () => {
        for (const body of [{ cmd: 'nope' }, { cmd: 'emit' }, { cmd: 'drop', to: 'Nobody' }, { cmd: 'raw', to: 'x', data: 1 }]) {
          const res = await fetch(`${server.base}/__control`, { method: 'POST', body: JSON.stringify(body) });
          assert.ok(res.status >= 400 && res.status < 500, `${body.cmd}: ${res.status}`);
          assert.equal((await res.json()).ok, false);
        }
      });
    });

    test('SIGTERM exits cleanly and the port can be taken again at once', async () => {
      const { port } = server;
      assert.equal(await server.stop(), 0);
      server = await startServer(['--engine', engine, '--port', String(port)]);
      assert.equal(server.port, port);
    });
  });
}

module.exports = { chatSuite };
