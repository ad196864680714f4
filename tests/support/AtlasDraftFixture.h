#pragma once

#include "support/FakeOpenRouter.h"
#include "support/StoreFixture.h"

#include <QString>

class AppRecord;
class Localization;

namespace testsupport {

// `sentence` repeated to 3999 characters, then one emoji: 4000 characters a person sees, 4001 UTF-16 units, over
// a long field's budget, which counts units.
QString emojiNotes(const QString& sentence);

// The Atlas app of the prompt fixture with its German locale, on a store of its own, and a loopback OpenRouter
// that the program is pointed at: what the AI draft buttons and sheets are tested against.
class AtlasDraftTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the key the fake accepts, as the settings would.
    static void storeOpenRouterKey();

    fake::FakeOpenRouter openRouter;
    AppRecord* app = nullptr;
    Localization* de = nullptr;
};

} // namespace testsupport
