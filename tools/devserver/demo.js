'use strict';

const { LOBBY } = require('./chat');

const LINES = [
  'hello everyone',
  'anyone around?',
  'the kettle is on',
  'what a day',
  'brb',
  'lol',
  'did you see the match last night?',
  'good morning from the night shift',
  'I finally fixed my bike',
  'who wants to hear a joke?',
  'ok back',
  'that picture was lovely',
  'see you all later',
];

const YOUTUBE_ID = 'M7lc1UVf-VE';

function mediaLines(baseUrl) {
  return [
    `[pic]${baseUrl}/media/picture.png[/pic]`,
    `[audio]${baseUrl}/media/tone.mp3[/audio]`,
    `[video]${baseUrl}/media/clip.mp4[/video]`,
    `[youtube]${YOUTUBE_ID}[/youtube]`,
    '[hp]https://example.org/[/hp]',
  ];
}

// Resident users that keep the lobby alive: they chat now and then, one of them types first, and
// each time the lobby gets its first real visitor they post one entry of every media kind.
class Demo {
  constructor(chat, residents, { random = Math.random } = {}) {
    this._chat = chat;
    this._residents = residents;
    this._random = random;
    this._timers = new Set();
    this._onJoined = (user) => this._welcome(user);
    this._onPrivateRoom = (resident, user, chanid) => this._later(1000, () => {
      this._chat.residentSay(resident.uid, chanid, `hi ${user.nickname}, nice of you to drop by`);
    });
  }

  start() {
    for (const resident of this._residents) this._chat.addResident(resident);
    this._chat.on('joined', this._onJoined);
    this._chat.on('private-room', this._onPrivateRoom);
    this._scheduleChatter();
    this._scheduleTyping();
  }

  stop() {
    this._chat.off('joined', this._onJoined);
    this._chat.off('private-room', this._onPrivateRoom);
    for (const t of this._timers) clearTimeout(t);
    this._timers.clear();
  }

  _later(ms, fn) {
    const timer = setTimeout(() => {
      this._timers.delete(timer);
      fn();
    }, ms);
    this._timers.add(timer);
  }

  _pick(list) {
    return list[Math.floor(this._random() * list.length)];
  }

  _presentResidents() {
    return [...this._chat.users.values()].filter((u) => u.kind === 'resident');
  }

  _someoneListening() {
    return this._chat.socketUsers().length > 0;
  }

  _say(resident, msg) {
    this._chat.residentSay(resident.uid, LOBBY.chanid, msg);
  }

  _welcome(user) {
    if (this._chat.socketUsers().length !== 1 || this._chat.socketUsers()[0] !== user) return;
    mediaLines(this._chat.baseUrl).forEach((line, i) => this._later(2000 + i * 1500, () => {
      const residents = this._presentResidents();
      if (residents.length > 0) this._say(residents[i % residents.length], line);
    }));
  }

  _scheduleChatter() {
    this._later(4000 + this._random() * 5000, () => {
      const residents = this._presentResidents();
      if (residents.length > 0 && this._someoneListening()) {
        const line = this._random() < 0.1 ? this._pick(mediaLines(this._chat.baseUrl)) : this._pick(LINES);
        this._say(this._pick(residents), line);
      }
      this._scheduleChatter();
    });
  }

  _scheduleTyping() {
    this._later(12000 + this._random() * 10000, () => {
      const typist = this._presentResidents()[0];
      if (typist && this._someoneListening()) {
        this._chat.residentTyping(typist.uid, LOBBY.chanid, true);
        this._later(2500, () => {
          this._chat.residentTyping(typist.uid, LOBBY.chanid, false);
          this._say(typist, this._pick(LINES));
        });
      }
      this._scheduleTyping();
    });
  }
}

module.exports = { Demo, mediaLines, YOUTUBE_ID };
