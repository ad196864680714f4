#pragma once

#include <QLatin1String>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// The child of `parent` with the object name `name`, found at any depth; a test that looks for a control
// expects it to be there, so a missing one fails the test where it was looked for.
template <typename T>
T* child(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace testsupport
