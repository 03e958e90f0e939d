#pragma once

#include <QString>

namespace chatdesk {

// The few lines the program prints for whoever runs it from a terminal. Everything else goes
// through logging categories, which are off by default.
void diagnosticLine(const QString &line);

} // namespace chatdesk
