#include "net/Backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <cmath>

namespace chatdesk {

namespace {

constexpr qint64 firstDelayMs = 1000;
constexpr qint64 maxDelayMs = 5000;
constexpr double jitter = 0.5;
// Past this exponent the base delay is already more than twice the cap, so even the largest
// downward jitter keeps it at the cap: stopping here changes no result and cannot overflow.
constexpr int maxExponent = 20;

} // namespace

Backoff::Backoff(Random random) : _random(std::move(random)) {
    if (!_random)
        _random = [] { return QRandomGenerator::global()->generateDouble(); };
}

int Backoff::next() {
    const int exponent = std::min(_attempts, maxExponent);
    if (_attempts < INT_MAX)
        ++_attempts;

    const qint64 base = firstDelayMs << exponent;
    double r = _random();
    // An injected source could stray outside [0,1) (or give NaN); keep the arithmetic defined.
    if (!(r >= 0.0))
        r = 0.0;
    r = std::min(r, std::nextafter(1.0, 0.0));

    // One draw decides both size and direction, so a given random value always gives the same wait.
    const auto deviation = static_cast<qint64>(std::floor(r * jitter * static_cast<double>(base)));
    const bool down = static_cast<qint64>(std::floor(r * 10)) % 2 == 0;
    const qint64 delay = down ? base - deviation : base + deviation;
    return static_cast<int>(std::min(delay, maxDelayMs));
}

int Backoff::attempts() const {
    return _attempts;
}

void Backoff::reset() {
    _attempts = 0;
}

} // namespace chatdesk
