#pragma once

#include <QObject>

#include <memory>

// An object of a class compiled without RTTI, as Qt WebEngine's classes are: dynamic_cast on it
// crashes, and the undefined-behaviour sanitizer takes any call on it from code built with RTTI
// for a call on the wrong type. Whatever meets every object of the process must not touch it.
struct DeleteWithoutTypeInfo {
    // Deleted where its class is known, out of the sanitizer's sight like its making.
    void operator()(QObject *object) const;
};
using ObjectWithoutTypeInfo = std::unique_ptr<QObject, DeleteWithoutTypeInfo>;

ObjectWithoutTypeInfo makeObjectWithoutTypeInfo();
