/*
 * Prints a line to standard output as UTF-8, flushed at once so that a pipe gets it without delay.
 */
#include "core/Diagnostics.h"

#include <cstdio>

namespace chatdesk {

void diagnosticLine(const QString &line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace chatdesk
