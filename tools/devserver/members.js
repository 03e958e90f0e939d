'use strict';

// The registered members of the local site and the resident users of demo mode.
// Passwords are kept in plain text on purpose: this site only ever runs on loopback.
// `avatar` names the picture pair media/avatars/<avatar>.png and <avatar>-full.png.

const MEMBERS = [
  {
    nickname: 'admin', password: 'adminpass', uid: 'm-admin', avatar: 'admin',
    isAdmin: true, isstaff: true, isamod: true, isaspy: true,
    is_vip: true, quote: 'I keep the lights on.',
  },
  {
    nickname: 'staff', password: 'staffpass', uid: 'm-staff', avatar: 'staff',
    isAdmin: false, isstaff: true, isamod: true, isaspy: false,
    is_vip: false, quote: 'Be nice, or be kicked.',
  },
  {
    nickname: 'member', password: 'memberpass', uid: 'm-member', avatar: 'member',
    isAdmin: false, isstaff: false, isamod: false, isaspy: false,
    is_vip: false, quote: 'Just here to chat.',
  },
  {
    // Non-ASCII nickname and password, for the form encoding on both sides.
    nickname: 'Zoëlle', password: 'zoëpass', uid: 'm-zoelle', avatar: 'zoelle',
    isAdmin: false, isstaff: false, isamod: false, isaspy: false,
    is_vip: true, quote: 'Ça va ?',
  },
];

// Guests have no member record; they all share one avatar.
const GUEST_AVATAR = 'guest';

// Residents are not sockets: they sit in the lobby and chat by themselves in demo mode.
const RESIDENTS = [
  { nickname: 'Marta', uid: 'r-marta', avatar: 'marta', isreg: true, is_vip: true,
    quote: 'Tea first, then chat.', ip: '192.0.2.11' },
  { nickname: 'Ollie', uid: 'r-ollie', avatar: 'ollie', isreg: true, is_vip: false,
    quote: 'Ask me about trains.', ip: '192.0.2.12' },
  { nickname: 'Priya', uid: 'r-priya', avatar: 'priya', isreg: false, is_vip: false,
    quote: 'Visiting from the guest list.', ip: '192.0.2.13' },
];

function sameNickname(a, b) {
  return a.toLowerCase() === b.toLowerCase();
}

function findMember(nickname) {
  return MEMBERS.find((m) => sameNickname(m.nickname, nickname)) || null;
}

module.exports = { MEMBERS, RESIDENTS, GUEST_AVATAR, findMember, sameNickname };
