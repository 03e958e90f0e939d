#pragma once

#include <QObject>

#include <memory>

// An object of a class compiled without RTTI, as Qt WebEngine's classes are: dynamic_cast on it
// crashes, so whatever meets every object of the process must not use it.
std::unique_ptr<QObject> makeObjectWithoutTypeInfo();
