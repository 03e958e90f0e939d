#pragma once

namespace chatdesk {

// The parts of an entry that answer a tap.
enum class EntryTarget { None, Nickname, Link, Media };

} // namespace chatdesk
