'use strict';

const crypto = require('crypto');
const { findMember, GUEST_AVATAR } = require('./members');

const LOGIN_PATH = '/wp-json/app/v1/authorization';
const MAX_FORM_BYTES = 64 * 1024;
const JSON_TYPE = 'application/json; charset=UTF-8';

// Session tokens: random, bound to one identity, kept in memory only.
class TokenStore {
  constructor(ttlMs) {
    this._ttlMs = ttlMs;
    this._byToken = new Map();
  }

  // `identity` holds nickname, uid, avatar, isreg, is_vip, quote and the four rights.
  // A ttl of 0 (or less) gives a token that is already expired.
  // `token` names the token itself, so that a test can hand a restarted server the token its
  // client still holds.
  issue(identity, ttlMs = this._ttlMs, token = crypto.randomBytes(24).toString('hex')) {
    this._byToken.set(token, { ...identity, expiresAt: Date.now() + ttlMs });
    return token;
  }

  // Returns { identity, expired } or null for a token never issued (or revoked).
  lookup(token) {
    const entry = this._byToken.get(token);
    if (!entry) return null;
    const { expiresAt, ...identity } = entry;
    return { identity, expired: Date.now() >= expiresAt };
  }

  revokeNickname(nickname) {
    const wanted = nickname.toLowerCase();
    for (const [token, entry] of this._byToken) {
      if (entry.nickname.toLowerCase() === wanted) this._byToken.delete(token);
    }
  }
}

function memberIdentity(member) {
  return {
    nickname: member.nickname, uid: member.uid, avatar: member.avatar,
    isreg: true, is_vip: member.is_vip, quote: member.quote,
    isAdmin: member.isAdmin, isstaff: member.isstaff, isamod: member.isamod, isaspy: member.isaspy,
  };
}

function guestIdentity(nickname) {
  return {
    nickname, uid: 'g-' + crypto.randomBytes(6).toString('hex'), avatar: GUEST_AVATAR,
    isreg: false, is_vip: false, quote: '',
    isAdmin: false, isstaff: false, isamod: false, isaspy: false,
  };
}

// The same limits as the client's login form, counted in UTF-16 code units like the client does.
function nicknameProblem(nickname) {
  if (nickname.length === 0) return 'Username is required';
  if (nickname.length < 4) return 'You need to have at least 4 character as your nickname';
  if (nickname.length > 12) return 'Long nickname, chose shorter one';
  return null;
}

// Decides a login from the posted form. The form has no guest flag: a member's nickname needs the
// member's password, any other nickname signs in as a guest and its password is ignored (the
// client sends whatever the hidden password field still holds).
function decideLogin(form, { tokens, chat }) {
  const nickname = (form.get('username') || '').trim();
  const password = (form.get('password') || '').trim();

  const problem = nicknameProblem(nickname);
  if (problem) return { success: false, error: problem };
  if (chat.isBanned(nickname)) return { success: false, error: 'This nickname is banned' };

  const member = findMember(nickname);
  let identity;
  if (member) {
    if (password === '') return { success: false, error: 'This nickname belongs to a member, enter its password' };
    if (password !== member.password) return { success: false, error: 'Wrong nickname or password' };
    identity = memberIdentity(member);
  } else {
    identity = guestIdentity(nickname);
  }
  if (chat.isPresent(identity.nickname)) return { success: false, error: 'nickname in use' };
  return { success: true, token: tokens.issue(identity) };
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new Error('body too large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function sendJson(res, status, value) {
  const body = Buffer.from(JSON.stringify(value), 'utf8');
  res.writeHead(status, { 'Content-Type': JSON_TYPE, 'Content-Length': body.length });
  res.end(body);
}

// `cannedReplies` is a queue shared with the control API: when it is not empty, the next login
// request gets its first entry ({status, contentType, body: Buffer}) whatever it posted.
async function handleLogin(req, res, { tokens, chat, cannedReplies }) {
  if (req.method !== 'POST') {
    res.setHeader('Allow', 'POST');
    sendJson(res, 405, { success: false, error: 'Method not allowed' });
    return;
  }
  let raw;
  try {
    raw = await readBody(req, MAX_FORM_BYTES);
  } catch (err) {
    sendJson(res, 413, { success: false, error: 'Request too large' });
    return;
  }
  const canned = cannedReplies.shift();
  if (canned) {
    const headers = { 'Content-Length': canned.body.length };
    if (canned.contentType !== null) headers['Content-Type'] = canned.contentType;
    res.writeHead(canned.status, headers);
    res.end(canned.body);
    return;
  }
  const type = (req.headers['content-type'] || '').split(';')[0].trim().toLowerCase();
  if (type !== 'application/x-www-form-urlencoded') {
    sendJson(res, 415, { success: false, error: 'Expected a form post' });
    return;
  }
  sendJson(res, 200, decideLogin(new URLSearchParams(raw.toString('utf8')), { tokens, chat }));
}

module.exports = { LOGIN_PATH, TokenStore, handleLogin, memberIdentity, guestIdentity, sendJson };
