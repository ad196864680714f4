#pragma once

#include "app/QuorvixApp.h"
#include "model/ModelContainer.h"
#include "platform/update/UpdaterController.h"
#include "support/TempHome.h"

#include <memory>

// The whole program on an empty store of its own, in a temporary home, with no release feed to ask.
class RunningAppTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        app = std::make_unique<QuorvixApp>(makeModelContainer());
    }
    void TearDown() override
    {
        app.reset();
        IsolatedTest::TearDown();
    }

    std::unique_ptr<QuorvixApp> app;
};
