#pragma once

#include "app/AppFixture.h"
#include "support/FakeStoresTest.h"

namespace apptest {

using testsupport::seedAscApp;

// The fakes of every store, for the root view's tests.
class RootTest : public testsupport::FakeStoresTest {
protected:
    qsizetype appListRequests() const { return asc.requests("GET", QStringLiteral("/v1/apps")).size(); }
};

} // namespace apptest
